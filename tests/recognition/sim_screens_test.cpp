// The recognisers on the simulator's pictures of every screen, plain and with its noise: each
// screen is recognised by its own test and by no other.

#include <gtest/gtest.h>

#include <set>

#include "core/frame.hpp"
#include "recognition/menu_templates.hpp"
#include "recognition/perceive.hpp"
#include "sim/sim.hpp"

using namespace brakken;
using namespace brakken::recognition;
namespace sim = brakken::sim;

namespace {

// Every yes-or-no screen test by the name brakken-inspect prints.
std::set<std::string> verdicts(const RgbFrame& img) {
    // Gathers the names of all tests that say yes, so an unwanted second answer shows up as well
    // as a missing one.
    std::set<std::string> yes;
    for (const ScreenTest& t : POPUP_TESTS)
        if (t.test(img)) yes.insert(std::string(t.name));
    for (const ScreenTest& t : SCREEN_TESTS)
        if (t.test(img)) yes.insert(std::string(t.name));
    return yes;
}

// Screens left through a menu carry "menu" beside their own name; popups, the in-run arcana and
// the revive offer do not. Running and Pause must set off no test at all. There is no default
// case, so compilers that warn about unhandled enumerators point here when a screen is added.
std::set<std::string> expected(sim::Screen screen) {
    switch (screen) {
        case sim::Screen::Title: return {"title", "menu"};
        case sim::Screen::CharacterSelect: return {"character_select", "menu"};
        case sim::Screen::StageSelect: return {"stage_select", "menu"};
        case sim::Screen::StartArcana: return {"start_arcana", "menu"};
        case sim::Screen::Running: return {};
        case sim::Screen::LevelUp: return {"levelup"};
        case sim::Screen::Treasure: return {"treasure"};
        case sim::Screen::InRunArcana: return {"arcana"};
        case sim::Screen::Pause: return {};
        case sim::Screen::Revive: return {"revive"};
        case sim::Screen::GameOver: return {"game_over_exit", "menu"};
        case sim::Screen::Results: return {"result", "menu"};
        case sim::Screen::StageCleared: return {"stage_cleared"};
    }
    return {};
}

// Makes a failure readable, such as {menu,title}. A set is walked in sorted order, so equal sets
// always give equal text.
std::string joined(const std::set<std::string>& s) {
    std::string out;
    for (const auto& v : s) out += (out.empty() ? "" : ",") + v;
    return "{" + out + "}";
}

RgbFrame rgb_of(const sim::State& s) { return to_rgb(sim::render_frame(s)); }

}  // namespace

TEST(SimScreens, EachScreenAnswersToItsOwnTestOnly) {
    for (sim::Screen screen : sim::all_screens()) {
        for (bool noisy : {false, true}) {
            for (std::uint64_t seed : {1u, 2u, 3u}) {
                sim::State s = sim::sample_state(screen, seed);
                // Noise is switched after sampling, so each screen and seed is checked both with
                // and without it.
                s.noise.enabled = noisy;
                const std::set<std::string> got = verdicts(rgb_of(s));
                EXPECT_EQ(joined(got), joined(expected(screen)))
                    << sim::screen_name(screen) << (noisy ? " with noise" : "") << ", seed " << seed;
            }
        }
    }
}

// The screen tests ask only whether a title reaches their threshold, and are spared the full
// match where it cannot: the answer must be what the full match says. On the running game,
// which most ticks see, every title is ruled out so.
TEST(SimScreens, TitlesRuledOutOnlyWhereTheyScoreBelowTheFloor) {
    for (sim::Screen screen : sim::all_screens()) {
        for (bool noisy : {false, true}) {
            for (std::uint64_t seed : {4u, 5u}) {
                sim::State s = sim::sample_state(screen, seed);
                s.noise.enabled = noisy;
                const RgbFrame img = rgb_of(s);
                for (const MenuSpot& spot : detail::MENU_SPOTS) {
                    SCOPED_TRACE(::testing::Message() << sim::screen_name(screen) << (noisy ? " with noise, " : ", ")
                                                      << "seed " << seed << ", " << spot.name);
                    // The stage-cleared title needs a lower floor: from 0.45 up its gold share can
                    // still decide, so its score must be known there. Below that the verdict is no
                    // in any case.
                    const double floor = spot.name == "title_stage_cleared" ? 0.45 : MENU_MATCH_THRESHOLD;
                    // The floor first: an exact answer on the same pixels would be remembered.
                    const std::optional<TitleScore> above = _menu_best_above(_to_array(img), spot.name, floor);
                    const std::optional<TitleScore> exact = _menu_best(_to_array(img), spot.name);
                    ASSERT_TRUE(exact);
                    // No answer is allowed only where the full match, too, stays below the floor.
                    if (!above) {
                        EXPECT_LT(exact->score, floor);
                        continue;
                    }
                    // An answer on the running game means that the full match was not spared, even
                    // if its score is right.
                    EXPECT_NE(screen, sim::Screen::Running) << "not ruled out, scoring " << exact->score;
                    // Compared exactly and not within a tolerance: once a title is not ruled out,
                    // score and patch must be those of the full match.
                    EXPECT_EQ(above->score, exact->score);
                    EXPECT_EQ(above->patch, exact->patch);
                }
            }
        }
    }
}

TEST(SimScreens, LevelUpPopupDetails) {
    struct Case {
        std::vector<sim::LevelUpOption> options;
        bool panel;
    };
    // The cases change the number of boxes, the place of the evolution marks and the resource
    // panel together, so a marker read from the wrong box or a panel taken for granted would show.
    const std::vector<Case> cases{
        {{{.item = "채찍"}, {.item = "마늘", .evo = true}, {.item = "빈책", .kind = sim::OptionKind::Always}}, true},
        {{{.item = "채찍", .evo = true}, {.item = "마늘"}, {.item = "빈책"}, {.item = "시금치", .evo = true}}, false},
        {{{.item = "마늘", .kind = sim::OptionKind::Always}}, true},
    };
    for (bool noisy : {false, true}) {
        for (const Case& c : cases) {
            sim::State s = sim::sample_state(sim::Screen::LevelUp, 4);
            s.levelup.options = c.options;
            s.levelup.resource_panel = c.panel;
            s.noise.enabled = noisy;
            const RgbFrame img = rgb_of(s);
            // This stops the test at once, because the checks by box index below mean nothing if
            // the boxes were not all found.
            ASSERT_EQ(count_option_boxes(img), static_cast<int>(c.options.size()));
            EXPECT_EQ(has_resource_buttons(img), c.panel);
            for (std::size_t i = 0; i < c.options.size(); ++i) {
                const int index = static_cast<int>(i);
                EXPECT_EQ(has_evo_marker(img, index), c.options[i].evo) << "box " << i;
                EXPECT_EQ(classify_option_kind(img, index), c.options[i].kind == sim::OptionKind::Always ? "always" : "normal")
                    << "box " << i;
            }
            EXPECT_EQ(crop_all_options(img).size(), c.options.size());
        }
    }
}

TEST(SimScreens, OwnedWeaponDiscsOnTheArcanaScreen) {
    for (int held = 0; held <= 3; ++held) {
        sim::State s = sim::sample_state(sim::Screen::InRunArcana, 5);
        s.arcana.selected = 1;
        // The first `held` entries are owned: with held = 2 the flags are true, true, false,
        // false. The fourth is never owned, so the count must leave out discs that are shown but
        // not held.
        s.arcana.affected = {{"채찍", held > 0}, {"마늘", held > 1}, {"빈책", held > 2}, {"시금치", false}};
        EXPECT_EQ(count_owned_arcana_icons(rgb_of(s)), held);
    }
}

TEST(SimScreens, HpBarUnderTheCharacter) {
    for (bool noisy : {false, true}) {
        for (double hp : {1.0, 0.5, 0.25, 0.9}) {
            sim::State s = sim::sample_state(sim::Screen::Running, 6);
            s.hud.hp = hp;
            s.noise.enabled = noisy;
            // The bar is 60 pixels wide, so one column is 1/60 of full health, and the reading may
            // be off by that much. The 1e-9 covers floating-point rounding when it is off by
            // exactly one column.
            EXPECT_NEAR(hp_ratio(rgb_of(s)), hp, 1.0 / 60 + 1e-9) << hp << (noisy ? " with noise" : "");
        }
    }
}
