#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "core/correlation.hpp"
#include "made_up.hpp"

// The correlation engine at the sizes identification and the inventory work with: option
// boxes around 62 x 62 icons, and 34 x 34 inventory icons in windows a few pixels larger.

using brakken::core::CorrPicture;
using brakken::core::CorrTemplate;

namespace {

using brakken::made_up::textured;

void expect_same_as_library(const cv::Mat& picture, const cv::Mat& templ) {
    cv::Mat result;
    cv::matchTemplate(picture, templ, result, cv::TM_CCOEFF_NORMED);
    double max_score = 0;
    cv::Point max_loc;
    cv::minMaxLoc(result, nullptr, &max_score, nullptr, &max_loc);
    const auto m = CorrPicture(picture).best(CorrTemplate(templ));
    EXPECT_NEAR(m.score, max_score, 1e-4);
    EXPECT_EQ(m.loc, max_loc);
}

}  // namespace

TEST(IconCorrelation, AgreesWithTheLibraryOnPlantedAndAbsentTemplates) {
    struct Case {
        cv::Size picture, templ;
        cv::Point planted;  // (-1, -1): the template is not in the picture
    };
    const std::vector<Case> cases = {
        {{517, 124}, {62, 62}, {17, 4}},  {{517, 122}, {62, 62}, {455, 60}}, {{517, 123}, {62, 62}, {-1, -1}},
        {{42, 42}, {34, 34}, {3, 5}},     {{42, 42}, {34, 34}, {-1, -1}},    {{40, 37}, {34, 34}, {6, 3}},
        {{100, 80}, {13, 29}, {0, 0}},    {{34, 34}, {34, 34}, {0, 0}},
    };
    int seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.picture << " " << c.templ << " " << c.planted);
        cv::Mat picture = textured(c.picture, seed++);
        const cv::Mat templ = textured(c.templ, seed++);
        if (c.planted.x >= 0) {
            templ.copyTo(picture(cv::Rect(c.planted, c.templ)));
            picture += cv::Scalar(3, 0, 2);  // brightness offsets do not change the measure
        }
        expect_same_as_library(picture, templ);
        if (c.planted.x >= 0) {
            EXPECT_EQ(CorrPicture(picture).best(CorrTemplate(templ)).loc, c.planted);
        }
    }
}

TEST(IconCorrelation, FlatWindowsAndFlatTemplatesFollowTheLibrary) {
    // A flat area scores 0 in every window that lies inside it; a flat template scores 1 everywhere.
    cv::Mat picture(60, 90, CV_8UC3, cv::Scalar(40, 50, 60));
    textured({30, 60}, 7).copyTo(picture(cv::Rect(60, 0, 30, 60)));
    expect_same_as_library(picture, textured({20, 20}, 8));
    const cv::Mat flat(20, 20, CV_8UC3, cv::Scalar(9, 9, 9));
    expect_same_as_library(picture, flat);
    const auto m = CorrPicture(picture).best(CorrTemplate(flat));
    EXPECT_EQ(m.score, 1.0);
    EXPECT_EQ(m.loc, cv::Point(0, 0));
}

TEST(IconCorrelation, OnePreparedTemplateServesPicturesOfDifferentSizes) {
    const cv::Mat templ = textured({34, 34}, 11);
    const CorrTemplate prepared(templ);
    for (int size : {34, 38, 42, 57}) {
        cv::Mat picture = textured({size, size}, 12 + size);
        templ.copyTo(picture(cv::Rect(size - 34, 0, 34, 34)));
        const auto m = CorrPicture(picture).best(prepared);
        EXPECT_NEAR(m.score, 1.0, 1e-5);
        EXPECT_EQ(m.loc, cv::Point(size - 34, 0));
    }
}
