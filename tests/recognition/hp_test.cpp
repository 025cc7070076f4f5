#include <gtest/gtest.h>

#include "pictures.hpp"
#include "recognition/hp.hpp"

using namespace brakken;
using namespace brakken::testing_pictures;
using recognition::hp_ratio;

namespace {

constexpr int BAR_X = 770, BAR_Y = 454;

// A grey screen with columns [red_from, red_to) of the bar red and [dark_from, dark_to) black,
// on all three rows.
RgbFrame bar(int red_from, int red_to, int dark_from, int dark_to) {
    RgbFrame img = plain(100, 100, 100);
    if (red_to > red_from) fill(img, {BAR_X + red_from, BAR_Y, BAR_X + red_to, BAR_Y + 3}, 200, 20, 20);
    if (dark_to > dark_from) fill(img, {BAR_X + dark_from, BAR_Y, BAR_X + dark_to, BAR_Y + 3}, 10, 10, 10);
    return img;
}

}  // namespace

TEST(HpBar, ReadsTheRedShareOfABarThatStartsAtItsLeftEdge) {
    struct Case {
        int red_from, red_to, dark_from, dark_to;
        double expected;
    };
    const std::vector<Case> cases{
        {0, 0, 0, 60, 1.0},         // no red: the bar is not drawn
        {0, 30, 30, 60, 0.5},
        {2, 32, 32, 60, 30.0 / 60},  // red may start at the third column
        {3, 33, 33, 60, 1.0},        // one further is something else
        {0, 10, 10, 40, 1.0},        // 40 red-or-dark columns: not the bar
        {0, 10, 10, 47, 1.0},        // 47
        {0, 10, 10, 48, 10.0 / 60},  // 48
        {0, 60, 0, 0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(hp_ratio(bar(c.red_from, c.red_to, c.dark_from, c.dark_to)), c.expected)
            << c.red_from << ".." << c.red_to << " dark " << c.dark_from << ".." << c.dark_to;
}

TEST(HpBar, OnePixelMakesAColumnRedOrDarkAndRedIsCountedAnywhere) {
    RgbFrame img = bar(0, 0, 0, 0);
    // Red in one row only for columns 0..19, dark in one row only for 20..59, and a red
    // column far right that is not part of the run from the left.
    for (int c = 0; c < 20; ++c) set_px(img, BAR_X + c, BAR_Y + c % 3, 121, 60, 60);
    for (int c = 20; c < 60; ++c) set_px(img, BAR_X + c, BAR_Y + 2, 59, 59, 59);
    set_px(img, BAR_X + 55, BAR_Y, 200, 0, 0);
    EXPECT_DOUBLE_EQ(hp_ratio(img), 21.0 / 60);

    // Red needs red > 2 x green and > 2 x blue, strictly.
    RgbFrame weak = bar(0, 0, 10, 60);
    fill(weak, {BAR_X, BAR_Y, BAR_X + 10, BAR_Y + 3}, 200, 100, 20);
    EXPECT_DOUBLE_EQ(hp_ratio(weak), 1.0);
}

TEST(HpBar, TooSmallAPictureReadsFull) {
    EXPECT_DOUBLE_EQ(hp_ratio(plain(200, 0, 0, 829, 900)), 1.0);
    EXPECT_DOUBLE_EQ(hp_ratio(plain(200, 0, 0, 1600, 456)), 1.0);
    EXPECT_DOUBLE_EQ(hp_ratio(plain(200, 0, 0, 830, 457)), 1.0);  // all red: 60 columns
    RgbFrame exact = plain(100, 100, 100, 830, 457);
    fill(exact, {BAR_X, BAR_Y, BAR_X + 15, BAR_Y + 3}, 200, 20, 20);
    fill(exact, {BAR_X + 15, BAR_Y, BAR_X + 60, BAR_Y + 3}, 0, 0, 0);
    EXPECT_DOUBLE_EQ(hp_ratio(exact), 0.25);
}
