#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "core/axis_bound.hpp"
#include "mapsearch/shared_match.hpp"
#include "mapsearch/template_dir.hpp"
#include "support/noise.hpp"

using namespace brakken;
using test_support::noise;

namespace {

// A picture with smooth parts, flat parts and busy parts, so every branch of the
// normalisation is met.
cv::Mat mixed_picture() {
    cv::Mat m(300, 420, CV_8UC3, cv::Scalar(40, 80, 120));
    noise(120, 90, 7).copyTo(m(cv::Rect(200, 150, 120, 90)));
    for (int x = 0; x < 200; ++x) cv::line(m, {x, 0}, {x, 140}, cv::Scalar(x, 255 - x, 90), 1);
    return m;
}

}  // namespace

TEST(SharedMatch, GivesTheScoresOfMatchTemplate) {
    const cv::Mat picture = mixed_picture();
    std::vector<cv::Mat> templates = {picture(cv::Rect(230, 170, 46, 40)).clone(), noise(40, 34, 3),
                                      picture(cv::Rect(20, 20, 30, 30)).clone(),
                                      cv::Mat(20, 20, CV_8UC3, cv::Scalar(40, 80, 120))};  // flat
    gamemap::SharedMatch m;
    for (int round = 0; round < 2; ++round) {  // the second round reuses every transform
        m.prepare(picture);
        for (const auto& tpl : templates) {
            cv::Mat expected, got;
            cv::matchTemplate(picture, tpl, expected, cv::TM_CCOEFF_NORMED);
            m.scores(tpl, got);
            ASSERT_EQ(got.size(), expected.size());
            EXPECT_LT(cv::norm(expected, got, cv::NORM_INF), 1e-4);
        }
    }
    // A changed picture is transformed again.
    cv::Mat other = picture.clone();
    noise(46, 40, 9).copyTo(other(cv::Rect(10, 200, 46, 40)));
    m.prepare(other);
    cv::Mat expected, got;
    cv::matchTemplate(other, templates[0], expected, cv::TM_CCOEFF_NORMED);
    m.scores(templates[0], got);
    EXPECT_LT(cv::norm(expected, got, cv::NORM_INF), 1e-4);
}

// From a floor, every placement the library scores that high is among those given, with the
// library's score; the rest given are scored right too. Gold lettering (which one colour axis
// describes well) and colour noise (which none does), over the mixed picture, at and away from
// their places.
TEST(SharedMatch, ScoresFromAFloorMissNoPlacementThatReachesIt) {
    cv::Mat picture = mixed_picture();
    cv::Mat gold(40, 46, CV_8UC3, cv::Scalar(20, 20, 30));
    cv::putText(gold, "G", {8, 34}, cv::FONT_HERSHEY_DUPLEX, 1.2, cv::Scalar(40, 170, 230), 3);
    gold.copyTo(picture(cv::Rect(340, 40, 46, 40)));
    cv::Mat worn;
    cv::addWeighted(gold, 0.8, noise(46, 40, 5), 0.2, 0, worn);
    worn.copyTo(picture(cv::Rect(100, 200, 46, 40)));
    const std::vector<cv::Mat> templates = {gold, picture(cv::Rect(230, 170, 46, 40)).clone(), noise(40, 34, 3)};
    const core::ColourAxis axis = core::principal_axis({gold});

    gamemap::SharedMatch m;
    m.prepare(picture);
    for (const double floor : {0.5, 0.65, 0.9}) {
        for (std::size_t i = 0; i < templates.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "template " << i << " from " << floor);
            cv::Mat expected;
            cv::matchTemplate(picture, templates[i], expected, cv::TM_CCOEFF_NORMED);
            const std::vector<gamemap::SharedMatch::Scored>& got = m.scores_from(templates[i], axis, floor);
            cv::Mat given(expected.size(), CV_8U, cv::Scalar(0));
            for (const auto& s : got) {
                given.at<uchar>(s.at) = 1;
                EXPECT_NEAR(s.score, expected.at<float>(s.at), 1e-4) << s.at;
            }
            int reaching = 0, missed = 0;
            for (int y = 0; y < expected.rows; ++y)
                for (int x = 0; x < expected.cols; ++x)
                    if (expected.at<float>(y, x) >= floor + 1e-4) {
                        ++reaching;
                        missed += given.at<uchar>(y, x) == 0;
                    }
            EXPECT_EQ(missed, 0);
            if (i == 0) {
                EXPECT_GE(reaching, 1);
            }
        }
    }
}
