#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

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
    mapsearch::SharedMatch m;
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

    mapsearch::SharedMatch m;
    m.prepare(picture);
    for (const double floor : {0.5, 0.65, 0.9}) {
        for (std::size_t i = 0; i < templates.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "template " << i << " from " << floor);
            cv::Mat expected;
            cv::matchTemplate(picture, templates[i], expected, cv::TM_CCOEFF_NORMED);
            const std::vector<mapsearch::SharedMatch::Scored>& got = m.scores_from(templates[i], axis, floor);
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

// Templates searched side by side give what each gives alone, to the bit: a low floor that
// leaves the whole map to be transformed, the usual floors, and a flat template among them.
TEST(SharedMatch, SideBySideGivesWhatEachTemplateGivesAlone) {
    const cv::Mat picture = mixed_picture();
    const std::vector<cv::Mat> templates = {picture(cv::Rect(230, 170, 46, 40)).clone(), noise(40, 34, 3),
                                            picture(cv::Rect(20, 20, 30, 30)).clone(),
                                            picture(cv::Rect(60, 10, 46, 40)).clone(),
                                            cv::Mat(20, 20, CV_8UC3, cv::Scalar(40, 80, 120))};
    std::vector<const cv::Mat*> all;
    for (const cv::Mat& t : templates) all.push_back(&t);
    const core::ColourAxis axis = core::principal_axis(templates);

    mapsearch::SharedMatch alone, together;
    alone.prepare(picture);
    together.borrow(picture);
    for (const double floor : {0.05, 0.5, 0.65, 0.9}) {
        std::vector<std::vector<mapsearch::SharedMatch::Scored>> got;
        together.scores_from_each(all, axis, floor, got);
        ASSERT_EQ(got.size(), templates.size());
        for (std::size_t i = 0; i < templates.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "template " << i << " from " << floor);
            const std::vector<mapsearch::SharedMatch::Scored>& expected = alone.scores_from(templates[i], axis, floor);
            ASSERT_EQ(got[i].size(), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k) {
                EXPECT_EQ(got[i][k].at, expected[k].at);
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i][k].score), std::bit_cast<std::uint32_t>(expected[k].score));
            }
        }
    }
    together.forget();
}

// A borrowed picture is the caller's: once let go of, the same buffer with new pixels is seen
// afresh, never taken for the picture already transformed.
TEST(SharedMatch, ABorrowedPictureIsSeenAfreshOnceLetGo) {
    cv::Mat picture = mixed_picture();
    const cv::Mat before = picture.clone();
    const cv::Mat tpl = noise(46, 40, 11);
    const core::ColourAxis axis = core::principal_axis({tpl});
    const auto reaching = [](const std::vector<mapsearch::SharedMatch::Scored>& given) {
        std::vector<cv::Point> out;
        for (const auto& s : given)
            if (s.score >= 0.9f) out.push_back(s.at);
        return out;
    };
    mapsearch::SharedMatch m;
    m.borrow(picture);
    std::vector<std::vector<mapsearch::SharedMatch::Scored>> got;
    m.scores_from_each({&tpl}, axis, 0.9, got);
    EXPECT_TRUE(reaching(got[0]).empty());
    m.forget();
    EXPECT_EQ(cv::norm(before, picture, cv::NORM_INF), 0.0);  // nothing written into it

    tpl.copyTo(picture(cv::Rect(100, 200, 46, 40)));
    m.prepare(picture);
    const std::vector<cv::Point> found = reaching(m.scores_from(tpl, axis, 0.9));
    EXPECT_EQ(found, std::vector<cv::Point>{cv::Point(100, 200)});
}
