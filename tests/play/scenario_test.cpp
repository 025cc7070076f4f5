// Brakken in runs started late: a boss's chest after 10:00 evolves the maxed weapon and Brakken
// reads the evolved one; with the weapon slots full no new weapon is offered; with everything at
// its maximum only food and gold are, and Brakken names both; the Reaper ends the run at 30:00
// and Brakken leaves the stage-completed screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/tee.hpp"
#include "play/scenarios.hpp"
#include "sim/items.hpp"
#include "support/capture_stdout.hpp"
#include "support/process_id.hpp"

namespace brakken::play {
namespace {

namespace fs = std::filesystem;

struct Played {
    PlayRecord record;
    std::vector<sim::GameEvent> events;
    std::vector<std::string> lines;  // Brakken's own

    std::vector<const sim::GameEvent*> of_kind(const std::string& kind) const {
        std::vector<const sim::GameEvent*> out;
        for (const auto& e : events)
            if (e.kind == kind) out.push_back(&e);
        return out;
    }
    // Brakken's lines that start with `tag` after its first line that starts with `after`.
    std::vector<std::string> lines_after(const std::string& after, const std::string& tag) const {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(after); });
        std::vector<std::string> out;
        if (it == lines.end()) return out;
        for (++it; it != lines.end(); ++it)
            if (it->starts_with(tag)) out.push_back(*it);
        return out;
    }
};

struct Scenarios : ::testing::Test {
    fs::path was = fs::current_path();
    fs::path dir = fs::temp_directory_path() / ("brakken_scenarios_" + std::to_string(test_support::process_id()));

    // The run log lands in the working folder: a scratch one.
    void SetUp() override {
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(was);
        fs::remove_all(dir);
    }

    static Played play(const std::string& name) {
        const Scenario* s = scenario_named(name);
        EXPECT_NE(s, nullptr) << name;
        Played p;
        test_support::CaptureStdout out;
        // The run log tees to the console it is told of: this test's capture, not a capture an
        // earlier test has already let go.
        core::set_console_streams(std::cout.rdbuf(), std::cerr.rdbuf());
        PlayWatch watch;
        watch.on_event = [&p](const sim::GameEvent& e) { p.events.push_back(e); };
        p.record = play_one(scenario_config(*s, 1), watch);
        p.lines = out.lines();
        EXPECT_TRUE(p.record.run_started);
        return p;
    }
};

TEST_F(Scenarios, ABossChestAfterTenEvolvesTheMaxedWeaponAndBrakkenReadsTheEvolvedOne) {
    const Played p = play("evolution");
    const auto evolutions = p.of_kind("evolution");
    ASSERT_EQ(evolutions.size(), 1u);
    EXPECT_EQ(evolutions[0]->field("from"), "마늘");
    EXPECT_EQ(evolutions[0]->field("to"), "영혼포식자");
    EXPECT_GE(evolutions[0]->run_time, 600.0);
    ASSERT_EQ(p.of_kind("chest").size(), 1u);
    EXPECT_EQ(p.of_kind("chest")[0]->field("boss"), "yes");
    // The first read after the chest has the evolved weapon in the Garlic's place.
    const auto beliefs = p.lines_after("  [상자개봉#1]", "  [보유] ");
    ASSERT_FALSE(beliefs.empty()) << ::testing::PrintToString(p.lines);
    EXPECT_NE(beliefs[0].find("영혼포식자(1)"), std::string::npos) << beliefs[0];
    EXPECT_EQ(beliefs[0].find("마늘("), std::string::npos) << beliefs[0];
}

TEST_F(Scenarios, WithTheWeaponSlotsFullNoNewWeaponIsOfferedAndBrakkenTakesUpgrades) {
    const Played p = play("full-slots");
    const Scenario& s = *scenario_named("full-slots");
    std::set<std::string> held;
    for (const auto& [item, level] : s.items) held.insert(item);
    const auto offers = p.of_kind("levelup");
    ASSERT_EQ(offers.size(), static_cast<std::size_t>(s.levelups));
    for (const auto* e : offers) {
        std::string options = e->field("options") + ",";
        for (std::size_t at = 0, comma; (comma = options.find(',', at)) != std::string::npos; at = comma + 1) {
            const std::string item = options.substr(at, comma - at);
            EXPECT_TRUE(held.count(item) || sim::item_info(item).cls == sim::ItemClass::Passive) << item;
        }
    }
    for (const auto* e : p.of_kind("pick")) EXPECT_EQ(e->field("new"), "no") << e->field("item");
    // Brakken's belief before the level-ups holds the six weapons.
    const auto beliefs = p.lines_after("[로그]", "  [보유] ");
    ASSERT_FALSE(beliefs.empty());
    EXPECT_TRUE(beliefs[0].starts_with("  [보유] 10개: 마늘(8), 마법지팡이(8), 성경(6), 단검(5), 도끼(4), 십자가(3),")) << beliefs[0];
}

TEST_F(Scenarios, WithEverythingAtItsMaximumOnlyFoodAndGoldAreOfferedAndBrakkenNamesBoth) {
    const Played p = play("all-max");
    const auto offers = p.of_kind("levelup");
    ASSERT_EQ(offers.size(), 2u);
    for (const auto* e : offers) EXPECT_EQ(e->field("options"), "치킨,큰금화주머니");
    const auto answers = p.lines_after("[로그]", "  [레벨업#");
    ASSERT_EQ(answers.size(), 2u);
    for (const std::string& l : answers) EXPECT_NE(l.find("['치킨', '큰금화주머니'] -> "), std::string::npos) << l;
}

TEST_F(Scenarios, TheReaperEndsTheRunAtThirtyMinutesAndBrakkenLeavesTheStage) {
    const Played p = play("reaper");
    ASSERT_EQ(p.of_kind("reaper").size(), 1u);
    EXPECT_GE(p.of_kind("reaper")[0]->run_time, 1800.0);
    ASSERT_EQ(p.of_kind("death").size(), 1u);
    EXPECT_EQ(p.of_kind("death")[0]->field("by"), "reaper");
    EXPECT_TRUE(p.record.met_reaper);
    EXPECT_TRUE(p.record.cleared);
    EXPECT_NE(std::find(p.lines.begin(), p.lines.end(), "  [클리어] 스테이지 완료 - Space로 나가기"), p.lines.end());
}

}  // namespace
}  // namespace brakken::play
