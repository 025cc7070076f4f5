#pragma once
// `brakken-sim play`: the simulated game in a real window, in real time.

#include <string>
#include <vector>

namespace brakken::sim {

// `args` are the words after "play". Returns the program's exit status: 0 when the window is
// closed, 2 for a malformed flag, 1 when the events file cannot be written.
int play_main(const std::string& program, const std::vector<std::string>& args);

}  // namespace brakken::sim
