// Pop-ups and the ends of a run: level-up options and clicks, chests and evolutions, in-run
// arcana, revive, the final game over and the stage's completion.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "sim/game_autoplay.hpp"
#include "sim/game_driver.hpp"
#include "sim/items.hpp"

namespace brakken::sim_test {
namespace {

using sim::Screen;

std::vector<std::string> held_names(const sim::State& s) {
    std::vector<std::string> out;
    for (const auto& h : s.weapons) out.push_back(h.name);
    for (const auto& h : s.passives) out.push_back(h.name);
    return out;
}

bool holds(const sim::State& s, const std::string& name) {
    const auto names = held_names(s);
    return std::find(names.begin(), names.end(), name) != names.end();
}

Driver levelled(std::uint64_t seed) {
    Driver d(quiet_run(seed));
    d.game.set_spawning(false);
    d.game.add_experience(5);
    d.wait(0.3);
    return d;
}

TEST(GamePopups, APlainClickOnAnOptionBoxTakesIt) {
    for (int box = 0; box < 3; ++box) {
        Driver d = levelled(static_cast<std::uint64_t>(20 + box));
        ASSERT_EQ(d.screen(), Screen::LevelUp);
        const auto options = d.game.state().levelup.options;
        ASSERT_GE(options.size(), 3u);
        ASSERT_LE(options.size(), 4u);
        const int y = std::array<int, 4>{285, 416, 547, 677}[static_cast<std::size_t>(box)];
        d.game.mouse_move(799, y);
        d.wait(0.05);
        d.game.mouse_down();
        d.game.mouse_up();  // no hold: option boxes take it
        d.wait(0.3);
        EXPECT_EQ(d.screen(), Screen::Running);
        const auto picks = d.events("pick");
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(picks[0].field("item"), options[static_cast<std::size_t>(box)].item);
        EXPECT_TRUE(holds(d.game.state(), options[static_cast<std::size_t>(box)].item));
    }
}

int level_of(const sim::State& s, const std::string& name) {
    for (const auto& h : s.weapons) {
        if (h.name == name) return h.level;
    }
    for (const auto& h : s.passives) {
        if (h.name == name) return h.level;
    }
    return 0;
}

void take_top_option(Driver& d) {
    d.game.mouse_move(799, 285);
    d.game.mouse_down();
    d.game.mouse_up();
    d.wait(0.3);
}

TEST(GamePopups, OptionsComeOnlyFromWhatTheCharacterMayStillTake) {
    Driver d(quiet_run(3));  // starts with 채찍
    d.game.set_spawning(false);
    // Six weapons, only the whip below its maximum; six passives, all at theirs.
    for (const char* w : {"마법지팡이", "단검", "도끼", "십자가", "성경"}) d.game.give_item(w, 8);
    d.game.give_item("채찍", 5);
    for (const char* p : {"빈책", "팔보호대", "촛대", "클로버", "시금치", "날개"}) d.game.give_item(p, 5);
    d.game.add_experience(5000);  // many level-ups in a row
    for (int level = 6; level <= 8; ++level) {
        d.wait(0.3);
        ASSERT_EQ(d.screen(), Screen::LevelUp);
        const auto options = d.game.state().levelup.options;
        ASSERT_EQ(options.size(), 1u) << "only the whip can still grow";
        EXPECT_EQ(options[0].item, "채찍");
        EXPECT_FALSE(options[0].is_new);
        EXPECT_EQ(options[0].level, level);
        take_top_option(d);
        EXPECT_EQ(level_of(d.game.state(), "채찍"), level);
    }
    // With everything at its maximum only food and gold are offered, in the olive boxes the
    // player's icon templates were cut from.
    ASSERT_EQ(d.screen(), Screen::LevelUp);
    std::set<std::string> offered;
    for (const auto& o : d.game.state().levelup.options) {
        offered.insert(o.item);
        EXPECT_EQ(o.kind, sim::OptionKind::Always) << o.item;
    }
    EXPECT_EQ(offered, (std::set<std::string>{"치킨", "큰금화주머니"}));
}

TEST(GamePopups, EvoMarksTheOptionThatCompletesARecipe) {
    // Five weapons at their maximum with their passives held, the whip at level 1 and one free
    // passive slot: only 검은심장, the whip's partner, completes a recipe.
    bool seen = false;
    for (std::uint64_t seed = 1; seed <= 40 && !seen; ++seed) {
        Driver d(quiet_run(seed));
        d.game.set_spawning(false);
        for (const char* w : {"단검", "도끼", "십자가", "불의지팡이", "검은드릴"}) d.game.give_item(w, 8);
        for (const char* p : {"팔보호대", "촛대", "클로버", "시금치", "날개"}) d.game.give_item(p, 5);
        d.game.add_experience(5);
        d.wait(0.3);
        ASSERT_EQ(d.screen(), Screen::LevelUp);
        for (const auto& o : d.game.state().levelup.options) {
            EXPECT_EQ(o.evo, o.item == "검은심장") << o.item;
            seen = seen || o.item == "검은심장";
        }
    }
    EXPECT_TRUE(seen);
}

// Opens a chest dropped beside the character with the keys given, spaced by `gap` seconds;
// returns the seconds from the first key until the summary shows.
double open_chest(Driver& d, const std::vector<std::string>& keys, double gap, bool boss = true) {
    d.game.drop_chest({40, 0}, boss);
    d.hold({"right"}, 0.4);
    EXPECT_EQ(d.screen(), Screen::Treasure);
    EXPECT_FALSE(d.game.state().treasure.opened);
    double t = 0;
    std::optional<double> summary;
    for (const auto& k : keys) {
        d.game.key_down(k);
        d.game.key_up(k);
        if (!summary && !d.game.state().treasure.items.empty()) summary = t;
        for (int i = 0; i < static_cast<int>(gap / 0.05); ++i) {
            d.wait(0.05);
            t += 0.05;
            if (!summary && d.screen() == Screen::Treasure && !d.game.state().treasure.items.empty()) summary = t;
        }
    }
    while (!summary && d.screen() == Screen::Treasure && t < 30) {
        d.wait(0.05);
        t += 0.05;
        if (!d.game.state().treasure.items.empty()) summary = t;
    }
    return summary.value_or(-1);
}

TEST(GamePopups, TreasureSpaceEscapesSpaceIsQuickAndEscapeFirstIsSlow) {
    Driver fast(quiet_run(6));
    fast.game.set_spawning(false);
    const double quick = open_chest(fast, {"space", "escape", "escape", "escape", "escape", "space"}, 0.5);
    EXPECT_GT(quick, 0);
    EXPECT_LT(quick, 1.1);
    EXPECT_EQ(fast.screen(), Screen::Running) << "the last Space closes the summary";
    EXPECT_EQ(fast.events("chest").size(), 1u);

    Driver slow(quiet_run(6));
    slow.game.set_spawning(false);
    const double late = open_chest(slow, {"escape", "escape", "escape", "escape", "space"}, 0.5);
    EXPECT_GT(late, 5.0);
    EXPECT_EQ(slow.screen(), Screen::Treasure) << "the summary still waits for its Space";
    slow.press("space");
    EXPECT_EQ(slow.screen(), Screen::Running);
}

TEST(GamePopups, AChestEvolvesAWeaponAtItsMaximumWithItsPassiveHeld) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> held;
        const char* evolved;  // nullptr: no evolution
        const char* gone;
    };
    const std::vector<Case> cases{
        {"whip and hollow heart", {{"채찍", 8}, {"검은심장", 1}}, "피눈물", "채찍"},
        {"whip one level short", {{"채찍", 7}, {"검은심장", 1}}, nullptr, nullptr},
        {"whip without its passive", {{"채찍", 8}}, nullptr, nullptr},
        {"clock lancet, rings at their maximum", {{"시곗바늘", 7}, {"은반지", 5}, {"금반지", 5}}, "무한회랑", "시곗바늘"},
        {"clock lancet, one ring short of its maximum", {{"시곗바늘", 7}, {"은반지", 5}, {"금반지", 4}}, nullptr, nullptr},
        {"union of the two birds", {{"하얀비둘기", 8}, {"검은비둘기", 8}}, "파괴자", "검은비둘기"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d({.seed = 9, .start_running = true, .character = 3, .stage = 1});  // starts with 단검
        d.game.set_spawning(false);
        d.game.set_run_seconds(600);
        for (const auto& [name, level] : c.held) d.game.give_item(name, level);
        open_chest(d, {"space", "escape", "space"}, 0.5);
        ASSERT_EQ(d.screen(), Screen::Running);
        const sim::State& s = d.game.state();
        if (c.evolved) {
            EXPECT_TRUE(holds(s, c.evolved));
            EXPECT_FALSE(holds(s, c.gone));
            ASSERT_EQ(d.events("evolution").size(), 1u);
            EXPECT_EQ(d.events("evolution")[0].field("to"), c.evolved);
        } else {
            EXPECT_TRUE(d.events("evolution").empty());
            EXPECT_FALSE(d.events("chest")[0].field("items").empty()) << "a chest without an evolution levels items up";
        }
    }
}

TEST(GamePopups, OnlyABossChestOpenedFromTenMinutesEvolves) {
    struct Case {
        const char* name;
        double minute;
        bool boss;
        bool evolves;
    };
    for (const Case& c : {Case{"a boss's chest at 10:00", 10.0, true, true}, Case{"a boss's chest at 9:59", 9.99, true, false},
                          Case{"another chest at 12:00", 12.0, false, false}}) {
        SCOPED_TRACE(c.name);
        Driver d({.seed = 9, .start_running = true, .character = 0, .stage = 0});
        d.game.set_spawning(false);
        d.game.set_run_seconds(c.minute * 60);
        d.game.give_item("채찍", 8);
        d.game.give_item("검은심장", 1);
        open_chest(d, {"space", "escape", "space"}, 0.5, c.boss);
        EXPECT_EQ(d.events("evolution").size(), c.evolves ? 1u : 0u);
        ASSERT_EQ(d.events("chest").size(), 1u);
        EXPECT_EQ(d.events("chest")[0].field("boss"), c.boss ? "yes" : "no");
        EXPECT_EQ(d.game.status().evolutions, c.evolves ? 1 : 0);
    }
}

TEST(GamePopups, TheWaveTablesBossesComeAtTheirMinutesAndOnlyTheChestBearersDropChests) {
    // The Inlaid Library's table: Giant Mummies at 3:00 and 5:00 carry nothing; from 10:00 on
    // the bosses carry the chests that evolve.
    sim::Game game({.seed = 11, .start_running = true, .character = 0, .stage = 0});
    game.set_focus(true);
    game.set_invulnerable(1e9);
    for (const char* w : {"채찍", "마늘", "마법지팡이", "불의지팡이", "번개반지", "성경"}) game.give_item(w, 8);
    game.set_run_seconds(179);
    sim::autoplay_run(game, sim::Walk::Circles, 190);
    game.set_run_seconds(599);
    sim::autoplay_run(game, sim::Walk::Circles, 650);
    std::vector<sim::GameEvent> bosses;
    for (const auto& e : game.events()) {
        if (e.kind == "boss") bosses.push_back(e);
    }
    ASSERT_EQ(bosses.size(), 2u);
    EXPECT_EQ(bosses[0].field("enemy"), "giant_mummy");
    EXPECT_EQ(bosses[0].field("chest"), "no");
    EXPECT_NEAR(bosses[0].run_time, 180.0, 0.1);
    EXPECT_EQ(bosses[1].field("enemy"), "colossal_lionhead");
    EXPECT_EQ(bosses[1].field("chest"), "yes");
    EXPECT_NEAR(bosses[1].run_time, 600.0, 0.1);
    bool boss_chest = false;
    for (const auto& e : game.events()) boss_chest = boss_chest || (e.kind == "chest" && e.field("boss") == "yes");
    EXPECT_TRUE(boss_chest || !game.state().world.chests.empty()) << "the lionhead's chest, opened or lying there";
}

TEST(GamePopups, InRunArcanaShowsTheCardsWeaponsAndTakesTheAcquiredCard) {
    Driver d(quiet_run(12));
    d.game.set_spawning(false);
    d.game.drop_arcana_chest({40, 0});
    d.hold({"right"}, 0.4);
    ASSERT_EQ(d.screen(), Screen::InRunArcana);
    d.click({797, 570});
    EXPECT_EQ(d.screen(), Screen::InRunArcana) << "nothing to acquire before a card is chosen";
    d.click({712, 375}, 0.15, 0.35);
    ASSERT_EQ(d.game.state().arcana.selected, 1);
    EXPECT_FALSE(d.game.state().arcana.affected.empty());
    const int card = d.game.state().arcana.cards[1];
    d.click({797, 570}, 0.15, 0.9);
    EXPECT_EQ(d.screen(), Screen::Running);
    ASSERT_EQ(d.events("arcana").size(), 1u);
    EXPECT_EQ(d.events("arcana")[0].field("card"), std::to_string(card + 1));
}

TEST(GamePopups, RevivesThenTheFinalGameOverThenResultsAndTitleBySpace) {
    for (int revives : {0, 1, 2}) {
        SCOPED_TRACE(revives);
        Driver d({.seed = 13, .revives = revives, .start_running = true});
        d.game.set_spawning(false);
        for (int death = 0; death < revives; ++death) {
            d.game.set_hp(0.0);
            d.wait(0.1);
            ASSERT_EQ(d.screen(), Screen::Revive);
            d.press("space", 1.0);
            ASSERT_EQ(d.screen(), Screen::Running);
            EXPECT_EQ(d.game.status().hp, 0.5 * d.game.status().max_hp) << "a revival brings back half the max health";
        }
        d.game.set_hp(0.0);
        d.wait(0.1);
        ASSERT_EQ(d.screen(), Screen::GameOver);
        EXPECT_EQ(d.game.status().end_cause, "game_over");
        d.press("space", 1.2);
        EXPECT_EQ(d.screen(), Screen::Results);
        d.press("space", 1.5);
        EXPECT_EQ(d.screen(), Screen::Title);
        EXPECT_EQ(d.events("revive").size(), static_cast<std::size_t>(revives));
        EXPECT_EQ(d.events("death").size(), static_cast<std::size_t>(revives + 1));
        ASSERT_EQ(d.events("run_end").size(), 1u);
        const sim::GameEvent end = d.events("run_end")[0];
        EXPECT_EQ(end.field("cause"), "game_over");
        EXPECT_FALSE(end.field("seconds").empty());
        EXPECT_GT(end.run_time, 0.0);
    }
}

TEST(GamePopups, AtTheStagesEndTheReaperComesAndItsBlowCompletesTheStage) {
    for (int revives : {0, 1}) {
        SCOPED_TRACE(revives);
        Driver d({.seed = 14, .stage_seconds = 20, .revives = revives, .start_running = true});
        d.game.set_spawning(false);
        d.wait(19.5);
        EXPECT_EQ(d.screen(), Screen::Running);
        EXPECT_TRUE(d.events("reaper").empty());
        d.wait(1.0);
        ASSERT_EQ(d.events("reaper").size(), 1u) << "the stage's time is up";
        for (int i = 0; i < 100 && d.screen() == Screen::Running; ++i) d.wait(0.1);
        if (revives > 0) {
            // A revive is spent on it like on any death; it comes again.
            ASSERT_EQ(d.screen(), Screen::Revive);
            d.press("space", 1.0);
            for (int i = 0; i < 100 && d.screen() == Screen::Running; ++i) d.wait(0.1);
        }
        ASSERT_EQ(d.screen(), Screen::StageCleared);
        EXPECT_EQ(d.events("death").back().field("by"), "reaper");
        ASSERT_EQ(d.events("run_end").size(), 1u);
        EXPECT_EQ(d.events("run_end")[0].field("cause"), "cleared");
        EXPECT_EQ(d.game.status().end_cause, "cleared");
        d.press("space", 1.0);
        EXPECT_EQ(d.screen(), Screen::Results);
    }
}

}  // namespace
}  // namespace brakken::sim_test
