#pragma once
// A program's command-line arguments in UTF-8, as every other text in Brakken. On Windows the
// narrow argv of main comes in the system's code page, which cannot hold Korean names; there
// the arguments are read from the wide command line instead.

#include <string>
#include <vector>

namespace brakken::platform {

// The arguments after the program's own name.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace brakken::platform
