// brakken-capture: saves labelled screenshots of the game while a person plays (F9 pause screen,
// F10 level-up pop-up, F11 anything else, an automatic shot every 5 s, F12 ends). Templates are
// cut from them with brakken-inspect cut. Sends nothing to the game.

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/error_kind.hpp"
#include "core/interrupt.hpp"
#include "platform/arguments.hpp"
#include "platform/platform.hpp"
#include "window/capture_tool.hpp"
#ifdef _WIN32
#include "platform/win32/win32_entry.hpp"
#endif

namespace {

constexpr const char* USAGE =
    "usage: brakken-capture\n"
    "  saves screenshots of the game while you play into captures/YYYYmmdd_HHMMSS/: F9 the pause screen,\n"
    "  F10 a level-up pop-up, F11 any other screen, one every 5 s automatically; F12 ends. It takes no\n"
    "  arguments and sends nothing to the game.";

}  // namespace

int main(int argc, char** argv) {
    using namespace brakken;
    // The tool takes no arguments; one given by mistake (a folder, a flag of another program) is
    // named rather than ignored, and nothing is captured.
    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::cout << USAGE << std::endl;
        return 0;
    }
    if (!args.empty()) {
        std::cerr << "[오류] brakken-capture는 인자를 받지 않습니다: '" << args[0] << "'\n" << USAGE << std::endl;
        return 2;
    }
    window::_enable_dpi_awareness();
#ifdef _WIN32
    platform::win32::prepare_console_entry();  // UTF-8 console; Ctrl+C ends the loop
#else
    core::install_console_interrupt_handler();
#endif
    std::unique_ptr<platform::Platform> desktop;
    try {
        desktop = platform::open_native_platform();
    } catch (const std::exception& e) {
        std::cout << "[오류] 화면에 연결할 수 없습니다: " << e.what() << std::endl;
        return 1;
    }
    try {
        return window::capture_main(*desktop);
    } catch (const std::exception& e) {
        std::cerr << "[오류] " << core::error_kind(e) << ": " << e.what() << std::endl;
        return 1;
    }
}
