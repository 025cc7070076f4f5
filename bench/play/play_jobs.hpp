#pragma once
// Sessions of a table run side by side as child processes of this program: each has the whole
// process to itself (the process-wide clock, its console streams and log files), so a session's
// result does not depend on how many run at once.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace brakken::play {

// This program's own file, to start it again as a child.
std::filesystem::path own_program();

// Starts `program` with `args` (UTF-8), its console streams the caller's, and waits for it.
// Returns its exit status; -1 when it could not be started, 128 + the signal when one ended it.
int run_program(const std::filesystem::path& program, const std::vector<std::string>& args);

// Calls job(0) ... job(count - 1), each once, on `workers` threads at once (at least one). The
// first exception a job throws comes out after every started job has ended.
void run_parallel(int count, int workers, const std::function<void(int)>& job);

// Sets an environment variable of this process, which the children inherit.
void set_environment(const std::string& name, const std::string& value);

}  // namespace brakken::play
