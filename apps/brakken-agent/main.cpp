// brakken-agent [SECONDS]: plays the game from the console for a number of seconds (default 60).
// -h or --help prints the usage.

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "agent/console_entry.hpp"
#include "core/error_kind.hpp"
#include "core/interrupt.hpp"
#include "core/tee.hpp"
#include "platform/arguments.hpp"
#include "platform/platform.hpp"
#ifdef _WIN32
#include "platform/win32/win32_entry.hpp"
#endif

int main(int argc, char** argv) {
    using namespace brakken;
    platform::set_dpi_awareness_launcher_form();
#ifdef _WIN32
    platform::win32::prepare_console_entry();  // UTF-8 console; Ctrl+C and console close release keys
#else
    core::install_console_interrupt_handler();
#endif
    core::remember_console_streams();

    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    std::unique_ptr<platform::Platform> desktop;
    try {
        return agent::main(
            [&]() -> platform::Platform& {
                desktop = platform::open_native_platform();
                return *desktop;
            },
            args);
    } catch (const std::exception& e) {
        std::cerr << "[오류] " << core::error_kind(e) << ": " << e.what() << std::endl;
        return 1;
    }
}
