#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include <opencv2/imgproc.hpp>

#include "steering/map_kernels.hpp"
#include "steering/maps.hpp"
#include "support/noise.hpp"

using namespace brakken;
using namespace brakken::steering;

namespace {

using test_support::noise;

// Something like a running game: a smooth floor with faint tile lines, a few busy sprites and
// blue gems.
cv::Mat game_like() {
    cv::Mat m(900, 1600, CV_8UC3, cv::Scalar(70, 95, 80));
    for (int x = 0; x < 1600; x += 64) cv::line(m, {x, 0}, {x, 899}, cv::Scalar(62, 86, 72), 1);
    for (int y = 0; y < 900; y += 64) cv::line(m, {0, y}, {1599, y}, cv::Scalar(62, 86, 72), 1);
    cv::RNG rng(5);
    for (int i = 0; i < 40; ++i) {
        const cv::Point c(rng.uniform(0, 1600), rng.uniform(0, 900));
        noise(30, 40, 100 + i).copyTo(m(cv::Rect(c.x, c.y, 30, 40) & cv::Rect(0, 0, 1600, 900))
                                          .adjustROI(0, 0, 0, 0));
    }
    for (int i = 0; i < 30; ++i)
        cv::circle(m, {rng.uniform(0, 1600), rng.uniform(130, 770)}, 6, cv::Scalar(230, 160, 60), cv::FILLED);
    return m;
}

CellMap to_cells(const cv::Mat& m) {
    CellMap out{};
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < 32; ++c) out[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = m.at<float>(r, c);
    return out;
}

// The maps computed straight through OpenCV, step by step as the behaviour is written down.
ThreatGemMaps reference_maps(const cv::Mat& frame) {
    cv::Mat small;
    cv::resize(frame, small, {320, 180}, 0, 0, cv::INTER_AREA);
    cv::Mat gem(180, 320, CV_32F, cv::Scalar(0));
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const cv::Vec3b p = small.at<cv::Vec3b>(y, x);
            gem.at<float>(y, x) = (p[0] > 130 && p[0] > p[2] + 35 && p[1] > 60) ? 1.0f : 0.0f;
        }
    cv::Mat grey, lap, hsv;
    cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
    cv::Laplacian(grey, lap, CV_32F, 3);
    lap = cv::abs(lap);
    cv::cvtColor(small, hsv, cv::COLOR_BGR2HSV);
    std::vector<cv::Mat> ch;
    cv::split(hsv, ch);
    cv::Mat sat;
    ch[1].convertTo(sat, CV_32F);
    cv::Mat raw = lap + 0.6f * sat;
    raw.setTo(0, gem > 0);
    raw.rowRange(0, 25).setTo(0);
    raw.rowRange(155, 180).setTo(0);
    gem.rowRange(0, 25).setTo(0);
    gem.rowRange(155, 180).setTo(0);
    cv::Mat threat, gems;
    cv::resize(raw, threat, {32, 18}, 0, 0, cv::INTER_AREA);
    std::vector<float> v(threat.begin<float>(), threat.end<float>());
    std::sort(v.begin(), v.end());
    const float med = (v[287] + v[288]) / 2;
    threat = cv::max(threat - med, 0.0f);
    cv::resize(gem, gems, {32, 18}, 0, 0, cv::INTER_AREA);
    for (cv::Mat* m : {&threat, &gems}) {
        double top = 0;
        cv::minMaxLoc(*m, nullptr, &top);
        if (top > 0) *m /= top;
    }
    return {to_cells(threat), to_cells(gems)};
}

float sum(const CellMap& m) {
    float s = 0;
    for (const auto& row : m) s = std::accumulate(row.begin(), row.end(), s);
    return s;
}

float top(const CellMap& m) {
    float t = 0;
    for (const auto& row : m) t = std::max(t, *std::max_element(row.begin(), row.end()));
    return t;
}

bool all_zero(const CellMap& m) { return top(m) == 0.0f; }

void expect_near(const CellMap& a, const CellMap& b, float tol) {
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < 32; ++c)
            ASSERT_NEAR(a[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)],
                        b[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], tol)
                << "cell " << r << "," << c;
}

}  // namespace

TEST(MapKernels, MatchOpenCvExactly) {
    for (const cv::Mat& frame : {noise(1600, 900, 1), game_like()}) {
        cv::Mat ours, theirs;
        _small(BgrFrame(frame), ours);
        cv::resize(frame, theirs, {320, 180}, 0, 0, cv::INTER_AREA);
        ASSERT_EQ(cv::norm(ours, theirs, cv::NORM_INF), 0.0);

        const cv::Mat px = noise(256, 256, 2);
        cv::Mat grey, hsv;
        cv::cvtColor(px, grey, cv::COLOR_BGR2GRAY);
        cv::cvtColor(px, hsv, cv::COLOR_BGR2HSV);
        for (int y = 0; y < px.rows; ++y)
            for (int x = 0; x < px.cols; ++x) {
                const cv::Vec3b p = px.at<cv::Vec3b>(y, x);
                ASSERT_EQ(_grey(p[0], p[1], p[2]), grey.at<uchar>(y, x));
                ASSERT_EQ(_saturation(p[0], p[1], p[2]), hsv.at<cv::Vec3b>(y, x)[1]);
            }

        cv::Mat g, lap;
        cv::cvtColor(theirs, g, cv::COLOR_BGR2GRAY);
        cv::Laplacian(g, lap, CV_32F, 3);
        cv::Mat mine(180, 320, CV_32F);
        _abs_laplacian3(g.ptr<uchar>(0), 180, 320, mine.ptr<float>(0));
        ASSERT_EQ(cv::norm(mine, cv::abs(lap), cv::NORM_INF), 0.0);
    }
}

TEST(Maps, AgreeWithTheStepByStepComputation) {
    for (const cv::Mat& frame : {noise(1600, 900, 3), game_like(), noise(1280, 720, 4)}) {
        const ThreatGemMaps ours = maps(BgrFrame(frame));
        const ThreatGemMaps ref = reference_maps(frame);
        expect_near(ours.threat, ref.threat, 1e-5f);
        expect_near(ours.gems, ref.gems, 1e-6f);
        EXPECT_FLOAT_EQ(top(ours.threat), 1.0f);
    }
}

TEST(Maps, BlackFrameGivesZeroMapsAndNoDanger) {
    const ThreatGemMaps m = maps(BgrFrame(cv::Mat(900, 1600, CV_8UC3, cv::Scalar::all(0))));
    EXPECT_TRUE(all_zero(m.threat));
    EXPECT_TRUE(all_zero(m.gems));
    EXPECT_EQ(danger_level(m.threat), 0.0f);
}

TEST(Maps, UniformFloorHasNoThreat) {
    // Saturated and even everywhere: every unblanked cell has the same raw threat.
    const ThreatGemMaps m = maps(BgrFrame(cv::Mat(900, 1600, CV_8UC3, cv::Scalar(30, 40, 200))));
    EXPECT_TRUE(all_zero(m.threat));
}

TEST(Maps, GemPixelTestIsStrictOnEveryChannel) {
    struct Case {
        int b, g, r;
        bool gem;
    };
    for (const Case& c : std::vector<Case>{{131, 61, 95, true}, {130, 61, 95, false}, {131, 60, 95, false}, {131, 61, 96, false}}) {
        const ThreatGemMaps m = maps(BgrFrame(cv::Mat(900, 1600, CV_8UC3, cv::Scalar(c.b, c.g, c.r))));
        EXPECT_EQ(m.gems[9][16], c.gem ? 1.0f : 0.0f) << c.b << "," << c.g << "," << c.r;
        EXPECT_EQ(m.gems[2][16], c.gem ? 0.5f : 0.0f);  // half of the row is in the blanked band
        EXPECT_EQ(m.gems[1][16], 0.0f);
        EXPECT_EQ(m.gems[16][16], 0.0f);
    }
}

TEST(Maps, GemsAreNoThreatHoweverBusy) {
    // A checkerboard of two gem colours in 5 x 5 blocks: strong edges everywhere, all gems.
    cv::Mat frame(900, 1600, CV_8UC3);
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1600; ++x)
            frame.at<cv::Vec3b>(y, x) = ((x / 5 + y / 5) % 2) ? cv::Vec3b(250, 200, 40) : cv::Vec3b(140, 62, 20);
    const ThreatGemMaps m = maps(BgrFrame(frame));
    EXPECT_TRUE(all_zero(m.threat));
    EXPECT_EQ(m.gems[8][8], 1.0f);
}

TEST(Maps, InterfaceBandsChangeNothing) {
    const cv::Mat base = game_like();
    cv::Mat busy = base.clone();
    noise(1600, 120, 21).copyTo(busy.rowRange(0, 120));
    noise(1600, 120, 22).copyTo(busy.rowRange(780, 900));
    const ThreatGemMaps a = maps(BgrFrame(base));
    const ThreatGemMaps b = maps(BgrFrame(busy));
    EXPECT_EQ(a.threat, b.threat);
    EXPECT_EQ(a.gems, b.gems);
}

TEST(Maps, TexturedPatchStandsOutAlone) {
    cv::Mat frame(900, 1600, CV_8UC3, cv::Scalar(70, 95, 80));
    noise(100, 100, 31).copyTo(frame(cv::Rect(700, 400, 100, 100)));  // cells (8..9, 14..15)
    const ThreatGemMaps m = maps(BgrFrame(frame));
    EXPECT_EQ(top(m.threat), 1.0f);
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < 32; ++c) {
            if (r >= 7 && r <= 10 && c >= 13 && c <= 16) continue;  // the patch and its edge's reach
            EXPECT_EQ(m.threat[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], 0.0f) << r << "," << c;
        }
    EXPECT_GT(m.threat[8][14], 0.5f);
}

TEST(Maps, OneCallGivesWhatTheSingleMapCallsGive) {
    const cv::Mat frame = game_like();
    const ThreatGemMaps both = maps(BgrFrame(frame));
    EXPECT_EQ(threat_map(BgrFrame(frame)), both.threat);
    EXPECT_EQ(gem_map(BgrFrame(frame)), both.gems);
}

TEST(DangerLevel, MapsTheThreatSumOntoZeroToOne) {
    for (auto [total, expected] : std::vector<std::pair<float, float>>{{45.0f, 0.0f}, {72.5f, 0.5f}, {100.0f, 1.0f}, {300.0f, 1.0f}, {10.0f, 0.0f}}) {
        CellMap m{};
        // Spread the sum over cells of at most 1.
        float left = total;
        for (auto& row : m)
            for (float& v : row) {
                v = std::min(left, 1.0f);
                left -= v;
            }
        ASSERT_FLOAT_EQ(sum(m), total);
        EXPECT_FLOAT_EQ(danger_level(m), expected) << total;
    }
}

// A map holding NaN measures no danger, rather than NaN, which every comparison takes as false.
TEST(DangerLevel, NaNMapIsNoDanger) {
    CellMap m{};
    m[3][4] = std::nanf("");
    EXPECT_EQ(danger_level(m), 0.0f);
}

TEST(CellOffsets, FractionsOfTheScreenFromTheCentre) {
    EXPECT_FLOAT_EQ(detail::OX[0][0], -0.484375f);
    EXPECT_FLOAT_EQ(detail::OX[5][31], 0.484375f);
    EXPECT_NEAR(detail::OY[0][3], -0.4722f, 1e-4);
    EXPECT_NEAR(detail::OY[17][3], 0.4722f, 1e-4);
    EXPECT_EQ(detail::OX[0][7], detail::OX[17][7]);
    float lo = 1, hi = 0;
    for (const auto& row : detail::DIST)
        for (float d : row) {
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    EXPECT_NEAR(lo, 0.0329f, 1e-4);
    EXPECT_NEAR(hi, 0.6775f, 1e-4);
    EXPECT_FLOAT_EQ(detail::DIST[8][15], detail::DIST[9][16]);
}
