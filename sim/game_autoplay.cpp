#include "sim/game_autoplay.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace brakken::sim {

namespace {

void held_click(Game& game, cv::Point p) {
    game.mouse_move(p.x, p.y);
    game.mouse_down();
    game.step(0.05);
    game.mouse_up();
}

void press(Game& game, const char* key) {
    game.key_down(key);
    game.key_up(key);
}

void hold_only(Game& game, const std::vector<std::string>& wanted) {
    for (const char* k : {"up", "down", "left", "right"}) {
        bool keep = false;
        for (const auto& w : wanted) keep = keep || w == k;
        if (keep) game.key_down(k);
        else game.key_up(k);
    }
}

}  // namespace

void autoplay_step(Game& game, Walk walk, double dt) {
    const State& s = game.state();
    switch (s.screen) {
        case Screen::LevelUp:
            held_click(game, {799, 285});
            break;
        case Screen::Treasure:
            // Open, skip the animation (the summary shows its coins), close.
            press(game, !s.treasure.opened ? "space" : s.treasure.coins == 0 ? "escape" : "space");
            break;
        case Screen::InRunArcana:
            held_click(game, {527, 375});
            held_click(game, {797, 570});
            break;
        case Screen::Revive:
            press(game, "space");
            break;
        case Screen::Running: {
            static const std::array<std::vector<std::string>, 8> turns{{{"right"}, {"down", "right"}, {"down"}, {"down", "left"},
                                                                        {"left"}, {"up", "left"}, {"up"}, {"up", "right"}}};
            if (walk == Walk::Still) {
                hold_only(game, {});
            } else {
                const auto turn = static_cast<std::size_t>(std::floor(game.status().seconds)) % turns.size();
                hold_only(game, turns[turn]);
            }
            break;
        }
        default:
            break;
    }
    game.step(dt);
}

double autoplay_run(Game& game, Walk walk, double limit) {
    game.set_focus(true);
    while (!game.status().end_cause && game.status().seconds < limit) autoplay_step(game, walk, 0.1);
    return game.status().seconds;
}

}  // namespace brakken::sim
