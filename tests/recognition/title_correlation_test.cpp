#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "pictures.hpp"
#include "core/correlation.hpp"

using namespace brakken;
using testing_pictures::noise;

namespace {

// A title (blue-green-red) as the recogniser matches it: prepared in the windows' red-green-blue
// order.
core::CorrMatch title_best(const cv::Mat& window_rgb, const cv::Mat& title_bgr) {
    cv::Mat title_rgb;
    cv::cvtColor(title_bgr, title_rgb, cv::COLOR_BGR2RGB);
    return core::CorrPicture(window_rgb).best(core::CorrTemplate(title_rgb));
}

struct Reference {
    double score;
    cv::Point at;
};

Reference opencv_best(const cv::Mat& window_rgb, const cv::Mat& title_bgr) {
    cv::Mat window_bgr, scores;
    cv::cvtColor(window_rgb, window_bgr, cv::COLOR_RGB2BGR);
    cv::matchTemplate(window_bgr, title_bgr, scores, cv::TM_CCOEFF_NORMED);
    Reference r{};
    cv::minMaxLoc(scores, nullptr, &r.score, nullptr, &r.at);
    return r;
}

// Letters of a title: strokes on a plain ground, like the game's titles.
cv::Mat lettering(cv::Size size, unsigned seed) {
    cv::Mat m(size, CV_8UC3, cv::Scalar(40, 20, 30));
    cv::putText(m, "GAME OVER", {8, size.height - 12}, cv::FONT_HERSHEY_DUPLEX, size.height / 40.0, cv::Scalar(60, 160, 230), 3);
    cv::Mat speckle = noise(size.width, size.height, seed) / 16;
    return m + speckle;
}

}  // namespace

TEST(TitleCorrelation, AgreesWithMatchTemplate) {
    struct Case {
        cv::Mat title;
        cv::Mat window;  // red-green-blue
    };
    std::vector<Case> cases;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const cv::Mat title = lettering({200 + 40 * static_cast<int>(seed), 50}, seed);
        const cv::Size ws(title.cols + 40, title.rows + 40);
        cases.push_back({title, noise(ws.width, ws.height, seed + 10)});  // no title at all

        // The title at a place in the window, over a busy ground, a little changed.
        cv::Mat window = noise(ws.width, ws.height, seed + 20) / 2;
        cv::Mat rgb;
        cv::cvtColor(title, rgb, cv::COLOR_BGR2RGB);
        cv::addWeighted(rgb, 0.8, noise(title.cols, title.rows, seed + 30), 0.2, 0, rgb);
        rgb.copyTo(window(cv::Rect(static_cast<int>(seed) * 7, 40 - static_cast<int>(seed) * 9, title.cols, title.rows)));
        cases.push_back({title, window});

        // Flat parts of the window, where matchTemplate has its own rule.
        cv::Mat flat(ws, CV_8UC3, cv::Scalar(10, 20, 30));
        cases.push_back({title, flat});
        cv::Mat half = flat.clone();
        noise(ws.width / 2, ws.height, seed).copyTo(half(cv::Rect(0, 0, ws.width / 2, ws.height)));
        cases.push_back({title, half});
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const core::CorrMatch ours = title_best(c.window, c.title);
        const Reference ref = opencv_best(c.window, c.title);
        EXPECT_NEAR(ours.score, ref.score, 1e-4) << "case " << i;
        if (ref.score > 0.3) {
            EXPECT_EQ(ours.loc, ref.at) << "case " << i;
        }
    }
}

TEST(TitleCorrelation, FlatTitleMatchesAnything) {
    const cv::Mat flat(30, 100, CV_8UC3, cv::Scalar(5, 6, 7));
    EXPECT_EQ(title_best(noise(140, 70, 1), flat).score, 1.0);
    EXPECT_EQ(opencv_best(noise(140, 70, 1), flat).score, 1.0);
}
