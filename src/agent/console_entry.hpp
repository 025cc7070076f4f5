#pragma once
// The console agent: one session of a given number of seconds, run after run.

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace brakken::run_agent {

inline constexpr int DEFAULT_SESSION_SECONDS = 60;

// Parses the one optional argument, the session length in whole seconds. Absent with an error
// text when it is not a whole number or there are more arguments.
struct SessionArg {
    int seconds = DEFAULT_SESSION_SECONDS;
    std::string error;  // empty when fine
};
SessionArg parse_session_arg(const std::vector<std::string>& args);

// The console entry after the process set-up; returns the exit status. The desktop is opened
// only once the argument has been accepted.
using PlatformOpener = std::function<platform::Platform&()>;
int main(const PlatformOpener& open_platform, const std::vector<std::string>& args);

}  // namespace brakken::run_agent
