// The order of the screen tests of a tick, on pictures that two recognisers accept at once, and
// the frozen-screen comparison around its threshold. Whole runs on the fake desktop, whose
// frames the test makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "agent/agent.hpp"
#include "agent/scripted_game_fixture.hpp"
#include "recognition/popups.hpp"
#include "recognition/screens.hpp"
#include "sim/sim.hpp"

using namespace brakken;
using agent::Agent;
using agent::RunEnd;

namespace {

// The scripted game's desktop without the game: the test serves the frames.
struct ScreenOrder : test_support::ScriptedGameTest {
    agent::AgentSwitches no_reads{.use_pause_refresh = false};

    void SetUp() override {
        ScriptedGameTest::SetUp();
        game.reset();
    }
};

// What a run did about the screens it met.
std::set<std::string> reactions(const Agent& a) {
    std::set<std::string> r;
    if (a.tally.ended_reason == RunEnd::Menu) r.insert("menu");
    if (a.tally.ended_reason == RunEnd::Cleared) r.insert("cleared");
    if (a.tally.popups > 0) r.insert("levelup");
    if (a.tally.chests_opened > 0) r.insert("treasure");
    if (a.tally.arcanas > 0) r.insert("arcana");
    if (a.tally.deaths > 0) r.insert("revive");
    return r;
}

cv::Mat picture_of(sim::Screen screen) {
    sim::State s = sim::sample_quiet_state(screen, 5);
    if (screen == sim::Screen::LevelUp)
        s.levelup.options = {{.item = "채찍", .is_new = false, .level = 5}, {.item = "날개", .is_new = false, .level = 2}};
    return sim::render(s);
}

struct Screen {
    sim::Screen shown;
    cv::Rect mark;  // where the picture shows what its recogniser looks for
    std::function<bool(const RgbFrame&)> seen;
};

const std::map<std::string, Screen>& screens() {
    static const std::map<std::string, Screen> all = {
        {"menu", {sim::Screen::Results, cv::Rect(680, 45, 240, 90), recognition::is_menu_screen}},
        {"levelup", {sim::Screen::LevelUp, cv::Rect(), recognition::is_levelup_popup}},
        {"treasure", {sim::Screen::Treasure, cv::Rect(), recognition::is_treasure_popup}},
        {"arcana", {sim::Screen::InRunArcana, cv::Rect(690, 190, 340, 50), recognition::is_arcana_screen}},
        {"cleared", {sim::Screen::StageCleared, cv::Rect(600, 195, 400, 60), recognition::is_stage_cleared}},
        {"revive", {sim::Screen::Revive, cv::Rect(690, 760, 220, 36), recognition::is_revive_screen}},
    };
    return all;
}

// Blocks of 10 x 10 pixels changed by +step and -step in turn: in the 160 x 90 grey picture
// of the frozen-screen test, `blocks` pixels differ by `step`, half of them each way.
cv::Mat grey_with_blocks(int blocks, int step) {
    cv::Mat m(900, 1600, CV_8UC3, cv::Scalar::all(100));
    for (int k = 0; k < blocks; ++k) {
        const int v = 100 + (k % 2 == 0 ? step : -step);
        m(cv::Rect((k % 160) * 10, (k / 160) * 10, 10, 10)).setTo(cv::Scalar::all(v));
    }
    return m;
}

}  // namespace

// Every pair of screens that one picture can show together: the earlier test of the tick wins,
// so the later screen's answer never comes. (A level-up and a treasure pop-up exclude each
// other, and so do a treasure pop-up and the stage-cleared title, whose gold letters cross the
// first option box's border row; the arcana and stage-cleared titles share their place.)
TEST_F(ScreenOrder, TheEarlierScreenTestWinsOnAPictureOfTwo) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"menu", "levelup"},      {"menu", "treasure"},    {"menu", "arcana"},       {"menu", "cleared"},
        {"menu", "revive"},       {"levelup", "arcana"},   {"levelup", "cleared"},   {"levelup", "revive"},
        {"treasure", "arcana"},   {"treasure", "revive"},  {"arcana", "revive"},    {"cleared", "revive"},
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(first + " before " + second);
        const Screen& a = screens().at(first);
        const Screen& b = screens().at(second);
        // The marked part of one screen drawn over the whole of the other.
        const Screen& over = a.mark.empty() ? b : a;
        cv::Mat both = picture_of((a.mark.empty() ? a : b).shown);
        picture_of(over.shown)(over.mark).copyTo(both(over.mark));
        const RgbFrame rgb = to_rgb(BgrFrame(both));
        if (!a.seen(rgb) || !b.seen(rgb)) {
            ADD_FAILURE() << "the picture does not show both";
            continue;
        }

        fake.frame_source = [&](const platform::Region&) { return both; };
        Agent agent(fake, win, 1.0, {}, no_reads);
        agent.run();
        EXPECT_EQ(reactions(agent), std::set<std::string>{first});
    }
}

// The picture counts as still while the mean grey difference is below 0.5, in whole numbers
// (a difference of -1 is 1, not 255); 31 still comparisons in a row and a second look that
// finds nothing known end the run.
TEST_F(ScreenOrder, FrozenScreenThresholdIsAHalfGreyLevelEitherWay) {
    struct Case {
        int blocks, step;  // mean difference blocks x step / 14400
        bool still;
    };
    for (const Case c : {Case{0, 0, true}, Case{720, 1, true}, Case{7056, 1, true}, Case{7200, 1, false},
                         Case{7056, 10, false}}) {
        SCOPED_TRACE(testing::Message() << c.blocks << " x " << c.step);
        const cv::Mat a = grey_with_blocks(0, 0), b = grey_with_blocks(c.blocks, c.step);
        fake.frame_source = [&](const platform::Region&) { return fake.grabs % 2 == 0 ? a : b; };
        const int grabs_before = fake.grabs;
        Agent agent(fake, win, 4.0, {}, no_reads);
        agent.run();
        if (c.still) {
            EXPECT_EQ(agent.tally.ended_reason, RunEnd::NoReviveOrMenu);
            EXPECT_EQ(fake.grabs - grabs_before, 32 + 1);  // the first only stored, then the second look
        } else {
            EXPECT_FALSE(agent.tally.ended_reason.has_value());
        }
    }
}

// A pop-up between still pictures neither breaks their streak nor becomes the picture the next
// one is compared with.
TEST_F(ScreenOrder, APopUpLeavesTheStillStreakAsItWas) {
    const cv::Mat still = grey_with_blocks(0, 0);
    const cv::Mat popup = picture_of(sim::Screen::LevelUp);
    fake.frame_source = [&](const platform::Region&) { return fake.grabs == 32 ? popup : still; };
    Agent agent(fake, win, 6.0, {}, no_reads);
    agent.run();
    EXPECT_EQ(agent.tally.popups, 1);
    EXPECT_EQ(agent.tally.ended_reason, RunEnd::NoReviveOrMenu);
    EXPECT_EQ(fake.grabs, 31 + 1 + 1 + 1);  // 30 still comparisons, the pop-up, the 31st, the second look
}

// The final game-over screen needs five captures in a row: a pop-up after four of them starts
// the count again, like any other screen.
TEST_F(ScreenOrder, APopUpBetweenGameOverPicturesStartsTheirCountAgain) {
    const cv::Mat over = picture_of(sim::Screen::GameOver), popup = picture_of(sim::Screen::LevelUp);
    const cv::Mat still = grey_with_blocks(0, 0);
    fake.frame_source = [&](const platform::Region&) {
        const int n = fake.grabs;
        return n == 5 ? popup : n <= 9 ? over : still;
    };
    Agent agent(fake, win, 2.0, {}, no_reads);
    agent.run();
    EXPECT_EQ(agent.tally.popups, 1);
    EXPECT_FALSE(agent.tally.ended_reason.has_value());
}

// A game hung on a pop-up keeps the very same picture whatever is answered: after as many still
// pictures as a frozen battle needs, the run ends as a frozen game does, with no key held. A
// running picture between two pop-ups starts their count again.
TEST_F(ScreenOrder, AnAnsweredPopUpThatNeverChangesEndsTheRunAsAFrozenGame) {
    for (const std::string name : {"levelup", "treasure", "arcana"}) {
        SCOPED_TRACE(name);
        const cv::Mat popup = picture_of(screens().at(name).shown);
        fake.frame_source = [&](const platform::Region&) { return popup; };
        const std::size_t before = output.lines().size();
        Agent agent(fake, win, 600.0, {}, no_reads);
        agent.run();
        EXPECT_EQ(agent.tally.ended_reason, RunEnd::NoReviveOrMenu);
        // The first picture only stored, 31 still ones after it: the 32nd is not answered.
        EXPECT_EQ(agent.tally.popups + agent.tally.chests_opened + agent.tally.arcanas, 31);
        const auto lines = output.lines();
        EXPECT_NE(std::find(lines.begin() + static_cast<long>(before), lines.end(),
                            "  [종료] 화면이 멈춰 있음(부활 소진 후 게임오버 또는 메인메뉴로 판단) - 억지로 진행하지 않고 종료합니다"),
                  lines.end());
        EXPECT_TRUE(fake.keys_down.empty());
    }

    const cv::Mat popup = picture_of(sim::Screen::LevelUp);
    fake.frame_source = [&](const platform::Region&) {
        // 19 pop-ups, then a moment of the battle (never still against the last one).
        if (fake.grabs % 20 != 0) return popup;
        return fake.grabs % 40 == 0 ? grey_with_blocks(7200, 1) : grey_with_blocks(0, 0);
    };
    Agent agent(fake, win, 200.0, {}, no_reads);
    agent.run();
    EXPECT_FALSE(agent.tally.ended_reason.has_value());
    EXPECT_GT(agent.tally.popups, 100);
}
