#pragma once
// A test against the test window: the native platform, the window started and brought to the
// front, and its client region.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/platform.hpp"
#include "support/test_window_process.hpp"

namespace brakken::win32_test {

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Restores the window and asks for it to be the foreground window; true once it is.
    bool focus(platform::WindowHandle window);

    std::unique_ptr<platform::Platform> desktop;
    std::optional<TestWindowProcess> game;
    platform::Region region;
};

}  // namespace brakken::win32_test
