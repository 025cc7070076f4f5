/*
 * Checks how the level-up and treasure popups are told apart and how their option boxes are read.
 * Each test paints single pixels or small areas on a made-up frame, asks a recogniser, and often
 * repaints the same frame one step across a limit to ask again. The slate colour at the header's
 * sample points says that a popup is there, and gold pixels on the top row of each box say how
 * many options it offers. Coordinates come mostly from the layout constants, so the paint follows
 * the layout if it moves.
 */
#include <gtest/gtest.h>

#include "pictures.hpp"
#include "recognition/popups.hpp"

using namespace brakken;
using namespace brakken::recognition;
using namespace brakken::testing_pictures;

namespace {

constexpr int GOLD_R = 220, GOLD_G = 170, GOLD_B = 60;

// Only the header's sample points get the slate colour and the rest stays dark, yet the popup
// tests accept the frame: they look at these points, not at the whole background.
RgbFrame slate_frame() {
    RgbFrame img = plain(20, 20, 20);
    for (int x : detail::HEADER_SAMPLE_XS) set_px(img, x, detail::HEADER_SAMPLE_Y, 75, 79, 116);
    return img;
}

// `n` gold pixels spread over the top row of box `index`, the rest of the row dark.
void gold_row(RgbFrame& img, int index, int n) {
    const int y = recognition::BOX_Y_RANGES[static_cast<std::size_t>(index)].a;
    // Pixels stand four apart, so 120 of them reach BOX_X.a + 476, which must stay left of BOX_X.b
    // to be counted. Calling again with a larger n repaints the same places and adds only the new
    // ones: 99 and then 100 gives exactly one more.
    for (int i = 0; i < n; ++i) set_px(img, recognition::BOX_X.a + i * 4, y, GOLD_R, GOLD_G, GOLD_B);
}

}  // namespace

// One sample point at a time is moved, which shows that every point has to match. An offset of 18
// on all three channels still passes; 19 on blue alone fails.
TEST(Popups, SlateBackgroundToleranceIsEighteenPerChannel) {
    for (int x : detail::HEADER_SAMPLE_XS) {
        RgbFrame img = slate_frame();
        set_px(img, x, detail::HEADER_SAMPLE_Y, 75 + 18, 79 - 18, 116 + 18);
        EXPECT_TRUE(_has_slate_background(_to_array(img))) << x;
        set_px(img, x, detail::HEADER_SAMPLE_Y, 75, 79, 116 - 19);
        EXPECT_FALSE(_has_slate_background(_to_array(img))) << x;
    }
}

TEST(Popups, GoldPixelNeedsEveryStrictBound) {
    EXPECT_TRUE(_is_gold({220, 170, 60}));
    // Red 171 and green 121 pass here, while red 170 or green 120 fails in the list below.
    EXPECT_TRUE(_is_gold({171, 121, 0}));
    for (const Rgb& px : std::vector<Rgb>{{170, 150, 60}, {220, 120, 60}, {230, 220, 60}, {220, 170, 130},
                                          {200, 200, 60}, {200, 150, 150}})
        EXPECT_FALSE(_is_gold(px)) << px[0] << "," << px[1] << "," << px[2];
}

// Both popups need the slate background; the box count separates them. With 99 gold pixels no box
// counts and the popup is a treasure, with 100 one box counts and it is a level-up.
TEST(Popups, BoxNeedsAHundredGoldPixelsOnItsTopRow) {
    RgbFrame img = slate_frame();
    gold_row(img, 1, 99);
    EXPECT_EQ(count_option_boxes(img), 0);
    EXPECT_TRUE(is_treasure_popup(img));
    EXPECT_FALSE(is_levelup_popup(img));
    gold_row(img, 1, 100);
    EXPECT_EQ(count_option_boxes(img), 1);
    EXPECT_TRUE(is_levelup_popup(img));
    EXPECT_FALSE(is_treasure_popup(img));
}

TEST(Popups, GoldOutsideTheBoxColumnsIsNotCounted) {
    RgbFrame img = slate_frame();
    const int y = recognition::BOX_Y_RANGES[0].a;
    // Rectangles end before x1 and y1, so this stops at the last column left of the box and the
    // next fill starts at BOX_X.b, the first column past it. The third fill has the right columns
    // but lies one row too low.
    fill(img, {0, y, recognition::BOX_X.a, y + 1}, GOLD_R, GOLD_G, GOLD_B);
    fill(img, {recognition::BOX_X.b, y, 1600, y + 1}, GOLD_R, GOLD_G, GOLD_B);
    fill(img, {recognition::BOX_X.a, y + 1, recognition::BOX_X.b, y + 2}, GOLD_R, GOLD_G, GOLD_B);
    EXPECT_EQ(count_option_boxes(img), 0);
}

TEST(Popups, BoxesAreCountedEachOnItsOwnAndCroppedFromTheTop) {
    RgbFrame img = slate_frame();
    for (int i : {0, 1, 3}) gold_row(img, i, 120);
    // A mark inside box 2's icon area tells its crop apart.
    const int top2 = recognition::BOX_Y_RANGES[2].a;
    fill(img, {recognition::ICON_X.a, top2 + 4, recognition::ICON_X.b, top2 + 66}, 1, 2, 3);
    EXPECT_EQ(count_option_boxes(img), 3);
    EXPECT_TRUE(is_levelup_popup(img));

    // The crops follow the count, not which boxes were gold: three boxes counted gives boxes 0, 1
    // and 2. Box 2 has no gold here, and still the third crop shows its mark.
    const std::vector<OptionCrop> crops = crop_all_options(img);
    ASSERT_EQ(crops.size(), 3u);
    EXPECT_EQ(crops[2].icon.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
    EXPECT_EQ(crops[0].icon.size(), cv::Size(62, 62));
    EXPECT_EQ(crops[0].name_tag.size(), cv::Size(422, 33));
    EXPECT_EQ(crops[0].desc.size(), cv::Size(422, 63));
}

TEST(Popups, NoSlateNoPopupWhateverTheBoxes) {
    RgbFrame img = plain(20, 20, 20);
    for (int i = 0; i < 4; ++i) gold_row(img, i, 120);
    EXPECT_EQ(count_option_boxes(img), 4);
    EXPECT_FALSE(is_levelup_popup(img));
    EXPECT_FALSE(is_treasure_popup(img));
}

TEST(Popups, ResourcePanelBlueMustExceedOneFifty) {
    RgbFrame img = slate_frame();
    set_px(img, 1300, 240, 60, 90, 150);
    EXPECT_FALSE(has_resource_buttons(img));
    set_px(img, 1300, 240, 60, 90, 151);
    EXPECT_TRUE(has_resource_buttons(img));
    set_px(img, 1300, 240, 111, 90, 151);
    EXPECT_FALSE(has_resource_buttons(img));
}

TEST(Popups, EvoMarkerNeedsSeventyThreeGoldPixels) {
    for (int index = 0; index < 4; ++index) {
        RgbFrame img = slate_frame();
        const int top = recognition::BOX_Y_RANGES[static_cast<std::size_t>(index)].a;
        const int x0 = recognition::TEXT_X.a, y0 = top + detail::EVO_Y_OFFSET.a;
        // Gold just outside the area does not count.
        fill(img, {x0 - 5, y0, x0, y0 + 26}, 230, 150, 40);
        fill(img, {x0 + 140, y0, x0 + 150, y0 + 26}, 230, 150, 40);
        // All 72 pixels fit in the bottom row of the 140 by 26 area, since i / 140 stays 0. The
        // 73rd goes in the top left corner, so opposite corners of the area are both shown to
        // count.
        for (int i = 0; i < 72; ++i) set_px(img, x0 + (i % 140), y0 + 25 - i / 140, 230, 150, 40);
        EXPECT_FALSE(has_evo_marker(img, index)) << index;
        set_px(img, x0, y0, 230, 150, 40);
        EXPECT_TRUE(has_evo_marker(img, index)) << index;
    }
}

TEST(Popups, OptionKindAlwaysWithinThirty) {
    RgbFrame img = slate_frame();
    const int y = recognition::BOX_Y_RANGES[2].a + 10;
    set_px(img, 598, y, 180, 120, 70);
    EXPECT_EQ(classify_option_kind(img, 2), "always");
    set_px(img, 598, y, 181, 150, 40);
    EXPECT_EQ(classify_option_kind(img, 2), "normal");
    // Box 1's own pixel is still dark, and a colour that does not fit reads as "normal".
    EXPECT_EQ(classify_option_kind(img, 1), "normal");
}

TEST(Popups, BoxIndexOutsideTheLayoutIsTheCallersFault) {
    const RgbFrame img = slate_frame();
    EXPECT_THROW(has_evo_marker(img, 4), std::out_of_range);
    EXPECT_THROW(crop_option(img, -1), std::out_of_range);
}
