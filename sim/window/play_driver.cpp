#include "sim/window/play_driver.hpp"

#include <algorithm>

#include "sim/rules.hpp"

namespace brakken::sim {

namespace {
constexpr double MAX_CATCH_UP = 1.0 / 3.0;  // wall-clock seconds made up for at once
}

GameOptions game_options(const PlayOptions& options) {
    GameOptions g;
    g.seed = options.seed;
    g.noise = options.noise;
    if (options.stage_seconds) g.stage_seconds = *options.stage_seconds;
    if (options.revives) g.revives = *options.revives;
    g.start_running = options.start_running;
    return g;
}

nlohmann::ordered_json event_line(const GameEvent& event) {
    nlohmann::ordered_json line;
    line["time"] = event.time;
    line["run_time"] = event.run_time;
    line["kind"] = event.kind;
    for (const auto& [key, value] : event.fields) line[key] = value;
    return line;
}

PlayDriver::PlayDriver(const PlayOptions& options)
    : game_(game_options(options)), speed_(options.speed), levelup_at_(options.levelup_at) {
    if (options.events) log_ = std::make_unique<EventLog>(*options.events);
    flush_events();
}

void PlayDriver::advance_to(double wall_seconds) {
    const double since = last_wall_ ? wall_seconds - *last_wall_ : 0.0;
    last_wall_ = wall_seconds;
    const double wall_step = std::clamp(since, 0.0, MAX_CATCH_UP);
    if (wall_step > 0) game_.step(wall_step * speed_);
    if (levelup_at_) {
        const RunStatus run = game_.status();
        if (run.in_run && run.seconds >= *levelup_at_) {
            game_.add_experience(rules().level_curve.experience_needed(run.level));
            levelup_at_.reset();
        }
    }
    flush_events();
}

void PlayDriver::key(std::string_view name, bool down) {
    if (down) game_.key_down(name);
    else game_.key_up(name);
    flush_events();
}

void PlayDriver::mouse_move(int x, int y) {
    game_.mouse_move(x, y);
    flush_events();
}

void PlayDriver::mouse_button(bool down) {
    if (down) game_.mouse_down();
    else game_.mouse_up();
    flush_events();
}

void PlayDriver::wheel(int notches) {
    game_.wheel(notches);
    flush_events();
}

// The game does not report its focus itself; the file gets a line of the window's own so a
// reader can tell why input was refused.
void PlayDriver::set_focus(bool focused) {
    if (focused == game_.focused()) return;
    game_.set_focus(focused);
    flush_events();
    if (!log_) return;
    const RunStatus run = game_.status();
    GameEvent e;
    e.time = game_.time();
    e.run_time = run.in_run ? run.seconds : 0.0;  // as the game times its own events
    e.kind = "focus";
    e.fields = {{"focused", focused ? "yes" : "no"}};
    log_->write(event_line(e));
}

void PlayDriver::flush_events() {
    auto events = game_.take_events();
    if (!log_) return;
    for (const GameEvent& e : events) log_->write(event_line(e));
}

}  // namespace brakken::sim
