// One seeded run on the in-process desktop: the recorder watches the game after every step of
// the test clock, the chosen player drives.

#include "play/play_session.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <string_view>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "launcher/run_controller.hpp"
#include "menus/held_click.hpp"
#include "menus/start_run.hpp"
#include "sim/inprocess/sim_platform.hpp"
#include "sim/layout.hpp"
#include "sim/sim.hpp"
#include "steering/directions.hpp"
#include "steering/hands.hpp"
#include "window/vs_agent.hpp"

namespace brakken::play {

namespace {

// Big enough to see what happened on a contact sheet, small enough to keep dozens.
const cv::Size MOMENT_SIZE{640, 360};

std::vector<std::string> split_list(const std::string& text) {
    std::vector<std::string> items;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        if (comma > at) items.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return items;
}

// After the game ends a run, Brakken gets this long to notice it and lead the game back to the
// title before its session is stopped.
constexpr double RETURN_GRACE = 120.0;

// Brakken and the random mover with Brakken's build play through the launcher's worker, which
// leads the game back to the title after the run.
bool uses_worker(Player player) { return player == Player::Brakken || player == Player::RandomBuild; }

class Recorder {
public:
    Recorder(sim::SimPlatform& desk, const PlayConfig& config, const PlayWatch& watch)
        : desk_(desk),
          config_(config),
          watch_(watch),
          start_(desk.game().time()),
          give_up_after_(config.give_up_after.value_or(2 * config.stage_seconds + 300.0)) {
        record.seed = config.seed;
        record.player = config.player;
        desk_.after_step = [this](double) { observe(); };
    }
    ~Recorder() { desk_.after_step = nullptr; }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Set once the session has shown what it can; the driver stops then.
    bool done = false;
    std::function<void()> on_done;
    PlayRecord record;

    PlayRecord finish() {
        const sim::RunStatus s = desk_.game().status();
        if (!record.ended && record.run_started) {
            record.survival = s.seconds;
            record.level = s.level;
            record.kills = s.kills;
        }
        record.game_time = desk_.game().time() - start_;
        return std::move(record);
    }

private:
    void observe() {
        sim::Game& game = desk_.game();
        // Taken, not only read: the game keeps a bounded list of what nobody has taken.
        for (const sim::GameEvent& e : game.take_events()) {
            take(e);
            if (watch_.on_event) watch_.on_event(e);
        }
        if (record.run_started && !record.ended && config_.arrange_run) config_.arrange_run(game);
        capture_pending();
        sample(game.status());
        if (!done && session_over()) {
            done = true;
            if (on_done) on_done();
        }
    }

    void take(const sim::GameEvent& e) {
        if (e.kind == "run_start") {
            record.run_started = true;
        } else if (e.kind == "levelup") {
            if (Moment* m = add_moment(e, "levelup", fmt::format("level {}: {}", e.field("level"), e.field("options"))))
                m->options = split_list(e.field("options"));
        } else if (e.kind == "pick") {
            // The pick answers the level-up pop-up shown last.
            if (Moment* m = last_moment("levelup")) {
                m->caption += fmt::format("\npicked {} Lv{}{}", e.field("item"), e.field("level"),
                                          e.field("new") == "yes" ? " (new)" : "");
                m->picked = e.field("item");
            }
        } else if (e.kind == "chest") {
            ++record.chests;
            if (e.field("boss") == "yes") ++record.boss_chests;
            add_moment(e, "chest", fmt::format("chest opened: {}", e.field("items")));
        } else if (e.kind == "reaper") {
            record.met_reaper = true;
        } else if (e.kind == "evolution") {
            ++record.evolutions;
            if (!record.first_evolution) record.first_evolution = e.run_time;
            if (Moment* m = last_moment("chest")) m->caption += fmt::format("\n{} evolved into {}", e.field("from"), e.field("to"));
        } else if (e.kind == "death") {
            ++record.deaths;
            add_moment(e, "death",
                       e.field("revives_left") == "0"
                           ? fmt::format("death {}: no revive left, game over", record.deaths)
                           : fmt::format("death {}: revive offered ({} left)", record.deaths, e.field("revives_left")));
        } else if (e.kind == "revive") {
            ++record.revives;
            if (Moment* m = last_moment("death")) m->caption = fmt::format("death {}: revived", record.deaths);
        } else if (e.kind == "run_end") {
            record.ended = true;
            record.cleared = e.field("cause") == "cleared";
            if (e.field("cause") == "reaper") record.met_reaper = true;
            record.survival = std::stod(e.field("seconds"));
            record.level = std::stoi(e.field("level"));
            record.kills = std::stoi(e.field("kills"));
            end_time_ = e.time;
        }
    }

    Moment* add_moment(const sim::GameEvent& e, const char* kind, std::string caption) {
        if (!watch_.keep_moments) return nullptr;
        Moment& m = record.moments.emplace_back();
        m.run_time = e.run_time;
        m.kind = kind;
        m.caption = std::move(caption);
        pending_ = true;
        return &record.moments.back();
    }

    Moment* last_moment(std::string_view kind) {
        for (auto it = record.moments.rbegin(); it != record.moments.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }

    // The picture is taken on the first step at which the screen is not fading.
    void capture_pending() {
        if (!pending_) return;
        const sim::State& st = desk_.game().state();
        if (st.fade > 0.05) return;
        const cv::Mat full = sim::render(st);
        for (Moment& m : record.moments) {
            if (!m.picture.empty()) continue;
            cv::resize(full, m.picture, MOMENT_SIZE, 0, 0, cv::INTER_AREA);
            if (m.kind == "levelup") m.boxes = full(option_boxes_area()).clone();
        }
        pending_ = false;
    }

    void sample(const sim::RunStatus& s) {
        if (!s.in_run || s.end_cause) return;
        if (!record.revives_given) record.revives_given = s.revives_left + s.deaths;
        const int second = static_cast<int>(std::floor(s.seconds));
        if (second <= last_second_) return;
        last_second_ = second;
        const Sample smp{s.seconds, s.max_hp > 0 ? s.hp / s.max_hp : 0.0, s.level, s.kills};
        record.samples.push_back(smp);
        if (watch_.on_sample) watch_.on_sample(smp);
    }

    bool session_over() const {
        const double now = desk_.game().time();
        if (now - start_ > give_up_after_) return true;
        if (config_.stop_at_run_time && last_second_ >= *config_.stop_at_run_time) return true;
        if (!end_time_) return false;
        if (!uses_worker(config_.player)) return true;
        return desk_.game().state().screen == sim::Screen::Title || now - *end_time_ > RETURN_GRACE;
    }

    sim::SimPlatform& desk_;
    const PlayConfig& config_;
    const PlayWatch& watch_;
    double start_;
    double give_up_after_;
    bool pending_ = false;
    int last_second_ = -1;
    std::optional<double> end_time_;
};

// The direction a scripted walker holds at a second of run time: the random mover draws a new
// one whenever the second changes, the circle walker turns through the eight in order.
class Walker {
public:
    Walker(Player player, std::uint64_t seed) : player_(player), rng_(seed * 7919 + 17) {}

    std::optional<steering::Dir> direction_at(double run_seconds) {
        if (player_ == Player::Still) return std::nullopt;
        const auto second = static_cast<long long>(std::floor(run_seconds));
        if (player_ == Player::Circle)
            return steering::DIRECTIONS[static_cast<std::size_t>(second) % steering::DIRECTIONS.size()].dir;
        if (second != second_) {
            second_ = second;
            // The remainder, not a standard distribution: the same walk from every standard library.
            direction_ = steering::DIRECTIONS[rng_() % steering::DIRECTIONS.size()].dir;
        }
        return direction_;
    }

private:
    Player player_;
    std::mt19937_64 rng_;
    long long second_ = -1;
    std::optional<steering::Dir> direction_;
};

// One run of the agent whose movement step is the random walk: its screen dispatch (pop-ups,
// chests, arcana, revives, the pause-screen reads of the inventory) is Brakken's own.
launcher::RunResult random_build_run(sim::SimPlatform& desk, const window::GameWindow& win,
                                     const core::RunSignals& run_signals, std::uint64_t seed) {
    agent::Agent agent(desk, win, std::nullopt, run_signals);
    Walker walker(Player::Random, seed);
    auto grabber = desk.open_grabber();
    BgrFrame frame;
    RgbFrame rgb;
    try {
        agent.refresh_inventory(*grabber);
        while (!run_signals.stop_requested()) {
            window::grab_bgr(*grabber, agent.session.region, frame);
            to_rgb(frame, rgb);
            const agent::TickOutcome outcome = agent.dispatch(*grabber, frame, rgb);
            if (outcome == agent::TickOutcome::EndLoop) break;
            if (outcome == agent::TickOutcome::NextIteration) continue;
            agent.hands->steer(walker.direction_at(desk.game().status().seconds));
            core::sleep(agent::TICK);
        }
    } catch (...) {
        agent.hands->release();
        throw;
    }
    agent.hands->release();
    return {agent.tally.ended_reason, agent.tally.popups, agent.tally.deaths};
}

// Brakken, or the random mover with Brakken's build: the launcher's worker, from the title.
void play_with_worker(sim::SimPlatform& desk, const PlayConfig& config, Recorder& rec) {
    launcher::RunShared shared;
    shared.character.set(config.character);
    shared.stage.set(config.stage);
    rec.on_done = [&shared] { shared.stop_event.set(); };
    launcher::RunSteps steps = launcher::real_steps();
    if (config.player == Player::RandomBuild)
        steps.play = [&desk, seed = config.seed](platform::Platform&, const window::GameWindow& win,
                                                 const core::RunSignals& run_signals, const launcher::ProgressFn&) {
            return random_build_run(desk, win, run_signals, seed);
        };
    launcher::run_worker(desk, shared, steps);
    while (auto line = shared.q.try_pop()) rec.record.worker_lines.push_back(*line);
}

// A held click at a client point of the game, as a player's mouse would make it.
void click_client(sim::SimPlatform& desk, const window::CaptureRegion& region, int x, int y) {
    menus::_held_click(desk.input(), region.left + x, region.top + y, 0.15, 0.3);
}

void press(sim::SimPlatform& desk, const char* key) {
    desk.input().key_down(key);
    core::sleep(0.05);
    desk.input().key_up(key);
    core::sleep(0.3);
}

// Until the session is over: the scripted walkers hold their walk's direction, and answer every
// screen the simplest way (first option, first card, open, revive), so that only their movement
// differs from one another.
void baseline_loop(sim::SimPlatform& desk, const PlayConfig& config, Recorder& rec,
                   const window::CaptureRegion& region, steering::Hands& hands) {
    Walker walker(config.player, config.seed);
    while (!rec.done) {
        switch (desk.game().state().screen) {
            case sim::Screen::Running:
                hands.steer(walker.direction_at(desk.game().status().seconds));
                core::sleep(0.1);
                break;
            case sim::Screen::LevelUp: click_client(desk, region, 800, 285); break;
            case sim::Screen::Treasure: press(desk, "space"); break;
            case sim::Screen::InRunArcana:
                click_client(desk, region, 527, 375);
                click_client(desk, region, 797, 570);
                break;
            case sim::Screen::Revive: press(desk, "space"); break;
            case sim::Screen::Pause: press(desk, "escape"); break;
            default: core::sleep(0.1); break;
        }
    }
}

void play_baseline(sim::SimPlatform& desk, const PlayConfig& config, Recorder& rec) {
    const auto win = window::find_game_window(desk.windows());
    if (!win) return;
    // The menus' lines would only repeat the same start for every seed.
    if (menus::start_run(desk, *win, config.character, config.stage, [](std::string_view) {}) !=
        menus::StartResult::Started)
        return;
    const window::CaptureRegion region = window::make_region(desk.windows(), *win);
    steering::Hands hands(desk.input());
    try {
        baseline_loop(desk, config, rec, region, hands);
    } catch (...) {
        // An error ends the session (a callback that throws, a failed click); no arrow key may stay down.
        hands.release();
        throw;
    }
    hands.release();
}

}  // namespace

const std::vector<Player>& all_players() {
    static const std::vector<Player> players{Player::Brakken, Player::RandomBuild, Player::Random, Player::Circle,
                                             Player::Still};
    return players;
}

cv::Rect option_boxes_area() {
    // A few pixels around the boxes keep their gold frames and the ribbon above the first.
    const int top = sim::BOX_Y_RANGES.front()[0] - 10, bottom = sim::BOX_Y_RANGES.back()[1] + 4;
    return {sim::BOX_X0 - 4, top, sim::BOX_X1 - sim::BOX_X0 + 8, bottom - top};
}

cv::Rect option_box_in_area(int index) {
    const auto& rows = sim::BOX_Y_RANGES.at(static_cast<std::size_t>(index));
    const cv::Rect area = option_boxes_area();
    return {sim::BOX_X0 - area.x, rows[0] - area.y, sim::BOX_X1 - sim::BOX_X0, rows[1] - rows[0]};
}

const char* player_name(Player player) {
    switch (player) {
        case Player::Brakken: return "Brakken";
        case Player::RandomBuild: return "random-build";
        case Player::Random: return "random";
        case Player::Circle: return "circle";
        case Player::Still: return "still";
    }
    return "?";
}

std::optional<Player> player_named(std::string_view name) {
    for (Player p : all_players())
        if (name == player_name(p)) return p;
    return std::nullopt;
}

PlayRecord play_one(const PlayConfig& config, const PlayWatch& watch) {
    core::TestClock clock;
    core::ScopedClock use(clock);
    sim::GameOptions options{.seed = config.seed, .stage_seconds = config.stage_seconds};
    if (config.revives) options.revives = *config.revives;
    sim::SimPlatform desk(clock, std::move(options));
    return play_on(desk, config, watch);
}

PlayRecord play_on(sim::SimPlatform& desk, const PlayConfig& config, const PlayWatch& watch) {
    Recorder rec(desk, config, watch);
    if (uses_worker(config.player))
        play_with_worker(desk, config, rec);
    else
        play_baseline(desk, config, rec);
    return rec.finish();
}

}  // namespace brakken::play
