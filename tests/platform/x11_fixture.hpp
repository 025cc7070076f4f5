#pragma once
// A private X server, a test connection to it and the backend under test on it.

#include <gtest/gtest.h>

#include <memory>

#include "platform/platform.hpp"
#include "platform/testkit/test_display.hpp"
#include "platform/testkit/xvfb_server.hpp"
#include "platform/x11/x11_platform.hpp"

namespace brakken::testkit {

class X11Backend : public ::testing::Test {
protected:
    XvfbServer server;
    TestDisplay x{server.display()};
    std::unique_ptr<platform::Platform> plat = platform::open_x11_platform(server.display());
};

}  // namespace brakken::testkit
