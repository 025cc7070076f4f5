#pragma once
// How a run ended before its time was up.

#include <string_view>

namespace brakken::agent {

enum class RunEnd {
    Stopped,         // the front end asked for a stop
    Menu,            // a menu showed: the run is over
    Cleared,         // the stage was cleared and left
    NoReviveOrMenu,  // the picture stood still with no revive and no menu to act on
};

// Its name in reports: "stopped", "menu", "cleared" or "no_revive_or_menu".
constexpr std::string_view run_end_name(RunEnd end) {
    switch (end) {
        case RunEnd::Stopped: return "stopped";
        case RunEnd::Menu: return "menu";
        case RunEnd::Cleared: return "cleared";
        case RunEnd::NoReviveOrMenu: return "no_revive_or_menu";
    }
    return "?";
}

}  // namespace brakken::agent
