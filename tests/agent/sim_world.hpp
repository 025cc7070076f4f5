#pragma once
// An agent run against the simulator's running game: frames are rendered from a world whose
// camera follows the arrow keys the agent holds, as the game's would, on the test clock.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/paths.hpp"
#include "mapsearch/gamemap.hpp"
#include "platform/fake/fake_platform.hpp"
#include "sim/sim.hpp"
#include "support/capture_stdout.hpp"
#include "support/process_id.hpp"

namespace brakken::test_support {

// The running game with nothing on the floor but the character.
inline sim::State empty_world(std::uint64_t seed = 3) {
    sim::State s = sim::sample_state(sim::Screen::Running, seed);
    s.world.enemies.clear();
    s.world.gems.clear();
    s.world.chests.clear();
    s.world.arcana_chests.clear();
    s.world.chickens.clear();
    s.world.items.clear();
    s.world.obstacles.clear();
    s.world.coins.clear();
    s.world.lights.clear();
    s.world.effects.clear();
    s.world.auras.clear();
    s.world.orbits.clear();
    s.world.damage_numbers.clear();
    s.noise.enabled = false;
    s.hud.hp = 1.0;
    return s;
}

// Thirty enemies in a block whose near edge is `near` pixels to one side of the character
// (negative: left).
inline void add_crowd(sim::State& s, double near) {
    const double side = near < 0 ? -1.0 : 1.0;
    for (int i = 0; i < 30; ++i)
        s.world.enemies.push_back({s.world.camera + cv::Point2d(near + side * 40 * (i % 6), -200 + 80 * (i / 6)),
                                   static_cast<sim::EnemyKind>(i % 6)});
}

struct SimWorld {
    sim::State state = empty_world();
    double speed = 150.0;  // world pixels per second while keys are held
    // Whether the camera may move to a point; a wall says no.
    std::function<bool(cv::Point2d)> free = [](cv::Point2d) { return true; };
    // Called after every sleep with the number of sleeps so far, to change the world.
    std::function<void(int)> script;
    int sleeps = 0;

    void attach(platform::fake::FakePlatform& fake, core::TestClock& clock) {
        fake.frame_source = [this](const platform::Region&) {
            if (dirty_) {
                sim::render_into(state, frame_);
                dirty_ = false;
            }
            return frame_;
        };
        last_time_ = clock.now();
        clock.on_sleep = [this, &fake](double now) {
            ++sleeps;
            move(fake.keys_down, now - last_time_);
            last_time_ = now;
            if (script) script(sleeps);
            dirty_ = true;
        };
    }

private:
    void move(const std::set<std::string>& keys, double dt) {
        cv::Point2d d(0, 0);
        if (keys.count("left")) d.x -= 1;
        if (keys.count("right")) d.x += 1;
        if (keys.count("up")) d.y -= 1;
        if (keys.count("down")) d.y += 1;
        const double n = std::hypot(d.x, d.y);
        if (n == 0) return;
        const cv::Point2d next = state.world.camera + d * (speed * dt / n);
        if (free(next)) state.world.camera = next;
    }
    cv::Mat frame_;
    bool dirty_ = true;
    double last_time_ = 0.0;
};

// The agent on the fake platform, the test clock and the simulated world.
struct SimAgentTest : ::testing::Test {
    core::TestClock clock{100.0};
    core::ScopedClock scope{clock};
    platform::fake::FakePlatform fake;
    CaptureStdout output;
    window::GameWindow win;
    SimWorld world;
    std::filesystem::path no_templates;
    // These tests are about steering: no pause-screen reads in between.
    agent::AgentSwitches steering_only{.use_pause_refresh = false};

    void SetUp() override {
        fake.add_window("Vampire Survivors", platform::Region{40, 60, 1600, 900});
        win = *window::find_game_window(fake);
        world.attach(fake, clock);
    }
    void TearDown() override {
        if (!no_templates.empty()) {
            core::set_data_dir_override({});
            mapsearch::_templates_cache_clear();
            std::filesystem::remove_all(no_templates);
        }
    }
    // A data folder without templates (only the recipe database an Agent needs): the chest
    // search finds nothing, at once.
    void without_templates() {
        namespace fs = std::filesystem;
        no_templates = fs::temp_directory_path() / ("brakken_notpl_" + std::to_string(test_support::process_id()));
        fs::create_directories(no_templates);
        fs::copy_file(core::data_path("recipe_db.yaml"), no_templates / "recipe_db.yaml",
                      fs::copy_options::overwrite_existing);
        core::set_data_dir_override(no_templates);
        mapsearch::_templates_cache_clear();
    }
    std::vector<std::string> lines_matching(const std::string& pattern) const {
        const std::regex re(pattern);
        std::vector<std::string> found;
        for (const auto& line : output.lines())
            if (std::regex_search(line, re)) found.push_back(line);
        return found;
    }
};

}  // namespace brakken::test_support
