#pragma once
// Plays the game model as a person would: held clicks, key presses, waits.

#include <string>
#include <vector>

#include "sim/game.hpp"

namespace brakken::sim_test {

struct Driver {
    sim::Game game;

    explicit Driver(sim::GameOptions options = {}) : game(std::move(options)) { game.set_focus(true); }

    void wait(double seconds) { game.step(seconds); }
    // Move, 0.12 s, down, hold, up, then `settle`.
    void click(cv::Point p, double hold = 0.15, double settle = 0.4) {
        game.mouse_move(p.x, p.y);
        game.step(0.12);
        game.mouse_down();
        game.step(hold);
        game.mouse_up();
        game.step(settle);
    }
    void press(const std::string& key, double settle = 0.4) {
        game.key_down(key);
        game.key_up(key);
        game.step(settle);
    }
    void hold(const std::vector<std::string>& keys, double seconds) {
        for (const auto& k : keys) game.key_down(k);
        game.step(seconds);
        for (const auto& k : keys) game.key_up(k);
    }
    sim::Screen screen() const { return game.state().screen; }
    // Events of a kind since the game began.
    std::vector<sim::GameEvent> events(const std::string& kind) const {
        std::vector<sim::GameEvent> out;
        for (const auto& e : game.events()) {
            if (e.kind == kind) out.push_back(e);
        }
        return out;
    }
};

// A run already going, with no enemies arriving unless asked: for cases that arrange their own.
inline sim::GameOptions quiet_run(std::uint64_t seed = 5) {
    return {.seed = seed, .start_running = true, .character = 0, .stage = 1};
}

}  // namespace brakken::sim_test
