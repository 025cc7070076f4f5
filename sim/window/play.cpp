#include "sim/window/play.hpp"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include "sim/rules.hpp"
#include "sim/window/display_check.hpp"
#include "sim/window/play_driver.hpp"
#include "sim/window/qt_game_window.hpp"
#include "sim/window/x11_autorepeat.hpp"

namespace brakken::sim {

int play_main(const std::string& program, const std::vector<std::string>& args) {
    const PlayArgs parsed = parse_play_args(args);
    if (parsed.error) {
        std::fprintf(stderr, "%s\n", parsed.error->c_str());
        return 2;
    }
    // The game's rules are read before any window is made: each bad file on a line of its own.
    try {
        rules();
    } catch (const RulesError& e) {
        std::istringstream lines(e.what());
        for (std::string line; std::getline(lines, line);) std::fprintf(stderr, "brakken-sim play: %s\n", line.c_str());
        return 2;
    }
    if (const auto problem = display_problem()) {
        std::fprintf(stderr, "brakken-sim play: %s\n", problem->c_str());
        return 1;
    }
    std::unique_ptr<PlayDriver> driver;
    try {
        driver = std::make_unique<PlayDriver>(parsed.options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brakken-sim play: %s\n", e.what());
        return 1;
    }
    // The client area is 1600 x 900 physical pixels, as the game's is, whatever scale the
    // desktop asks for.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    // Qt sees only the program's name: every flag is ours.
    std::string name = program;
    int qt_argc = 1;
    char* qt_argv[] = {name.data(), nullptr};
    QApplication app(qt_argc, qt_argv);
    ask_for_detectable_autorepeat();
    GameWindow window(*driver);
    window.show();
    return QApplication::exec();
}

}  // namespace brakken::sim
