// brakken: the launcher window. Pick a character and a stage, then Start (or F9 while the game
// has the focus) plays run after run; F10 stops.

#include <exception>
#include <iostream>
#include <memory>

#include <QApplication>

#include "core/interrupt.hpp"
#include "core/tee.hpp"
#include "launcher/launcher.hpp"
#include "platform/platform.hpp"

int main(int argc, char** argv) {
    using namespace brakken;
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
