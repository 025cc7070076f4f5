#include "platform/testkit/xvfb_server.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/testkit/test_display.hpp"
#include "platform/testkit/wait.hpp"

namespace brakken::testkit {

namespace {

// Reads the display number Xvfb writes to `fd`, waiting at most `timeout_ms`.
std::string read_display_number(int fd, int timeout_ms) {
    std::string number;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return {};
        char c = 0;
        if (read(fd, &c, 1) != 1) return number;
        if (c == '\n') return number;
        number += c;
    }
}

}  // namespace

XvfbServer::XvfbServer(const std::string& screen, const std::vector<std::string>& extra_args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
    // The write end must survive exec in Xvfb; the read end stays with us.
    std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "+extension", "XTEST"};
    argv.insert(argv.end(), extra_args.begin(), extra_args.end());
    process_ = std::make_unique<ChildProcess>(argv);
    close(fds[1]);
    const std::string number = read_display_number(fds[0], 30000);
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not report its display number");
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() = default;

OpenboxManager::OpenboxManager(const std::string& display) {
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
                                              LaunchOptions{{}, {{"DISPLAY", display}}, {}});
    TestDisplay x(display);
    if (!wait_until([&] { return x.window_manager_running(); }, 15.0))
        throw std::runtime_error("openbox did not start on " + display);
    // Openbox announces itself before it handles map requests, and drops the ones that come in
    // between: it is ready once it frames a window of ours.
    WindowRequest request;
    request.mapped = false;
    request.width = request.height = 10;
    const WindowId probe = x.create(request);
    const bool framed = wait_until(
        [&] {
            x.map(probe);
            return wait_until([&] { return x.parent_of(probe) != x.root(); }, 0.2);
        },
        15.0);
    x.destroy(probe);
    if (!framed) throw std::runtime_error("openbox on " + display + " does not manage windows");
}

OpenboxManager::~OpenboxManager() = default;

}  // namespace brakken::testkit
