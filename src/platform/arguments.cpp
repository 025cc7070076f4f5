#include "platform/arguments.hpp"

#ifdef _WIN32
#include "platform/win32/win32_entry.hpp"
#endif

namespace brakken::platform {

std::vector<std::string> program_arguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    return win32::utf8_arguments();
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace brakken::platform
