#pragma once
// Every yes-or-no test of what the screen shows, under the name brakken-inspect prints it by:
// one list for the inspection tool, the tests that check each screen against the others and
// the benchmarks.

#include <array>
#include <string_view>

#include "core/frame.hpp"
#include "recognition/popups.hpp"
#include "recognition/screens.hpp"

namespace brakken::recognition {

struct ScreenTest {
    std::string_view name;
    bool (*test)(const RgbFrame&);
};

inline constexpr std::array<ScreenTest, 2> POPUP_TESTS{{
    {"levelup", is_levelup_popup},
    {"treasure", is_treasure_popup},
}};

inline constexpr std::array<ScreenTest, 10> SCREEN_TESTS{{
    {"title", is_title_screen},
    {"character_select", is_character_select},
    {"stage_select", is_stage_select},
    {"start_arcana", is_start_arcana},
    {"arcana", is_arcana_screen},
    {"result", is_result_screen},
    {"stage_cleared", is_stage_cleared},
    {"revive", is_revive_screen},
    {"game_over_exit", is_game_over_exit},
    {"menu", is_menu_screen},
}};

}  // namespace brakken::recognition
