// `brakken-sim play` on Windows builds without Qt: the same flags, driver and events file as the
// Qt window's, in a plain Win32 window.

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/platform.hpp"
#include "sim/window/play.hpp"
#include "sim/window/play_driver.hpp"
#include "sim/window/play_options.hpp"
#include "sim/window/win32_game_window.hpp"

namespace brakken::sim {

int play_main(const std::string&, const std::vector<std::string>& args) {
    const PlayArgs parsed = parse_play_args(args);
    if (parsed.error) {
        std::fprintf(stderr, "%s\n", parsed.error->c_str());
        return 2;
    }
    if (!rules_readable()) return 2;
    try {
        // The client area is 1600 x 900 physical pixels, as the game's is, whatever scale the
        // desktop asks for.
        platform::set_dpi_awareness_launcher_form();
        PlayDriver driver(parsed.options);
        Win32GameWindow window(driver);
        window.show();
        return window.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brakken-sim play: %s\n", e.what());
        return 1;
    }
}

}  // namespace brakken::sim
