#include "sim/moments.hpp"

#include <array>

#include "sim/game.hpp"
#include "sim/game_autoplay.hpp"

namespace brakken::sim {

State moment_state(Moment moment, std::uint64_t seed) {
    Game game({.seed = seed, .start_running = true, .character = 0, .stage = 0});
    game.set_focus(true);
    double until = 5.0;
    if (moment == Moment::Surrounded) {
        // A character well into a run: a full set of levelled weapons, untouchable so that the
        // wave can close round it while it fights.
        game.set_run_seconds(14 * 60.0);
        game.set_invulnerable(1e9);
        for (const char* weapon : {"채찍", "마늘", "마법지팡이", "불의지팡이", "번개반지", "성경"}) game.give_item(weapon, 8);
        until = 14 * 60.0 + 20.0;
    }
    // Stand still, answering every pop-up, until the moment comes on the running screen.
    while (game.status().seconds < until || game.state().screen != Screen::Running) {
        autoplay_step(game, Walk::Still, 0.1);
        if (game.status().end_cause) break;
    }
    return game.state();
}

}  // namespace brakken::sim
