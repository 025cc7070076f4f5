#pragma once
// A program the test starts and ends by its process id, never by name.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brakken::testkit {

struct LaunchOptions {
    std::filesystem::path working_dir;               // empty: the test's own
    std::map<std::string, std::string> env;          // set on top of the test's environment
    std::filesystem::path output;                    // standard output and error; empty: /dev/null
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const LaunchOptions& options = {});
    // Ends the program (SIGTERM, then SIGKILL) if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int sig) const;
    // Exit status (128 + signal when killed) once the program has ended within `timeout`
    // seconds; absent while it still runs.
    std::optional<int> wait_exit(double timeout);
    bool running();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace brakken::testkit
