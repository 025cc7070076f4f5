#include <gtest/gtest.h>

#include <cstring>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "core/correlation.hpp"
#include "core/fft.hpp"

using namespace brakken::core;

namespace {

// Seeded colour noise, smoothed a little when `blur` is set, so that the pictures look more
// like screens (neighbouring pixels alike) than like dice.
cv::Mat picture(cv::Size size, int seed, bool blur = false) {
    cv::Mat m(size, CV_8UC3);
    cv::RNG rng(static_cast<std::uint64_t>(seed));
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    if (blur && size.width >= 5 && size.height >= 5) cv::GaussianBlur(m, m, {5, 5}, 1.2);
    return m;
}

cv::Mat reference(const cv::Mat& pic, const cv::Mat& templ) {
    cv::Mat r;
    cv::matchTemplate(pic, templ, r, cv::TM_CCOEFF_NORMED);
    return r;
}

// The whole score map within 1e-4 of the library's, and the same best place as minMaxLoc gives
// wherever the library's best stands out from the rest by more than that.
void expect_like_library(const cv::Mat& pic, const cv::Mat& templ) {
    SCOPED_TRACE(::testing::Message() << "picture " << pic.size() << ", template " << templ.size());
    const cv::Mat ref = reference(pic, templ);
    const CorrPicture p(pic);
    const CorrTemplate t(templ);
    cv::Mat ours;
    p.scores(t, ours);
    ASSERT_EQ(ours.size(), ref.size());
    EXPECT_LT(cv::norm(ours, ref, cv::NORM_INF), 1e-4);
    // One placement at a time, as the searches score the few that a bound leaves.
    for (int y = 0; y < ref.rows; y += std::max(1, ref.rows / 7))
        for (int x = 0; x < ref.cols; x += std::max(1, ref.cols / 7))
            EXPECT_NEAR(t.score_at(pic, {x, y}), ref.at<float>(y, x), 1e-4) << "at " << x << "," << y;

    double ref_best = 0;
    cv::Point ref_at;
    cv::minMaxLoc(ref, nullptr, &ref_best, nullptr, &ref_at);
    const CorrMatch m = p.best(t);
    EXPECT_NEAR(m.score, ref_best, 1e-4);
    // A template searched for once, its spectra in the thread's reused buffers: the same bits.
    const CorrMatch once = p.best_once(CorrTemplate(templ));
    EXPECT_EQ(once.score, m.score);
    EXPECT_EQ(once.loc, m.loc);
    cv::Mat map_once;
    p.scores_once(CorrTemplate(templ), map_once);
    ASSERT_EQ(map_once.size(), ours.size());
    EXPECT_EQ(std::memcmp(map_once.data, ours.data, ours.total() * sizeof(float)), 0);
    cv::Mat others = ref.clone();
    others.at<float>(ref_at) = -2.0f;
    double second = -2.0;
    cv::minMaxLoc(others, nullptr, &second);
    if (ref_best - second > 1e-4) {
        EXPECT_EQ(m.loc, ref_at);
    } else {
        EXPECT_NEAR(ref.at<float>(m.loc), ref_best, 1e-4);
    }
}

}  // namespace

TEST(Fft, RoundTripsAndAgreesWithTheLibrary) {
    for (const auto& [h, w] : std::vector<std::pair<int, int>>{{1, 2}, {3, 4}, {5, 2}, {9, 10}, {45, 48}, {90, 288}, {75, 250}, {270, 300}}) {
        SCOPED_TRACE(::testing::Message() << h << " x " << w);
        cv::Mat plane(h, w, CV_32F);
        cv::randu(plane, 0, 255);
        const RealFft2d<float> plan(h, w);
        std::vector<float> re(plan.spectrum_size()), im(plan.spectrum_size());
        FftScratch<float> scratch;
        // The halves side by side, each padded to whole strips with zeros.
        const std::size_t half = static_cast<std::size_t>(w / 2), half_stride = fft_stride<float>(half);
        std::vector<float> halves(2 * half_stride * static_cast<std::size_t>(h), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t at = static_cast<std::size_t>(x) < half ? static_cast<std::size_t>(x) : static_cast<std::size_t>(x) - half + half_stride;
                halves[static_cast<std::size_t>(y) * 2 * half_stride + at] = plane.at<float>(y, x);
            }
        plan.forward(halves.data(), halves.data() + half_stride, 2 * half_stride, re.data(), im.data(), scratch);
        cv::Mat expected;
        cv::dft(plane, expected, cv::DFT_COMPLEX_OUTPUT);
        double worst = 0.0;
        for (int kx = 0; kx < w; ++kx)
            for (int ky = 0; ky < plan.spectrum_cols(); ++ky) {
                const cv::Vec2f e = expected.at<cv::Vec2f>(ky, kx);
                const std::size_t i = static_cast<std::size_t>(kx) * plan.spectrum_stride() + static_cast<std::size_t>(ky);
                worst = std::max(worst, static_cast<double>(std::hypot(e[0] - re[i], e[1] - im[i])));
            }
        EXPECT_LT(worst, 1e-6 * 255 * h * w);
        // Back again, whole and only the top-left corner (odd width).
        cv::Mat back(h, w, CV_32F, cv::Scalar(-1));
        plan.inverse(re.data(), im.data(), back.ptr<float>(), static_cast<std::size_t>(w), h, w, 1.0f / static_cast<float>(h * w), scratch);
        EXPECT_LT(cv::norm(back, plane, cv::NORM_INF), 1e-3);
        const int rows = (h + 1) / 2, cols = std::max(1, w / 3) | 1;
        cv::Mat corner(h, w, CV_32F, cv::Scalar(-1));
        plan.inverse(re.data(), im.data(), corner.ptr<float>(), static_cast<std::size_t>(w), rows, cols, 1.0f / static_cast<float>(h * w), scratch);
        EXPECT_LT(cv::norm(corner(cv::Rect(0, 0, cols, rows)), plane(cv::Rect(0, 0, cols, rows)), cv::NORM_INF), 1e-3);
    }
}

// A large transform's strips are shared between two threads: the numbers must be exactly those
// of one thread doing them all, forwards, from 8-bit colour and back.
TEST(Fft, TwoThreadsGiveExactlyTheNumbersOfOne) {
    const cv::Mat colour = picture({1000, 675}, 11, true);
    const RealFft2d<float> plan(675, 1000);
    const std::size_t n = plan.spectrum_size();
    const float offset[3] = {100.0f, 110.0f, 120.0f};
    auto run = [&] {
        FftScratch<float> scratch;
        std::vector<float> re(3 * n), im(3 * n);
        plan.forward_bgr(colour.data, colour.step[0], colour.rows, colour.cols, 0, 0, offset, re.data(), im.data(), scratch);
        std::vector<float> back(675u * 1000u);
        plan.inverse(re.data(), im.data(), back.data(), 1000, 675, 999, 1.0f, scratch);
        re.insert(re.end(), im.begin(), im.end());
        re.insert(re.end(), back.begin(), back.end());
        return re;
    };
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    const std::vector<float> alone = run();
    cv::setNumThreads(2);
    const std::vector<float> shared = run();
    cv::setNumThreads(threads);
    ASSERT_EQ(alone.size(), shared.size());
    EXPECT_EQ(std::memcmp(alone.data(), shared.data(), alone.size() * sizeof(float)), 0);
}

TEST(Fft, LengthsHaveOnlyFactorsTwoThreeAndFive) {
    EXPECT_EQ(fft_length(1), 1);
    EXPECT_EQ(fft_length(7), 8);
    EXPECT_EQ(fft_length(655), 675);
    EXPECT_EQ(fft_even_length(655), 720);
    EXPECT_EQ(fft_even_length(985), 1000);
    EXPECT_EQ(fft_even_length(1), 2);
}

TEST(Correlation, AgreesWithMatchTemplateOnRandomPictures) {
    struct Case {
        cv::Size picture, templ;
    };
    // Odd and prime sizes, tiny ones, one-row and one-column templates, a template as large as the
    // picture, and the sizes the program searches with.
    const std::vector<Case> cases = {
        {{1, 1}, {1, 1}},     {{2, 3}, {1, 2}},     {{3, 3}, {2, 2}},     {{7, 5}, {7, 5}},
        {{37, 23}, {7, 11}},  {{101, 97}, {13, 29}}, {{40, 5}, {20, 1}},   {{5, 40}, {1, 20}},
        {{34, 34}, {34, 34}}, {{42, 42}, {34, 34}}, {{127, 61}, {61, 59}}, {{190, 200}, {60, 60}},
        {{280, 88}, {240, 48}}, {{517, 124}, {62, 62}},
    };
    int seed = 1;
    for (const Case& c : cases) {
        for (const bool blur : {false, true}) {
            const cv::Mat pic = picture(c.picture, seed++, blur);
            expect_like_library(pic, picture(c.templ, seed++, blur));
            // The template cut from the picture itself, so that one place scores about 1.
            const cv::Rect cut(c.picture.width - c.templ.width, (c.picture.height - c.templ.height) / 2, c.templ.width, c.templ.height);
            expect_like_library(pic, pic(cut).clone());
        }
    }
}

TEST(Correlation, FollowsTheLibraryOnFlatWindowsAndFlatTemplates) {
    // Flat ground with a busy corner and a smooth ramp: windows wholly inside the flat part score
    // 0, a flat template scores 1 everywhere, one flat channel does not make a template flat.
    cv::Mat pic(90, 120, CV_8UC3, cv::Scalar(40, 80, 120));
    picture({40, 30}, 3).copyTo(pic(cv::Rect(80, 60, 40, 30)));
    for (int x = 0; x < 50; ++x) cv::line(pic, {x, 0}, {x, 40}, cv::Scalar(x, 200 - x, 90));
    expect_like_library(pic, picture({20, 20}, 4, true));
    expect_like_library(pic, pic(cv::Rect(85, 62, 20, 20)).clone());
    const cv::Mat flat(15, 25, CV_8UC3, cv::Scalar(9, 9, 9));
    expect_like_library(pic, flat);
    const CorrMatch m = CorrPicture(pic).best(CorrTemplate(flat));
    EXPECT_EQ(m.score, 1.0);
    EXPECT_EQ(m.loc, cv::Point(0, 0));
    cv::Mat one_channel = picture({16, 12}, 5);
    cv::Mat channels[3];
    cv::split(one_channel, channels);
    channels[0].setTo(7);
    channels[2].setTo(200);
    cv::merge(channels, 3, one_channel);
    expect_like_library(pic, one_channel);
    // A wholly flat picture: every window flat, every score 0.
    const cv::Mat even(30, 30, CV_8UC3, cv::Scalar(1, 2, 3));
    expect_like_library(even, picture({10, 10}, 6));
}

TEST(Correlation, PartOfThePlacementsAndReusedPictures) {
    const cv::Mat templ = picture({61, 23}, 7, true);
    const CorrTemplate t(templ);
    CorrPicture p;
    for (int round = 0; round < 3; ++round) {
        cv::Mat pic = picture({150, 71}, 8 + round, true);
        const cv::Point planted(40 + 9 * round, 30 - 4 * round);
        templ.copyTo(pic(cv::Rect(planted, templ.size())));
        pic += cv::Scalar(3, 0, 2);  // brightness offsets do not change the measure
        p.assign(pic);  // same size: the buffers and the spread are made again, not reused stale
        const cv::Mat ref = reference(pic, templ);
        for (const cv::Rect area : {cv::Rect(0, 0, ref.cols, ref.rows), cv::Rect(35, 20, 41, 19), cv::Rect(planted, cv::Size(1, 1)),
                                    cv::Rect(0, 0, 30, 10)}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", placements " << area);
            double ref_best = 0;
            cv::Point ref_at;
            cv::minMaxLoc(ref(area), nullptr, &ref_best, nullptr, &ref_at);
            const CorrMatch m = p.best(t, area);
            EXPECT_NEAR(m.score, ref_best, 1e-4);
            EXPECT_EQ(m.loc, ref_at + area.tl());
        }
        EXPECT_EQ(p.best(t).loc, planted);
    }
}
