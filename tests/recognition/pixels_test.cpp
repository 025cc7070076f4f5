/*
 * Checks the small building blocks the recognisers rest on: comparing colours within a tolerance,
 * turning a frame into a three-channel picture, and the fixed places of the option boxes. Each
 * test builds its own few colours or a tiny frame, so nothing is shared and the order of the tests
 * does not matter.
 */
#include <gtest/gtest.h>

#include "recognition/pixels.hpp"
#include "recognition/regions.hpp"

using namespace brakken;
using recognition::_close;

// The default tolerance is 18: red 93 is 75 + 18 and passes, while blue 135 is 116 + 19 and fails.
// One channel out of range is enough to refuse.
TEST(Pixels, CloseIsInclusiveAtTheTolerance) {
    const recognition::Rgb base{75, 79, 116};
    EXPECT_TRUE(_close(recognition::Rgb{93, 79, 116}, base));
    EXPECT_TRUE(_close(recognition::Rgb{75, 61, 116}, base));
    EXPECT_FALSE(_close(recognition::Rgb{75, 79, 135}, base));
    EXPECT_FALSE(_close(recognition::Rgb{56, 79, 116}, base));
    EXPECT_TRUE(_close(recognition::Rgb{100, 79, 116}, base, 25));
}

TEST(Pixels, CloseComparesUpToTheShorterColour) {
    const std::array<int, 2> two{75, 79};
    EXPECT_TRUE(_close(two, recognition::Rgb{75, 79, 0}));
    EXPECT_TRUE(_close(recognition::Rgb{75, 79, 255}, two));
}

TEST(Pixels, ToArrayKeepsThreeChannelsAndConvertsAlphaAndGrey) {
    const RgbFrame rgb(cv::Mat(4, 5, CV_8UC3, cv::Scalar(1, 2, 3)));
    const cv::Mat same = recognition::_to_array(rgb);
    // Equal data pointers show that a three-channel frame is not copied, so writing to the result
    // would change the frame.
    EXPECT_EQ(same.data, rgb.mat.data);

    const RgbFrame rgba(cv::Mat(4, 5, CV_8UC4, cv::Scalar(10, 20, 30, 40)));
    const cv::Mat three = recognition::_to_array(rgba);
    ASSERT_EQ(three.type(), CV_8UC3);
    EXPECT_EQ(recognition::_px(three, 2, 1), (recognition::Rgb{10, 20, 30}));

    const RgbFrame grey(cv::Mat(4, 5, CV_8UC1, cv::Scalar(77)));
    EXPECT_EQ(recognition::_px(recognition::_to_array(grey), 0, 0), (recognition::Rgb{77, 77, 77}));

    // An unsupported depth and an empty frame both give an empty picture instead of throwing, so
    // callers must allow for one.
    EXPECT_TRUE(recognition::_to_array(RgbFrame(cv::Mat(4, 5, CV_16UC3))).empty());
    EXPECT_TRUE(recognition::_to_array(RgbFrame()).empty());
}

TEST(Regions, BoxCentresAndBadIndex) {
    EXPECT_EQ(recognition::box_center(0), (recognition::Point{799, 285}));
    EXPECT_EQ(recognition::box_center(3), (recognition::Point{799, 677}));
    EXPECT_THROW(recognition::box_center(4), std::out_of_range);
    EXPECT_THROW(recognition::box_center(-1), std::out_of_range);
    EXPECT_EQ(recognition::HP_BAR.width(), 60);
    EXPECT_EQ(recognition::HP_BAR.height(), 3);
}
