#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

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
