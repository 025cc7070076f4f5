// The level-up and treasure pop-ups keep the colours and places the game is known by.
#include <gtest/gtest.h>

#include <array>

#include "pixels.hpp"
#include "sim/sim.hpp"

namespace brakken::sim {
namespace {

using test::at;
using test::count_in;
using test::Rgb;

bool slate_at(const cv::Mat& f, cv::Point p) { return test::near(at(f, p.x, p.y), {75, 79, 116}, 18); }

bool all_slate(const cv::Mat& f) {
    for (const cv::Point& p : HEADER_SAMPLES) {
        if (!slate_at(f, p)) return false;
    }
    return true;
}

int gold_on_top_row(const cv::Mat& f, int box) {
    const int y = BOX_Y_RANGES[static_cast<size_t>(box)][0];
    return count_in(f, cv::Rect(BOX_X0, y, BOX_X1 - BOX_X0, 1), [](Rgb c) {
        return c.r > 170 && c.g > 120 && c.g < 220 && c.b < 130 && c.r > c.g && c.g > c.b;
    });
}

int evo_gold(const cv::Mat& f, int box) {
    const int t = BOX_Y_RANGES[static_cast<size_t>(box)][0];
    return count_in(f, cv::Rect(628, t + 51, 140, 26), [](Rgb c) {
        return c.r > 170 && c.g > 100 && c.g < 210 && c.b < 120 && c.r > c.b + 60;
    });
}

bool panel_shown(const cv::Mat& f) {
    const Rgb c = at(f, RESOURCE_SAMPLE.x, RESOURCE_SAMPLE.y);
    return c.b > 150 && c.b > c.r + 40;
}

bool always_kind(const cv::Mat& f, int box) {
    const int t = BOX_Y_RANGES[static_cast<size_t>(box)][0];
    return test::near(at(f, 598, t + 10), {150, 150, 40}, 30);
}

State popup(int options, std::uint64_t seed = 4) {
    State s = sample_state(Screen::LevelUp, seed);
    static const std::array<const char*, 4> items{"단검", "채찍", "빈책", "왕관"};
    s.levelup.options.clear();
    for (int i = 0; i < options; ++i) s.levelup.options.push_back({.item = items[static_cast<size_t>(i)]});
    return s;
}

TEST(LevelUpPopup, SlateBackgroundAndOneGoldTopRowPerOption) {
    for (int n = 1; n <= 4; ++n) {
        for (bool noise : {false, true}) {
            State s = popup(n);
            s.noise.enabled = noise;
            const cv::Mat f = render(s);
            EXPECT_TRUE(all_slate(f)) << n << " options, noise " << noise;
            for (int box = 0; box < 4; ++box) {
                const int gold = gold_on_top_row(f, box);
                if (box < n) {
                    EXPECT_GE(gold, 100) << "box " << box << " of " << n;
                } else {
                    EXPECT_LT(gold, 100) << "empty box " << box << " of " << n;
                }
            }
        }
    }
}

TEST(LevelUpPopup, RibbonHidesPartOfTheTopRowButTheBoxStillCounts) {
    State s = popup(4);
    s.levelup.options[0].ribbon = true;
    const cv::Mat plain = render(popup(4));
    const cv::Mat ribbon = render(s);
    EXPECT_LT(gold_on_top_row(ribbon, 0), gold_on_top_row(plain, 0));
    EXPECT_GE(gold_on_top_row(ribbon, 0), 100);
    // The icon moves sideways with the ribbon.
    const cv::Rect icon(ICON_X0, BOX_Y_RANGES[0][0] + ICON_TOP_OFFSET, 62, 62);
    const cv::Mat templ = plain(icon).clone();
    cv::Point where;
    EXPECT_GT(test::best_match(ribbon, cv::Rect(BOX_X0, BOX_Y_RANGES[0][0], BOX_X1 - BOX_X0, 124), templ, &where), 0.95);
    EXPECT_EQ(where.x, ICON_X0 + RIBBON_ICON_SHIFT);
}

TEST(LevelUpPopup, ResourcePanelShowsBlueAtItsSamplePoint) {
    for (bool noise : {false, true}) {
        State s = popup(3);
        s.noise.enabled = noise;
        EXPECT_TRUE(panel_shown(render(s)));
        s.levelup.resource_panel = false;
        EXPECT_FALSE(panel_shown(render(s)));
    }
}

TEST(LevelUpPopup, EvoMarkOnlyOnMarkedBoxes) {
    State s = popup(4);
    s.levelup.options[1].evo = true;
    s.levelup.options[3].evo = true;
    s.levelup.options[2].kind = OptionKind::Always;
    const cv::Mat f = render(s);
    for (int box = 0; box < 4; ++box) {
        const bool marked = box == 1 || box == 3;
        if (marked) {
            EXPECT_GE(evo_gold(f, box), 73) << box;
        } else {
            EXPECT_LE(evo_gold(f, box), 20) << box;
        }
    }
}

TEST(LevelUpPopup, AlwaysKindShowsOliveBesideTheText) {
    State s = popup(3);
    s.levelup.options[1] = {.item = "치킨", .kind = OptionKind::Always};
    s.levelup.options[2] = {.item = "큰금화주머니", .kind = OptionKind::Always, .ribbon = true};
    const cv::Mat f = render(s);
    EXPECT_FALSE(always_kind(f, 0));
    EXPECT_TRUE(always_kind(f, 1));
    EXPECT_TRUE(always_kind(f, 2));
}

TEST(TreasurePopup, SlateWithoutAnyBox) {
    for (bool opened : {false, true}) {
        State s = sample_state(Screen::Treasure, 2);
        s.treasure.opened = opened;
        s.treasure.items = {"채찍", "왕관", "헬파이어"};
        const cv::Mat f = render(s);
        EXPECT_TRUE(all_slate(f));
        for (int box = 0; box < 4; ++box) EXPECT_LT(gold_on_top_row(f, box), 100) << box;
    }
}

TEST(LevelUpPopup, NoOtherScreenHasTheSlateSamples) {
    for (Screen screen : all_screens()) {
        if (screen == Screen::LevelUp || screen == Screen::Treasure) continue;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            State s = sample_state(screen, seed);
            s.noise.enabled = seed % 2 == 0;
            EXPECT_FALSE(all_slate(render(s))) << screen_name(screen) << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace brakken::sim
