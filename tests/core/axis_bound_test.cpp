#include <gtest/gtest.h>

#include <set>

#include <opencv2/imgproc.hpp>

#include "core/axis_bound.hpp"
#include "core/correlation.hpp"

using namespace brakken::core;

namespace {

cv::Mat noise(cv::Size size, int seed, int blur) {
    cv::Mat m(size, CV_8UC3);
    cv::RNG rng(static_cast<std::uint64_t>(seed));
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    if (blur > 1) cv::blur(m, m, {blur, blur});
    return m;
}

// Lettering of one colour on a plain ground: the kind of picture whose colours vary along one
// axis, as titles and map icons do.
cv::Mat lettering(cv::Size size, cv::Scalar ink, cv::Scalar ground, const std::string& text) {
    cv::Mat m(size, CV_8UC3, ground);
    cv::putText(m, text, {4, size.height - 8}, cv::FONT_HERSHEY_DUPLEX, size.height / 30.0, ink, 2);
    return m;
}

struct Case {
    const char* what;
    cv::Mat picture;
    cv::Mat templ;
};

std::vector<Case> cases() {
    const cv::Mat gold = lettering({160, 40}, {40, 180, 230}, {30, 20, 20}, "STAGE");
    const cv::Mat field = noise({260, 120}, 3, 7);
    cv::Mat with_gold = field.clone();
    gold.copyTo(with_gold(cv::Rect(50, 40, gold.cols, gold.rows)));
    cv::Mat faint = with_gold.clone();
    faint(cv::Rect(0, 0, 130, 120)).setTo(cv::Scalar(90, 90, 90));  // flat, and flat along any axis
    faint.at<cv::Vec3b>(5, 5) = {91, 90, 90};                            // all but flat
    cv::Mat tinted;
    with_gold.convertTo(tinted, -1, 0.6, 40);  // the title dimmed behind a pop-up
    // Blue alone varies: flat along the lettering's axis, which has no blue.
    cv::Mat off_axis = with_gold.clone();
    {
        cv::Mat blue = noise({120, 120}, 4, 1);
        blue.forEach<cv::Vec3b>([](cv::Vec3b& p, const int*) { p[1] = 100, p[2] = 100; });
        blue.copyTo(off_axis(cv::Rect(140, 0, 120, 120)));
    }
    const cv::Mat colourful = noise({48, 40}, 8, 1);
    cv::Mat with_colourful = noise({200, 150}, 9, 1);
    colourful.copyTo(with_colourful(cv::Rect(70, 60, 48, 40)));
    return {
        {"title on a field", with_gold, gold},
        {"title on a half-flat field", faint, gold},
        {"title beside colours off its axis", off_axis, gold},
        {"dimmed title", tinted, gold},
        {"title against noise", noise({240, 100}, 5, 1), gold},
        {"title against smooth noise", noise({240, 100}, 6, 9), gold},
        {"colourful template at home", with_colourful, colourful},
        {"colourful template against its own noise", noise({200, 150}, 10, 3), colourful},
    };
}

}  // namespace

// The bound is only of use if no placement ever scores above it.
TEST(AxisBound, NoScoreExceedsItsBound) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const ColourAxis axis = principal_axis({c.templ});
        const CorrPicture exact(c.picture);
        const CorrTemplate exact_templ(c.templ);
        cv::Mat scores;
        exact.scores(exact_templ, scores);

        AxisPicture picture;
        picture.assign(c.picture, axis);
        const AxisTemplate templ(c.templ, axis);
        cv::Mat bounds(scores.size(), CV_32F);
        picture.bounds(templ, {0, 0, scores.cols, scores.rows}, bounds.ptr<float>(), bounds.step1());
        int below = 0;
        for (int y = 0; y < scores.rows; ++y)
            for (int x = 0; x < scores.cols; ++x) below += bounds.at<float>(y, x) < scores.at<float>(y, x);
        EXPECT_EQ(below, 0);

        // A part of the placements gives the same bounds as the whole.
        const cv::Rect part(3, 2, scores.cols / 2, scores.rows / 3);
        cv::Mat some(part.size(), CV_32F);
        picture.bounds(templ, part, some.ptr<float>(), some.step1());
        EXPECT_LT(cv::norm(some, bounds(part), cv::NORM_INF), 1e-4);
        double top = 0;
        cv::minMaxLoc(bounds(part), nullptr, &top);
        EXPECT_FLOAT_EQ(picture.max_bound(templ, part), static_cast<float>(top));

        // The placements left open from a floor: every one scoring that much, and no more than
        // the bounds leave.
        for (const double floor : {0.3, 0.65, 0.8}) {
            std::vector<cv::Point> open;
            picture.open_placements(templ, {0, 0, scores.cols, scores.rows}, floor, open);
            std::set<std::pair<int, int>> opened;
            for (const cv::Point p : open) opened.insert({p.x, p.y});
            EXPECT_EQ(opened.size(), open.size()) << "from " << floor;
            int missing = 0, bounds_open = 0;
            for (int y = 0; y < scores.rows; ++y)
                for (int x = 0; x < scores.cols; ++x) {
                    missing += scores.at<float>(y, x) >= floor && !opened.count({x, y});
                    bounds_open += bounds.at<float>(y, x) >= floor - 1e-4;
                }
            EXPECT_EQ(missing, 0) << "from " << floor;
            EXPECT_LE(static_cast<int>(open.size()), bounds_open) << "from " << floor;
        }
    }
}

// Where the picture does not hold the template, one transform rules out every placement; where
// it does, the place it is at stays open.
TEST(AxisBound, RulesOutPicturesWithoutTheTemplateAndKeepsItsPlace) {
    const std::vector<Case> all = cases();
    const Case& home = all[0];
    const ColourAxis axis = principal_axis({home.templ});
    const AxisTemplate templ(home.templ, axis);
    EXPECT_GT(templ.on_axis(), 0.95);

    AxisPicture picture;
    picture.assign(home.picture, axis);
    const cv::Rect all_places(0, 0, home.picture.cols - home.templ.cols + 1, home.picture.rows - home.templ.rows + 1);
    EXPECT_GE(picture.max_bound(templ, cv::Rect(50, 40, 1, 1)), 1.0f);

    for (const int seed : {21, 22, 23}) {
        picture.assign(noise(home.picture.size(), seed, 5), axis);
        EXPECT_LT(picture.max_bound(templ, all_places), 0.8f) << "seed " << seed;
    }
    // A flat picture scores 0 everywhere.
    picture.assign(cv::Mat(home.picture.size(), CV_8UC3, cv::Scalar(60, 60, 60)), axis);
    EXPECT_LT(picture.max_bound(templ, all_places), 0.02f);
}

TEST(AxisBound, PrincipalAxisFollowsTheColours) {
    const cv::Mat grey_ramp = [] {
        cv::Mat m(20, 64, CV_8UC3);
        for (int x = 0; x < m.cols; ++x) m.col(x).setTo(cv::Scalar(x * 4, x * 4, x * 4));
        return m;
    }();
    const cv::Mat red_ramp = [] {
        cv::Mat m(20, 64, CV_8UC3, cv::Scalar(50, 50, 0));
        for (int x = 0; x < m.cols; ++x) m.col(x).setTo(cv::Scalar(50, 50, x * 4));
        return m;
    }();
    const cv::Mat dark_to_gold = lettering({160, 40}, {0, 160, 240}, {0, 0, 0}, "GOLD");
    const struct {
        const char* what;
        std::vector<cv::Mat> pictures;
        std::array<int, 3> weight;
    } table[] = {
        {"grey", {grey_ramp}, {4, 4, 4}},
        {"red only", {red_ramp}, {0, 0, 4}},
        {"gold on black", {dark_to_gold}, {0, 3, 4}},
        {"flat", {cv::Mat(8, 8, CV_8UC3, cv::Scalar(9, 9, 9))}, {1, 1, 1}},
        {"nothing", {}, {1, 1, 1}},
    };
    for (const auto& row : table) EXPECT_EQ(principal_axis(row.pictures).weight, row.weight) << row.what;
}
