#pragma once
// A private X server for one test: Xvfb picks a free display number itself (-displayfd), so
// tests never collide with another X server on the machine.

#include <memory>
#include <string>
#include <vector>

#include "platform/testkit/child_process.hpp"

namespace brakken::testkit {

class XvfbServer {
public:
    // `extra_args` go to Xvfb as they are (for example "-extension", "MIT-SHM").
    explicit XvfbServer(const std::string& screen = "1920x1200x24", const std::vector<std::string>& extra_args = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N"
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<ChildProcess> process_;
    std::string display_;
};

// Openbox on a display, ended by its process id with the object; ready once it has announced
// itself on the root window.
class OpenboxManager {
public:
    explicit OpenboxManager(const std::string& display);
    ~OpenboxManager();
    OpenboxManager(const OpenboxManager&) = delete;
    OpenboxManager& operator=(const OpenboxManager&) = delete;

private:
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace brakken::testkit
