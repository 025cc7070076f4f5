#include "sim/window/qt_keys.hpp"

#include <Qt>

namespace brakken::sim {

std::optional<std::string_view> game_key_name(int qt_key) {
    switch (qt_key) {
        case Qt::Key_Space: return "space";
        case Qt::Key_Escape: return "escape";
        // The main keyboard's Return and the keypad's Enter are one key to the game.
        case Qt::Key_Return:
        case Qt::Key_Enter: return "enter";
        case Qt::Key_Up: return "up";
        case Qt::Key_Down: return "down";
        case Qt::Key_Left: return "left";
        case Qt::Key_Right: return "right";
        default: return std::nullopt;
    }
}

}  // namespace brakken::sim
