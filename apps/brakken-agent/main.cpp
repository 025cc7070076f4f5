// brakken-agent [SECONDS]: plays the game from the console for a number of seconds (default 60).

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "agent/console_entry.hpp"
#include "core/error_kind.hpp"
#include "core/interrupt.hpp"
#include "core/tee.hpp"
#include "platform/platform.hpp"

int main(int argc, char** argv) {
    using namespace brakken;
    platform::set_dpi_awareness_launcher_form();
    core::remember_console_streams();
    core::install_console_interrupt_handler();

    std::vector<std::string> args(argv + 1, argv + argc);
    std::unique_ptr<platform::Platform> desktop;
    try {
        return run_agent::main(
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
