// The pieces the agent owns, each on its own: no frames, no platform, no simulated world.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "agent/direction_priority.hpp"
#include "agent/hp_belief.hpp"
#include "agent/inventory_belief.hpp"
#include "agent/manual_override.hpp"
#include "agent/progress_escape.hpp"
#include "agent/run_session.hpp"
#include "agent/run_tally.hpp"
#include "agent/targets.hpp"
#include "support/capture_stdout.hpp"

using namespace brakken;
using agent::DirectionVotes;
using agent::steered_direction;
using steering::Dir;
using test_support::CaptureStdout;

// The votes are cleared one by one in order of rank, and nothing is put back, so each step shows
// the highest source still present.
TEST(DirectionPriority, EachSourceWinsOverEveryOneAfterIt) {
    // Every source present; the first is taken away one at a time.
    DirectionVotes v{.human = true,
                     .escape = Dir::UpLeft,
                     .stuck = Dir::DownLeft,
                     .wall = Dir::Down,
                     .detour = steering::Vec2{-1, 0},
                     .chest = steering::Vec2{0, -1},
                     .map_item = steering::Vec2{1, 0},
                     .wanted = Dir::DownRight};
    // A human at the keys means no steered direction at all, although every other source has a
    // vote.
    EXPECT_EQ(steered_direction(v), std::nullopt);
    // Each entry pairs the vote to clear with the direction expected afterwards. The lambdas
    // change v itself, so the order of the entries matters. Vectors count y downwards: the chest's
    // {0, -1} comes out as Up.
    const std::vector<std::pair<std::function<void()>, Dir>> steps = {
        {[&] { v.human = false; }, Dir::UpLeft},  {[&] { v.escape.reset(); }, Dir::DownLeft},
        {[&] { v.stuck.reset(); }, Dir::Down},    {[&] { v.wall.reset(); }, Dir::Left},
        {[&] { v.detour.reset(); }, Dir::Up},     {[&] { v.chest.reset(); }, Dir::Right},
        {[&] { v.map_item.reset(); }, Dir::DownRight},
    };
    for (const auto& [take_away, expected] : steps) {
        take_away();
        EXPECT_EQ(steered_direction(v), expected);
    }
    v.wanted.reset();
    EXPECT_EQ(steered_direction(v), std::nullopt);
}

TEST(DirectionPriority, APresentTargetDecidesEvenWithoutADirection) {
    // A bearing of no length names no direction; the wanted vector does not stand in for it.
    DirectionVotes v;
    v.chest = steering::Vec2{0, 0};
    v.wanted = Dir::Left;
    EXPECT_EQ(steered_direction(v), std::nullopt);
}

TEST(HpBelief, ASuddenFullBarAfterLowHpMustRepeatThreeTimes) {
    CaptureStdout output;
    agent::HpBelief hp;
    // The drop to 0.45 makes the next full readings doubtful: the first two 1.0 leave the belief
    // at 0.45 and the third is accepted.
    const std::vector<double> raw = {0.6, 0.45, 1.0, 1.0, 1.0, 0.9, 0.85, 1.0};
    std::vector<double> believed;
    for (const double r : raw) {
        // read gives the value to believe and settle stores it; last then reports what was stored.
        const double b = hp.read(r);
        hp.settle(b);
        believed.push_back(hp.last());
    }
    // 0.9 and 0.85 are not below the distrust line: the full reading after them counts at once.
    EXPECT_EQ(believed, (std::vector<double>{0.6, 0.45, 0.45, 0.45, 1.0, 0.9, 0.85, 1.0}));
    // One line per change of mode: the two doubted readings print nothing, and neither do the
    // later dips to 0.9 and 0.85.
    EXPECT_EQ(output.lines(), (std::vector<std::string>{"  [위험] 체력 45% - 회피 우선 모드로 전환",
                                                        "  [회복] 체력 100% - 평소 모드로 복귀"}));
}

TEST(ManualOverride, TakesOverOnceAndHandsBackOnEveryWayOut) {
    CaptureStdout output;
    const steering::SteeringDiagnostics info{};
    struct Case {
        const char* name;
        std::set<std::string> keys;  // held at the last tick
        double at;                   // the last tick's time
        double hp;
        bool active;
    };
    // Every case shares the same opening, with keys first held at 0.0 and last seen at 0.5. Hence
    // 0.79 is 0.29 s after the last key and still within the grace, while 0.81 is 0.31 s after it
    // and outside. The limit on holding counts from the start: 30.0 is allowed, 60.5 is past sixty
    // seconds.
    const std::vector<Case> cases = {
        {"a human at the keys", {"up"}, 30.0, 1.0, true},
        {"the grace running", {}, 0.79, 1.0, true},
        {"the grace over", {}, 0.81, 1.0, false},
        {"held too long", {"up"}, 60.5, 1.0, false},
        {"low hp", {"up"}, 0.6, 0.4, false},
    };
    for (const Case& c : cases) {
        agent::ManualOverride manual;
        int let_go = 0;
        const auto release = [&] { ++let_go; };
        // Without keys nothing is taken over, and release is not called.
        EXPECT_FALSE(manual.update({}, 0.0, 1.0, Dir::Up, info, release)) << c.name;
        EXPECT_TRUE(manual.update({"up"}, 0.0, 1.0, Dir::Up, info, release)) << c.name;
        // A changed set of keys continues the same takeover; it only adds an entry to the history
        // checked below.
        EXPECT_TRUE(manual.update({"left", "up"}, 0.5, 1.0, Dir::Up, info, release)) << c.name;
        EXPECT_EQ(manual.update(c.keys, c.at, c.hp, Dir::Up, info, release), c.active) << c.name;
        EXPECT_EQ(manual.active(), c.active) << c.name;
        EXPECT_EQ(let_go, 1) << c.name;  // once, when the human took over
    }
    // All five cases print into this one buffer, so each search finds the line of the case that
    // ended that way.
    const std::string out = output.out();
    EXPECT_NE(out.find("  [사람조작] 시작 - 자동조작 일시중단 (위협합=0.0 젬합=0.0, 자동이었다면=up)\n"), std::string::npos);
    // The 0.81 s are shown rounded to 0.8, and the keys of one entry appear in the set's sorted
    // order.
    EXPECT_NE(out.find("  [사람조작] 종료(0.8초, 방향이력: up -> left+up) - 자동조작 재개"), std::string::npos) << out;
    EXPECT_NE(out.find("  [경고] 수동조작이 60초 넘게 안 풀림"), std::string::npos);
    EXPECT_NE(out.find("  [경고] 수동조작 중 체력 위험(40%) - 생존 우선, 자동조작 복귀"), std::string::npos);
}

TEST(ProgressEscape, AStuckWindowStartsEscapesThatGrowAndAWallEndsThem) {
    CaptureStdout output;
    agent::ProgressEscape progress;
    // Left and right in turn: fifty ticks, no net progress.
    std::optional<std::string> verdict;
    // The check at the head of the loop covers the first 49 answers; only the fiftieth may be a
    // verdict. Right and Left come 25 times each and cancel out.
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(verdict);
        verdict = progress.count(i % 2 ? Dir::Left : Dir::Right);
    }
    // An assertion that ends the test, because the verdict is dereferenced below.
    ASSERT_EQ(verdict, "50틱 동안 순이동 0.0(거의 제자리)");
    EXPECT_EQ(progress.window.ticks, 0);  // the window starts afresh

    // The first escape lasts 2 s from 10.0, and its end is exclusive: 11.9 still escapes, 12.0
    // does not.
    progress.start(*verdict, Dir::Down, 10.0);
    EXPECT_EQ(progress.escaping(11.9), Dir::Down);
    EXPECT_FALSE(progress.escaping(12.0));
    progress.start(*verdict, Dir::Up, 20.0);  // the second in a row lasts a second longer
    EXPECT_EQ(progress.escaping(22.9), Dir::Up);
    progress.on_blocked(Dir::Left, 21.0);  // another direction's wall changes nothing
    EXPECT_EQ(progress.escaping(21.0), Dir::Up);
    // The wall in the escape's own direction ends it at 21.0, ahead of its time at 23.0, but the
    // streak stays at 2.
    progress.on_blocked(Dir::Up, 21.0);
    EXPECT_FALSE(progress.escaping(21.0));
    EXPECT_EQ(progress.streak(), 2);
    // Each pursuit takes one off the streak: 2, 1, 0, and the third has nothing left to take.
    progress.note_pursuit();
    progress.note_pursuit();
    progress.note_pursuit();
    EXPECT_EQ(progress.streak(), 0);  // never below nothing
    EXPECT_EQ(output.lines(), (std::vector<std::string>{"  [이탈] 50틱 동안 순이동 0.0(거의 제자리) - down 방향 2초간 강제 이탈",
                                                        "  [이탈] 50틱 동안 순이동 0.0(거의 제자리) - up 방향 3초간 강제 이탈"}));

    // Ticks without a direction do not count; steady steering is progress.
    agent::ProgressEscape steady;
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(steady.count(std::nullopt));
    // The fiftieth step fills a window as above, but fifty steps the same way do not cancel out,
    // so no verdict comes.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(steady.count(Dir::DownLeft));
}

TEST(Targets, OneUpdatePerTargetAndTheBearingTakesDetourThenChestThenMapItem) {
    agent::Targets t;
    EXPECT_FALSE(t.bearing());
    t.aim_map_item({1, 0}, "빈책 거리200", 10.0);
    EXPECT_EQ(t.bearing(), (steering::Vec2{1, 0}));
    // True marks a chest not known before; from here it outranks the map item.
    EXPECT_TRUE(t.sight_chest({0, -1}, 299.6, 10.0));
    EXPECT_FALSE(t.sight_chest({0, 1}, 150, 20.0));  // seen again: not new, but the newest place
    EXPECT_EQ(t.goal_info(), "거리150");
    EXPECT_EQ(t.bearing(), (steering::Vec2{0, 1}));
    t.aim_detour({-1, 0}, "돌가면 거리50");
    EXPECT_EQ(t.bearing(), (steering::Vec2{-1, 0}));

    // Sixty seconds unconfirmed are not yet stale.
    EXPECT_FALSE(t.chest_stale(80.0));
    // Counted from the latest sighting at 20.0, not the first at 10.0: 80.0 is exactly sixty
    // seconds and still fresh. The map item was aimed at 10.0, so its limit is 70.0.
    EXPECT_TRUE(t.chest_stale(80.1));
    EXPECT_FALSE(t.map_item_stale(70.0));
    EXPECT_TRUE(t.map_item_stale(70.1));

    t.forget_chest_direction();  // a revive: the text stays for the record
    EXPECT_FALSE(t.goal());
    EXPECT_EQ(t.goal_info(), "거리150");
    // Without a direction there is no chest left to go stale, however late it is asked.
    EXPECT_FALSE(t.chest_stale(1000.0));
    t.drop_detour();
    // The chest's direction is already gone, so the bearing falls through to the map item.
    EXPECT_EQ(t.bearing(), (steering::Vec2{1, 0}));
    // Unlike forgetting the chest's direction, this clears the text as well.
    t.drop_map_item();
    EXPECT_FALSE(t.bearing());
    EXPECT_EQ(t.map_item_info(), "");
}

TEST(InventoryBelief, PicksMoveTheBeliefUntilTheNextRead) {
    agent::InventoryBelief belief;
    items::InventoryItem unknown, whip;
    unknown.level = 2;
    whip.name = "채찍";
    whip.level = 4;
    whip.col = 1;
    belief.items = {unknown, whip};
    // Two picks of a held item raise it from level 4 to 6.
    belief.note_pick(std::string("채찍"));
    belief.note_pick(std::string("채찍"));
    belief.note_pick(std::nullopt);  // an unnamed pick is not the unnamed held item
    // A name not yet held is appended at level 1, with 9 for both shelf and column and no score.
    belief.note_pick(std::string("날개"));
    ASSERT_EQ(belief.items.size(), 3u);
    EXPECT_EQ(belief.items[0].level, 2);
    EXPECT_EQ(belief.items[1].level, 6);
    EXPECT_EQ(belief.items[2].name, "날개");
    EXPECT_EQ(belief.items[2].level, 1);
    EXPECT_EQ(belief.items[2].shelf, 9);
    EXPECT_EQ(belief.items[2].col, 9);
    EXPECT_FALSE(belief.items[2].score.has_value());
    EXPECT_TRUE(belief.holds("날개"));
    EXPECT_FALSE(belief.holds("도끼"));
}

TEST(InventoryBelief, TheNextReadFallsDueOnlyAfterTheRefreshTime) {
    agent::InventoryBelief belief;
    belief.last_refresh = 100.0;
    // The bound is exclusive: exactly at the refresh time no read is due yet.
    EXPECT_FALSE(belief.refresh_due(100.0 + agent::INVENTORY_REFRESH));
    EXPECT_TRUE(belief.refresh_due(100.0 + agent::INVENTORY_REFRESH + 0.01));
}

TEST(RunTally, DirectionsAreSpreadMostUsedFirstAndTiesInOrderOfFirstUse) {
    agent::RunTally tally;
    tally.popups = 2;
    for (const Dir d : {Dir::Up, Dir::Left, Dir::Left, Dir::Down, Dir::Up, Dir::Right, Dir::Left}) tally.count_direction(d);
    // Down and right are tied at one each; down was used first and so comes first.
    EXPECT_EQ(tally.direction_spread(), "left 3, up 2, down 1, right 1");
    tally.ticks = 7;
    tally.begin(50.0);  // a new clock; the screens counted so far stay
    EXPECT_EQ(tally.start, 50.0);
    EXPECT_EQ(tally.ticks, 0);
    EXPECT_TRUE(tally.dir_counts.empty());
    EXPECT_EQ(tally.popups, 2);
    EXPECT_EQ(tally.direction_spread(), "");
}

TEST(RunSession, SignalsAreNeverMissingAndTheDurationBoundsTheTicks) {
    agent::RunSession alone;
    EXPECT_FALSE(alone.run_signals.stop_requested());
    EXPECT_FALSE(alone.run_signals.paused());
    EXPECT_TRUE(alone.time_left(1e9));  // no duration: the run ends by itself

    core::Event stop, pause;
    agent::RunSession given{.duration = 2.0, .run_signals = core::RunSignals(stop, pause)};
    // Copied before either event is set: the copy sees both later changes, so it shares the events
    // instead of keeping a snapshot.
    const agent::RunSession copy = given;
    pause.set();
    EXPECT_TRUE(copy.run_signals.paused());
    EXPECT_FALSE(copy.run_signals.stop_requested());
    stop.set();
    EXPECT_TRUE(copy.run_signals.stop_requested());
    // The stop request set above does not enter into time_left; only the duration does, and 2.0
    // itself is already too late.
    EXPECT_TRUE(given.time_left(1.99));
    EXPECT_FALSE(given.time_left(2.0));
}
