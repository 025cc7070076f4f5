#pragma once
// Between the window and the game: keeps the game's clock on the wall clock (times the speed),
// passes input on, and writes every event the game reports to the events file. Free of Qt, so
// it is tested without a display.

#include <memory>
#include <optional>
#include <string_view>

#include "sim/game.hpp"
#include "sim/window/event_log.hpp"
#include "sim/window/play_options.hpp"

namespace brakken::sim {

// The game's settings from the command line; what the flags leave out keeps the game's default.
GameOptions game_options(const PlayOptions& options);

// One event as a line of the events file: time, run time, kind, then the kind's fields in order.
nlohmann::ordered_json event_line(const GameEvent& event);

class PlayDriver {
public:
    // Opens the events file when one is named; throws std::runtime_error when it cannot.
    explicit PlayDriver(const PlayOptions& options);

    // Steps the game to `wall_seconds` since the start, times the speed. A stall of the caller
    // (a window being dragged, a busy machine) is not made up for beyond a third of a second,
    // so the game never leaps.
    void advance_to(double wall_seconds);

    void key(std::string_view name, bool down);
    void mouse_move(int x, int y);
    void mouse_button(bool down);
    void wheel(int notches);
    void set_focus(bool focused);

    const Game& game() const { return game_; }

private:
    void flush_events();

    Game game_;
    double speed_;
    std::optional<double> levelup_at_;  // cleared once given
    std::optional<double> last_wall_{};
    std::unique_ptr<EventLog> log_;
};

}  // namespace brakken::sim
