#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "items/identify.hpp"
#include "items/subspace_bound.hpp"
#include "made_up.hpp"
#include "plain_way.hpp"

using namespace brakken;
using items::SubspaceBound;

namespace {

// Icons that share a gold frame, as level-up icons do: much alike, which is the hard case.
cv::Mat framed_icon(int seed) {
    cv::Mat icon(62, 62, CV_8UC3, cv::Scalar(40, 170, 220));
    made_up::textured({48, 48}, seed, 2.0).copyTo(icon(cv::Rect(7, 7, 48, 48)));
    return icon;
}

// A box of a pop-up: flat background, faint single-pixel specks (windows of very little
// contrast), a strip of noise, and `icon` at (12, 4).
cv::Mat box_with(const cv::Mat& icon, int seed) {
    cv::Mat box(124, 517, CV_8UC3, cv::Scalar(86, 50, 48));
    cv::RNG rng(static_cast<uint64_t>(seed));
    for (int i = 0; i < 30; ++i) box.at<cv::Vec3b>(rng.uniform(0, 124), rng.uniform(100, 517)) = cv::Vec3b(87, 50, 48);
    made_up::textured({150, 30}, seed + 1).copyTo(box(cv::Rect(200, 50, 150, 30)));
    icon.copyTo(box(cv::Rect(12, 4, 62, 62)));
    return box;
}

double library_best(const cv::Mat& picture, const cv::Mat& templ) {
    return plain_way::best_of(picture, templ).first;
}

}  // namespace

TEST(SubspaceBound, NeverBelowTheLibrarysBestScore) {
    std::vector<cv::Mat> icons;
    for (int i = 0; i < 20; ++i) icons.push_back(framed_icon(i + 1));
    const SubspaceBound basis(icons);
    for (const cv::Mat& box : {box_with(icons[3], 7), box_with(framed_icon(99), 8)}) {
        const auto picture = basis.project(box);
        for (std::size_t i = 0; i < icons.size(); ++i) {
            SCOPED_TRACE(i);
            const double best = library_best(box, icons[i]);
            const double bound = picture.bound(i, -1.0);
            EXPECT_GE(bound + 1e-5, best);
            EXPECT_GE(picture.loose(i) + 1e-9, bound);
            EXPECT_GE(picture.bound(i, best) + 1e-5, best);  // a floor at the score keeps its windows
            EXPECT_LE(bound, 1.0 + 1e-9);
        }
    }
}

TEST(SubspaceBound, IdentificationWithManyTemplatesAgreesWithThePlainWay) {
    items::TemplateMap templates;
    for (int i = 0; i < 24; ++i) templates.push_back({"아이콘" + std::to_string(100 + i), framed_icon(i + 1)});
    templates.push_back({"아이콘124", framed_icon(5)});  // the same picture as 아이콘104: the earlier wins
    BgrFrame frame(cv::Mat(900, 1600, CV_8UC3, cv::Scalar(86, 50, 48)));
    const std::array tops{223, 355, 486, 616};
    const auto put = [&](std::size_t b, const cv::Mat& box) {
        const cv::Rect area(541, tops[b], 517, 122);
        box(cv::Rect(0, 0, area.width, area.height)).copyTo(frame.mat(area));
    };
    put(0, box_with(templates[2].image, 1));
    put(1, box_with(templates[4].image, 2));
    put(2, box_with(made_up::textured({62, 62}, 77, 2.0), 3));  // unknown, no frame: every bound stays high
    const auto fast = items::identify_all(frame, 3, templates);
    const auto plain = plain_way::identify_all(frame, 3, templates);
    EXPECT_EQ(fast[0].name, "아이콘102");
    EXPECT_EQ(fast[1].name, "아이콘104");
    EXPECT_FALSE(fast[2].name);
    for (std::size_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(fast[b].name, plain[b].name);
        EXPECT_NEAR(fast[b].score, plain[b].score, 1e-4);
        EXPECT_EQ(fast[b].pos, plain[b].pos);
    }
}
