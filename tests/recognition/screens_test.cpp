/*
 * Checks the recognisers that tell menu, arcana, revive, game-over and stage-cleared screens
 * apart, mostly by finding a title picture near its expected spot. The fixture writes a noise
 * picture as the template of each title into a temporary data folder, and with_title pastes the
 * same picture into a dark frame for the recognisers to find. Where a title is not enough, tests
 * add the second sign: the button's colour, the arcana counter or the share of gold. Loaded
 * templates are kept in a cache for the whole process, so a test that writes a template file
 * itself must mind when that cache is cleared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "pictures.hpp"
#include "recognition/menu_templates.hpp"
#include "recognition/screens.hpp"

using namespace brakken;
using namespace brakken::recognition;
using namespace brakken::testing_pictures;

namespace {

recognition::Point spot(std::string_view name) {
    for (const MenuSpot& s : detail::MENU_SPOTS)
        if (s.name == name) return s.spot;
    // This records a failure without stopping, because the function has to return a point. The
    // test then goes on with (0, 0) and may fail again further on.
    ADD_FAILURE() << "no spot for " << name;
    return {};
}

// Every title a distinct seeded noise picture, so a partial overlap correlates poorly.
struct ScreensFixture : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so each gets a fresh folder, and the override
    // and cache are reset when it ends.
    TempDataDir data{"screens"};
    // The transparent comparison lets find take a string_view without building a string first.
    std::map<std::string, cv::Mat, std::less<>> titles;

    void SetUp() override {
        unsigned seed = 1;
        for (const MenuSpot& s : detail::MENU_SPOTS) {
            // Kept in blue-green-red order, as written to the file; paste_bgr swaps the channels
            // when drawing into a frame.
            titles[std::string(s.name)] = noise(120, 30, seed++);
            data.put_menu(std::string(s.name), titles[std::string(s.name)]);
        }
    }

    // A dark noisy frame with the title drawn at its spot moved by (dx, dy).
    RgbFrame with_title(std::string_view name, int dx = 0, int dy = 0) {
        // Dividing by 4 leaves no value above 64, so the ground stays dark beside the title. The
        // moved title must still lie wholly inside the frame, or OpenCV throws when the area is
        // taken.
        RgbFrame img(noise(1600, 900, 99) / 4);
        const recognition::Point at = spot(name);
        paste_bgr(img, titles.find(name)->second, at.x + dx, at.y + dy);
        return img;
    }
};

void green_button(RgbFrame& img) { fill(img, detail::REVIVE_BUTTON_AREA, 40, 200, 60); }
void red_button(RgbFrame& img) { fill(img, detail::REVIVE_BUTTON_AREA, 200, 40, 40); }

}  // namespace

TEST_F(ScreensFixture, TitleMatchesUpToTwentyPixelsOffItsSpot) {
    const std::vector<std::pair<int, int>> offsets{{20, 0}, {-20, 0}, {0, 20}, {0, -20}, {20, 20}, {-20, -20}, {20, -20}};
    for (const MenuSpot& s : detail::MENU_SPOTS) {
        for (auto [dx, dy] : offsets) {
            EXPECT_TRUE(_menu_match(with_title(s.name, dx, dy), s.name)) << s.name << " " << dx << "," << dy;
            // Pushes each offset that is not zero one pixel further out: (20, 0) becomes (21, 0)
            // and (20, -20) becomes (21, -21). The title then sticks out of the search window, and
            // no full copy is left to match.
            const int fx = dx == 0 ? 0 : dx + (dx > 0 ? 1 : -1);
            const int fy = dy == 0 ? 0 : dy + (dy > 0 ? 1 : -1);
            EXPECT_FALSE(_menu_match(with_title(s.name, fx, fy), s.name)) << s.name << " " << fx << "," << fy;
        }
    }
}

TEST_F(ScreensFixture, ATitleScreenNeedsAScoreOfPointEight) {
    // The title blended with more and more noise: its best score falls through 0.8, and the
    // screen test follows it (scores within a thousandth of 0.8 are left out: the two ways of
    // working a score out may differ in the last bits).
    int below = 0, above = 0;
    // The share of noise rises from 0.2 to 0.8 in steps of 0.01, fine enough to land on both sides
    // of the threshold.
    for (int step = 0; step <= 60; ++step) {
        const double share = 0.2 + 0.01 * step;
        cv::Mat blended;
        cv::addWeighted(titles["title_main"], 1.0 - share, noise(120, 30, 500), share, 0.0, blended);
        RgbFrame img(noise(1600, 900, 99) / 4);
        paste_bgr(img, blended, 600, 150);
        const std::optional<TitleScore> best = _menu_best(img.mat, "title_main");
        ASSERT_TRUE(best.has_value());
        const double off = best->score - 0.8;
        // Scores further than 0.03 from the threshold are skipped too, so only those close to it
        // are judged.
        if (std::abs(off) < 0.001 || std::abs(off) > 0.03) continue;
        ++(off > 0 ? above : below);
        EXPECT_EQ(is_title_screen(img), off > 0) << best->score;
    }
    // Without these two counts the loop could skip every step and pass without having checked
    // anything.
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
}

// The margin is 20 on each side: 700 - 20 = 680 and 100 + 40 = 140. Near an edge the part outside
// is cut off, not shifted: a top of 10 - 20 = -10 becomes 0 and the height drops from 70 to 60.
TEST(MenuWindow, WidenedByTheMarginAndClippedToThePicture) {
    const cv::Size frame(1600, 900);
    EXPECT_EQ(_menu_window({700, 65}, {100, 30}, frame), cv::Rect(680, 45, 140, 70));
    EXPECT_EQ(_menu_window({700, 10}, {100, 30}, frame), cv::Rect(680, 0, 140, 60));
    EXPECT_EQ(_menu_window({1550, 880}, {100, 30}, frame), cv::Rect(1530, 860, 70, 40));
}

TEST_F(ScreensFixture, TitleWindowSmallerThanTheTemplateIsFalse) {
    RgbFrame small(noise(700, 200, 5));
    EXPECT_FALSE(_menu_match(small, "title_main"));
    // A title name that is not known also answers false and does not throw.
    EXPECT_FALSE(_menu_match(with_title("title_main"), "no_such_title"));
}

TEST_F(ScreensFixture, EachTitleScreenAnswersOnlyToItsOwnTitle) {
    struct Case {
        std::string_view title;
        bool (*test)(const RgbFrame&);
    };
    const std::vector<Case> cases{{"title_main", is_title_screen},
                                  {"title_char", is_character_select},
                                  {"title_stage", is_stage_select},
                                  {"title_result", is_result_screen}};
    for (const Case& own : cases) {
        const RgbFrame img = with_title(own.title);
        // Every test is asked about every title, so each must accept its own and refuse the other
        // three.
        for (const Case& other : cases) EXPECT_EQ(other.test(img), own.title == other.title) << own.title << " / " << other.title;
        EXPECT_TRUE(is_menu_screen(img)) << own.title;
        EXPECT_FALSE(is_stage_cleared(img));
        EXPECT_FALSE(is_arcana_screen(img));
    }
}

// The title is the same in both halves; the button's colour decides. Green offers a revive, which
// is not a menu, while red means the run is over and does count as one.
TEST_F(ScreensFixture, GameOverTitleWithGreenButtonIsTheReviveOffer) {
    RgbFrame img = with_title("title_gameover");
    green_button(img);
    EXPECT_TRUE(is_revive_screen(img));
    EXPECT_FALSE(is_game_over_exit(img));
    EXPECT_FALSE(is_menu_screen(img));
    // Repaints the same frame in place, so the answers below must follow the new pixels and not an
    // earlier result.
    red_button(img);
    EXPECT_FALSE(is_revive_screen(img));
    EXPECT_TRUE(is_game_over_exit(img));
    EXPECT_TRUE(is_menu_screen(img));
}

TEST(ReviveButton, EveryRowMustBeMoreThanHalfGreen) {
    RgbFrame img = plain(30, 30, 30);
    const recognition::Rect& a = detail::REVIVE_BUTTON_AREA;
    // 150 of 200 pixels green on every row: 0.75 overall.
    fill(img, {a.x0, a.y0, a.x0 + 150, a.y1}, 40, 200, 60);
    // No title is drawn on this frame: the green button alone is enough for the revive screen.
    EXPECT_TRUE(is_revive_screen(img));
    // One row down to 100 of 200.
    fill(img, {a.x0 + 100, a.y0 + 13, a.x0 + 150, a.y0 + 14}, 30, 30, 30);
    // Exactly half a row is not enough, though the area as a whole is still almost 0.75 green.
    EXPECT_FALSE(is_revive_screen(img));

    // Every row 101 of 200 green: each row passes but the area share does not.
    RgbFrame thin = plain(30, 30, 30);
    // Here each row has 101 / 200 = 0.505, just past its own limit, so only the share over the
    // whole area can refuse it.
    fill(thin, {a.x0, a.y0, a.x0 + 101, a.y1}, 40, 200, 60);
    EXPECT_FALSE(is_revive_screen(thin));
}

TEST(ReviveButton, GreenNeedsItsMarginsOverRedAndBlue) {
    RgbFrame img = plain(30, 30, 30);
    fill(img, detail::REVIVE_BUTTON_AREA, 70, 100, 60);  // green not above 100
    EXPECT_FALSE(is_revive_screen(img));
    fill(img, detail::REVIVE_BUTTON_AREA, 170, 200, 60);  // green only 30 above red
    EXPECT_FALSE(is_revive_screen(img));
    // Green is 31 above red and 21 above blue, which is enough on both sides.
    fill(img, detail::REVIVE_BUTTON_AREA, 169, 200, 179);
    EXPECT_TRUE(is_revive_screen(img));
}

TEST_F(ScreensFixture, ArcanaCounterSeparatesStartOfRunFromInRun) {
    const recognition::Rect& box = detail::ARCANA_COUNTER_BOX;  // 90 x 27 = 2430 pixels; 0.05 of it is 121.5
    RgbFrame img = with_title("title_randomazzo");
    // A flat grey replaces the noise under the counter, so only the pixels set below can count as
    // bright.
    fill(img, box, 100, 100, 100);
    // Fills the first row of 90 and then 31 pixels of the second: 121 of 2430, just under the
    // limit.
    for (int i = 0; i < 121; ++i) set_px(img, box.x0 + i % 90, box.y0 + i / 90, 181, 181, 181);
    EXPECT_FALSE(is_start_arcana(img));
    EXPECT_TRUE(is_arcana_screen(img));
    EXPECT_FALSE(is_menu_screen(img));
    // Row 20 is untouched so far, so this is a new bright pixel, the 122nd, and it tips the share
    // over 0.05.
    set_px(img, box.x0 + 50, box.y0 + 20, 255, 255, 255);
    EXPECT_TRUE(is_start_arcana(img));
    EXPECT_FALSE(is_arcana_screen(img));
    EXPECT_TRUE(is_menu_screen(img));

    // The counter without the title is nothing.
    RgbFrame bare = plain(0, 0, 0);
    fill(bare, box, 255, 255, 255);
    EXPECT_FALSE(is_start_arcana(bare));
    EXPECT_FALSE(is_arcana_screen(bare));
}

// A score of 0.65 is enough with no gold at all. At 0.60 or 0.45 the gold share must be above
// 0.08, with 0.08 itself refused, and at 0.44 no amount of gold helps.
TEST(StageCleared, VerdictBetweenTheScoreBoundsRestsOnTheGoldShare) {
    EXPECT_TRUE(_stage_cleared_verdict(0.65, 0.0));
    EXPECT_TRUE(_stage_cleared_verdict(0.60, 0.09));
    EXPECT_FALSE(_stage_cleared_verdict(0.60, 0.08));
    EXPECT_TRUE(_stage_cleared_verdict(0.45, 0.081));
    EXPECT_FALSE(_stage_cleared_verdict(0.44, 1.0));
}

TEST(StageCleared, GoldShareCountsTheLettersColourInThePatch) {
    RgbFrame img = plain(0, 0, 0, 200, 100);
    fill(img, {10, 10, 20, 20}, 141, 91, 100);  // 100 gold pixels
    fill(img, {20, 10, 30, 20}, 140, 91, 50);   // red not above 140
    fill(img, {30, 10, 40, 20}, 141, 91, 102);  // red not 40 above blue
    // The patch is 50 by 40, so 2000 pixels, and only the first block counts: its red is 41 above
    // blue, where the third block has 39. The share is 0.05.
    EXPECT_DOUBLE_EQ(_stage_cleared_gold_share(img.mat, {0, 0, 50, 40}), 100.0 / 2000.0);
}

TEST_F(ScreensFixture, StageClearedTitleIsRecognisedAndIsNoMenu) {
    const RgbFrame img = with_title("title_stage_cleared", 7, -12);
    EXPECT_TRUE(is_stage_cleared(img));
    EXPECT_FALSE(is_menu_screen(img));
    EXPECT_FALSE(is_stage_cleared(with_title("title_gameover")));
}

TEST(ArcanaDiscs, SmallestDiscIsOneHundredFiftyPixels) {
    RgbFrame img = plain(20, 20, 20);
    const recognition::Rect& p = recognition::ARCANA_ICON_PANEL;
    fill(img, {p.x0 + 10, p.y0 + 10, p.x0 + 25, p.y0 + 20}, 182, 156, 92);  // 150
    // The channels are off by 28, 24 and 22 from 182, 156, 92, all below the tolerance of 30, so
    // this disc counts.
    fill(img, {p.x0 + 100, p.y0 + 10, p.x0 + 115, p.y0 + 20}, 210, 180, 70);  // 150, near the tolerance
    fill(img, {p.x0 + 200, p.y0 + 10, p.x0 + 215, p.y0 + 20}, 182, 156, 92);
    set_px(img, p.x0 + 214, p.y0 + 19, 20, 20, 20);  // 149
    EXPECT_EQ(count_owned_arcana_icons(img), 2);

    // Off colour by the full tolerance on one channel: not golden.
    fill(img, {p.x0 + 300, p.y0 + 10, p.x0 + 330, p.y0 + 30}, 182, 156, 92 + 30);
    EXPECT_EQ(count_owned_arcana_icons(img), 2);
}

TEST(ArcanaDiscs, DiscsTouchingDiagonallyAreOneComponent) {
    RgbFrame img = plain(20, 20, 20);
    const recognition::Rect& p = recognition::ARCANA_ICON_PANEL;
    fill(img, {p.x0 + 10, p.y0 + 10, p.x0 + 30, p.y0 + 30}, 182, 156, 92);
    // The squares meet only at a corner, pixel (29, 29) against (30, 30) from the panel's origin.
    // Diagonal neighbours join, so they make one disc.
    fill(img, {p.x0 + 30, p.y0 + 30, p.x0 + 50, p.y0 + 50}, 182, 156, 92);
    EXPECT_EQ(count_owned_arcana_icons(img), 1);
    // Golden pixels outside the panel are not looked at.
    fill(img, {p.x0 - 30, p.y0 + 10, p.x0, p.y0 + 40}, 182, 156, 92);
    EXPECT_EQ(count_owned_arcana_icons(img), 1);
}

TEST(MenuTemplates, UndecodableOrMissingTemplateMakesItsTestFalse) {
    TempDataDir data("broken");
    std::ofstream(data.menu_file("title_main"), std::ios::binary) << "not a png at all";
    // The file was written directly and not through put_menu, so the cache has to be cleared by
    // hand. The temporary stream is closed at the end of its statement, before this runs.
    recognition::_menu_cache_clear();
    const RgbFrame img = plain(0, 0, 0);
    EXPECT_FALSE(_menu_tpl("title_main").has_value());
    EXPECT_FALSE(is_title_screen(img));
    EXPECT_FALSE(_menu_tpl("title_char").has_value());
    EXPECT_FALSE(is_menu_screen(img));
}

TEST(MenuTemplates, LoadedOnceAndKeptEvenWhenTheFileChanges) {
    TempDataDir data("kept");
    const cv::Mat first = noise(40, 20, 3);
    data.put_menu("title_stage", first);
    const auto loaded = _menu_tpl("title_stage");
    ASSERT_TRUE(loaded.has_value());
    // Writes past put_menu on purpose: put_menu would clear the cache, and the new file would then
    // be read.
    core::write_png(data.menu_file("title_stage"), noise(10, 10, 4));
    const auto again = _menu_tpl("title_stage");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->size(), first.size());
    // A largest difference of 0 means that every byte equals the first picture, so neither the PNG
    // round trip nor the second write changed the template.
    EXPECT_EQ(cv::norm(*again, first, cv::NORM_INF), 0.0);
}
