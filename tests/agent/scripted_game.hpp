#pragma once
// A small game for whole agent runs on the fake desktop: it shows the simulator's picture of its
// current screen on every grab and answers the agent's input as the game does (a click on an
// option box takes it, Space and Escape work the chest, Escape toggles the pause screen, Space
// takes the revive and leaves the stage-completed screen, clicks choose and acquire an arcana
// card, the pause screen's zoom button zooms its map). Pop-ups arrive at scripted times while
// the game runs. Enemies close in on the character and the held arrow keys move it, so the
// running picture never stands still.
//
// Every sleep of the code under test is kept with the moment it began, so a test reads the wait
// that followed an answer (the settle after a click, the second after a Space).
//
// It also watches the arrow keys on the fake backend's own record: an arrow pressed while
// anything but the running game shows, any other input sent while an arrow is down on such a
// screen, or an arrow still down when the agent looks at such a screen a second time is noted
// in `violations`.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/clock.hpp"
#include "platform/fake/fake_platform.hpp"
#include "sim/items.hpp"
#include "sim/sim.hpp"

namespace brakken::test_support {

class ScriptedGame {
public:
    ScriptedGame(platform::fake::FakePlatform& fake, core::TestClock& clock, platform::Region region)
        : fake_(fake), clock_(clock), region_(region), t0_(clock.now()) {
        state = sim::sample_quiet_state(sim::Screen::Running, 5);
        state.noise.enabled = false;
        state.hud.hp = 1.0;
        for (int i = 0; i < 12; ++i)
            state.world.enemies.push_back(
                {state.world.camera + cv::Point2d(-260 - 30 * (i % 4), -90 + 60 * (i / 4)), sim::EnemyKind::Bat});
        fake.frame_source = [this](const platform::Region&) { return frame(); };
        fake.on_input = [this](const platform::fake::InputEvent& e) { on_input(e); };
        clock.on_sleep = [this](double now) { on_sleep(now); };
    }
    ~ScriptedGame() {
        fake_.frame_source = nullptr;
        fake_.on_input = nullptr;
        clock_.on_sleep = nullptr;
    }
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;

    sim::State state;
    // Weapons each of the four arcana cards affects (held ones get their gold disc).
    std::array<std::vector<std::string>, 4> card_weapons{};
    // The picture stands still and nothing is taken (a hung game).
    bool frozen = false;
    // Called after every sleep with its length, after the game's own reaction.
    std::function<void(double)> after_sleep;

    // --- what happened ----------------------------------------------------------------------
    // "levelup:pick 2 빈책 at (799, 547)" (the client point clicked), "treasure:open", "treasure:close", "pause:open", "pause:close",
    // "arcana:card 3", "arcana:acquire 3", "revive:take", "cleared:exit".
    std::vector<std::string> taken;
    std::vector<double> taken_at;  // the clock's time of each entry of `taken`
    struct Wait {
        double from;
        double seconds;
    };
    std::vector<Wait> waits;  // every sleep, in order
    std::vector<std::string> violations;
    int shown_over_held_arrows = 0;  // scripted screens that came up while an arrow was down
    int grabs = 0;
    // Captures of the screen now showing since it came up.
    int looks() const { return seen_; }

    // For every answer taken whose entry starts with `prefix`, the first wait of the code under
    // test that began at that moment, in whole milliseconds (0 when none did).
    std::vector<double> waits_after(const std::string& prefix) const {
        std::vector<double> out;
        for (std::size_t i = 0; i < taken.size(); ++i) {
            if (!taken[i].starts_with(prefix)) continue;
            double seconds = 0.0;
            for (const Wait& w : waits)
                if (w.seconds > 0 && std::abs(w.from - taken_at[i]) < 1e-9) {
                    seconds = std::round(w.seconds * 1000.0) / 1000.0;  // the clock's sums are not exact
                    break;
                }
            out.push_back(seconds);
        }
        return out;
    }

    // Seconds after the start at which `show` changes the running game (a pop-up comes up). An
    // event falls due only while the running game shows, so it waits out a pause.
    void at(double t, std::function<void(sim::State&)> show) { schedule_.push_back({t, std::move(show), false}); }

    // A level-up pop-up with these options (item, new?, level after the pick, evo mark).
    static std::function<void(sim::State&)> levelup(std::vector<sim::LevelUpOption> options, bool panel = true) {
        return [options = std::move(options), panel](sim::State& s) {
            s.screen = sim::Screen::LevelUp;
            s.levelup.options = options;
            s.levelup.resource_panel = panel;
        };
    }
    static void show(sim::State& s, sim::Screen screen) { s.screen = screen; }

    void change(sim::Screen screen) {
        state.screen = screen;
        seen_ = 0;
        dirty_ = true;
    }

private:
    struct Scheduled {
        double t;
        std::function<void(sim::State&)> show;
        bool done;
    };

    static bool is_arrow(const std::string& key) {
        return key == "up" || key == "down" || key == "left" || key == "right";
    }
    bool arrow_down() const {
        return std::any_of(fake_.keys_down.begin(), fake_.keys_down.end(), [](const auto& k) { return is_arrow(k); });
    }
    bool running() const { return state.screen == sim::Screen::Running; }

    cv::Mat frame() {
        ++grabs;
        ++seen_;
        if (!running()) {
            // The first look may find the keys of the last movement tick still down.
            if (seen_ > 1 && arrow_down())
                violations.push_back(fmt::format("arrow held on {} at look {}", sim::screen_name(state.screen), seen_));
        }
        if (dirty_) {
            sim::render_into(state, frame_);
            dirty_ = false;
        }
        return frame_;
    }

    void on_sleep(double now) {
        const double dt = now - last_;
        last_ = now;
        waits.push_back({now - dt, dt});
        if (!frozen && running()) {
            advance(dt);
            for (auto& s : schedule_)
                if (!s.done && now - t0_ >= s.t) {
                    s.done = true;
                    if (arrow_down()) ++shown_over_held_arrows;
                    s.show(state);
                    seen_ = 0;
                    break;  // one pop-up at a time
                }
            dirty_ = true;
        }
        if (after_sleep) after_sleep(dt);
    }

    void advance(double dt) {
        state.time += dt;
        cv::Point2d d(0, 0);
        if (fake_.keys_down.count("left")) d.x -= 1;
        if (fake_.keys_down.count("right")) d.x += 1;
        if (fake_.keys_down.count("up")) d.y -= 1;
        if (fake_.keys_down.count("down")) d.y += 1;
        if (const double n = std::hypot(d.x, d.y); n > 0) state.world.camera += d * (150.0 * dt / n);
        for (auto& e : state.world.enemies) {
            const cv::Point2d to = state.world.camera - e.pos;
            const double n = std::hypot(to.x, to.y);
            if (n > 120) e.pos += to * (60.0 * dt / n);
        }
    }

    void on_input(const platform::fake::InputEvent& e) {
        if (!running()) {
            if (e.kind == "key_down" && is_arrow(e.key))
                violations.push_back(fmt::format("arrow pressed on {}", sim::screen_name(state.screen)));
            else if (arrow_down() && !(e.kind == "key_up" && is_arrow(e.key)))
                violations.push_back(fmt::format("{} sent on {} with an arrow down", platform::fake::describe(e),
                                                 sim::screen_name(state.screen)));
        }
        if (frozen) return;
        if (e.kind == "key_down") on_key(e.key);
        if (e.kind == "mouse_up") on_click(cv::Point(e.x - region_.left, e.y - region_.top));
    }

    void on_key(const std::string& key) {
        using sim::Screen;
        const Screen s = state.screen;
        if (key == "escape" && s == Screen::Running) {
            note("pause:open");
            change(Screen::Pause);
        } else if (key == "escape" && s == Screen::Pause) {
            note("pause:close");
            change(Screen::Running);
        } else if (key == "space" && s == Screen::Treasure && !state.treasure.opened) {
            note("treasure:open");
            state.treasure.opened = true;
            dirty_ = true;
        } else if (key == "space" && s == Screen::Treasure) {
            note("treasure:close");
            for (const auto& item : state.treasure.items) gain(item);
            state.treasure.opened = false;
            change(Screen::Running);
        } else if (key == "space" && s == Screen::Revive) {
            note("revive:take");
            state.hud.hp = 1.0;
            change(Screen::Running);
        } else if (key == "space" && s == Screen::StageCleared) {
            note("cleared:exit");
            change(Screen::Results);
        }
    }

    void on_click(cv::Point p) {
        using sim::Screen;
        if (state.screen == Screen::LevelUp) {
            const auto& options = state.levelup.options;
            for (std::size_t i = 0; i < options.size(); ++i) {
                const auto& y = sim::BOX_Y_RANGES[i];
                if (p.x >= sim::BOX_X0 && p.x < sim::BOX_X1 && p.y >= y[0] && p.y < y[1]) {
                    note(fmt::format("levelup:pick {} {} at ({}, {})", i, options[i].item, p.x, p.y));
                    gain(options[i].item);
                    change(Screen::Running);
                    return;
                }
            }
        } else if (state.screen == Screen::Pause) {
            if (std::abs(p.x - sim::ZOOM_IN_BTN.x) < 20 && std::abs(p.y - sim::ZOOM_IN_BTN.y) < 20) {
                state.pause.zoom = std::min(state.pause.zoom + 1, sim::ZOOM_STEPS);
                dirty_ = true;
            }
        } else if (state.screen == Screen::InRunArcana) {
            for (int i = 0; i < 4; ++i) {
                const cv::Point c = sim::ARCANA_CARDS[static_cast<std::size_t>(i)];
                if (std::abs(p.x - c.x) < 80 && std::abs(p.y - c.y) < 120) {
                    note(fmt::format("arcana:card {}", i + 1));
                    state.arcana.selected = i;
                    state.arcana.affected.clear();
                    for (const auto& w : card_weapons[static_cast<std::size_t>(i)])
                        state.arcana.affected.push_back({w, holds(w)});
                    dirty_ = true;
                    return;
                }
            }
            if (state.arcana.selected && std::abs(p.x - sim::ARCANA_ACQUIRE.x) < 90 &&
                std::abs(p.y - sim::ARCANA_ACQUIRE.y) < 25) {
                note(fmt::format("arcana:acquire {}", *state.arcana.selected + 1));
                change(Screen::Running);
            }
        }
    }

    void note(std::string what) {
        taken.push_back(std::move(what));
        taken_at.push_back(clock_.now());
    }

    bool holds(const std::string& name) const {
        for (const auto* list : {&state.weapons, &state.passives})
            for (const auto& h : *list)
                if (h.name == name) return true;
        return false;
    }
    void gain(const std::string& name) {
        auto& list = sim::is_weapon_class(sim::item_info(name).cls) ? state.weapons : state.passives;
        for (auto& h : list)
            if (h.name == name) {
                ++h.level;
                return;
            }
        list.push_back({name, 1});
    }

    platform::fake::FakePlatform& fake_;
    core::TestClock& clock_;
    platform::Region region_;
    double t0_;
    double last_ = t0_;
    std::vector<Scheduled> schedule_;
    cv::Mat frame_;
    bool dirty_ = true;
    int seen_ = 0;
};

}  // namespace brakken::test_support
