// The window's clock and the events file, without a window: how far the game runs for a span
// of wall-clock time, and what the file holds after a run that the stage's end closes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/window/play_driver.hpp"
#include "support/process_id.hpp"

namespace brakken::sim {
namespace {

struct EventsFile {
    EventsFile()
        : path(std::filesystem::temp_directory_path() /
               ("brakken-driver-" + std::to_string(test_support::process_id()) + ".jsonl")) {}
    ~EventsFile() { std::filesystem::remove(path); }
    // Parsed keeping the order of the keys as written.
    std::vector<nlohmann::ordered_json> lines() const {
        std::ifstream in(path);
        std::vector<nlohmann::ordered_json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
    std::filesystem::path path;
};

TEST(PlayDriver, GameClockIsWallClockTimesSpeedWithoutLeaps) {
    PlayOptions options;
    options.speed = 2.0;
    PlayDriver driver(options);
    driver.advance_to(5.0);  // the first look only sets the start
    EXPECT_DOUBLE_EQ(driver.game().time(), 0.0);
    driver.advance_to(5.25);
    EXPECT_NEAR(driver.game().time(), 0.5, 1e-9);
    // A stall of ten seconds is made up for by a third of a second only.
    driver.advance_to(15.25);
    EXPECT_NEAR(driver.game().time(), 0.5 + 2.0 / 3.0, 1e-9);
    driver.advance_to(15.0);  // a clock that went back moves nothing
    EXPECT_NEAR(driver.game().time(), 0.5 + 2.0 / 3.0, 1e-9);
}

TEST(PlayDriver, FlagsReachTheGame) {
    PlayOptions options;
    options.seed = 42;
    options.noise = 0.5;
    options.stage_seconds = 90;
    options.revives = 0;
    options.start_running = true;
    const GameOptions g = game_options(options);
    EXPECT_EQ(g.seed, 42u);
    EXPECT_EQ(g.noise, 0.5);
    EXPECT_EQ(g.stage_seconds, 90.0);
    EXPECT_EQ(g.revives, 0);
    EXPECT_TRUE(g.start_running);
    // Left out, they keep the game's own values.
    const GameOptions defaults = game_options(PlayOptions{});
    EXPECT_EQ(defaults.stage_seconds, GameOptions{}.stage_seconds);
    EXPECT_EQ(defaults.revives, GameOptions{}.revives);
    EXPECT_FALSE(defaults.start_running);
}

TEST(PlayDriver, LevelUpAtOpensALevelUpAtThatRunTime) {
    PlayOptions options;
    options.start_running = true;
    options.stage_seconds = 60;
    options.levelup_at = 1.0;
    PlayDriver driver(options);
    driver.set_focus(true);
    driver.advance_to(0.0);
    for (double t = 0.1; t < 0.95; t += 0.1) driver.advance_to(t);
    EXPECT_EQ(driver.game().status().level, 1);
    EXPECT_NE(driver.game().state().screen, Screen::LevelUp);
    for (double t = 1.0; t < 1.5; t += 0.1) driver.advance_to(t);
    EXPECT_EQ(driver.game().state().screen, Screen::LevelUp);
}

TEST(PlayDriver, EventsFileFollowsARunToItsEnd) {
    EventsFile file;
    PlayOptions options;
    options.start_running = true;
    options.stage_seconds = 1.5;
    options.events = file.path;
    {
        PlayDriver driver(options);
        driver.set_focus(true);
        driver.advance_to(0.0);
        driver.key("left", true);
        for (double t = 0.1; t < 8.0; t += 0.1) driver.advance_to(t);  // the stage's end, then the Reaper's blow
        driver.key("left", false);
    }
    const auto lines = file.lines();
    ASSERT_FALSE(lines.empty());
    // Every line has the time, the run time and the kind first, then the kind's own fields.
    for (const auto& line : lines) {
        ASSERT_GE(line.size(), 3u) << line;
        auto key = line.begin();
        EXPECT_EQ(key.key(), "time") << line;
        EXPECT_EQ((++key).key(), "run_time") << line;
        EXPECT_EQ((++key).key(), "kind") << line;
    }
    auto find = [&](const std::string& kind) {
        for (const auto& line : lines)
            if (line["kind"] == kind) return line;
        return nlohmann::ordered_json();
    };
    EXPECT_FALSE(find("run_start").is_null());
    const auto end = find("run_end");
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(end["cause"], "cleared");
    EXPECT_GE(std::stod(end["seconds"].get<std::string>()), 1.5);
    EXPECT_FALSE(find("reaper").is_null());
    EXPECT_EQ(find("focus")["focused"], "yes");
    const auto walk = find("input");
    EXPECT_EQ(walk["input"], "key_down left");
    EXPECT_EQ(walk["taken"], "yes");
}

}  // namespace
}  // namespace brakken::sim
