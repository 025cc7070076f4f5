// brakken: the launcher window. Pick a character and a stage, then Start (or F9 while the game
// has the focus) plays run after run; F10 stops.

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "core/interrupt.hpp"
#include "core/tee.hpp"
#include "launcher/launcher.hpp"
#include "platform/arguments.hpp"
#include "platform/platform.hpp"

namespace {

constexpr const char* USAGE =
    "usage: brakken\n"
    "  the launcher window: pick a character and a stage, then Start (F9 while the game has the focus)\n"
    "  plays run after run, F9 pauses and resumes, F10 stops. It takes no arguments; each run logs to\n"
    "  logs/run_YYYYmmdd_HHMMSS.log in the working folder.";

}  // namespace

int main(int argc, char** argv) {
    using namespace brakken;
    // The launcher is started without arguments; one given by mistake is named before any window
    // or file exists.
    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::cout << USAGE << std::endl;
        return 0;
    }
    if (!args.empty()) {
        std::cerr << "brakken: unexpected argument '" << args[0] << "'\n" << USAGE << std::endl;
        return 2;
    }
    // Before any window exists, so that rectangles, cursor and captures share one pixel grid.
    platform::set_dpi_awareness_launcher_form();
    core::remember_console_streams();

    // Hotkeys, input and capture come first: without them there is nothing to launch, and the
    // window toolkit would not start on a desktop that cannot be reached either.
    std::unique_ptr<platform::Platform> desktop;
    try {
        desktop = platform::open_native_platform();
    } catch (const std::exception& e) {
        std::cout << "[Error] Missing library: " << e.what() << std::endl;
        return 1;
    }
#ifndef _WIN32
    core::install_console_interrupt_handler();  // Ctrl+C or SIGTERM close the window like its close box
#endif

    QApplication app(argc, argv);
    launcher::Launcher window(*desktop, launcher::game_worker(*desktop));
    window.show();
    window.run();
    return app.exec();
}
