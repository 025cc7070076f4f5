/*
 * Turns a key name into a keycode in two steps: a fixed table gives the keysym, then the display's
 * keyboard map gives the code.
 */
#include <X11/keysym.h>

#include <array>
#include <stdexcept>
#include <utility>

#include "platform/x11/x11_backend.hpp"

namespace brakken::platform::x11 {

namespace {

KeySym keysym_for(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, KeySym>, 11> table{{
        {"space", XK_space},
        {"escape", XK_Escape},
        {"enter", XK_Return},
        {"up", XK_Up},
        {"down", XK_Down},
        {"left", XK_Left},
        {"right", XK_Right},
        {"f9", XK_F9},
        {"f10", XK_F10},
        {"f11", XK_F11},
        {"f12", XK_F12},
    }};
    // The match is exact and case-sensitive: "F9" is not "f9" and ends in the throw.
    for (const auto& [name, sym] : table)
        if (name == key) return sym;
    throw std::invalid_argument("unknown key name: " + std::string(key));
}

}  // namespace

// Takes no lock itself; callers hold the connection's mutex around it.
KeyCode keycode_for(Connection& c, std::string_view key) {
    const KeySym sym = keysym_for(key);
    const KeyCode code = XKeysymToKeycode(c.display(), sym);
    // Xlib returns 0 for a keysym that no key carries.
    if (code == 0) throw PlatformError("the keyboard map of display " + c.name() + " has no key for \"" + std::string(key) + "\"");
    return code;
}

}  // namespace brakken::platform::x11
