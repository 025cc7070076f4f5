// The running game: the HP bar, gems the steering can see, floors that are calm next to the
// enemies, chests and food that their templates find, and a floor whose patches move with the
// camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "pixels.hpp"
#include "shared_pack.hpp"
#include "sim/sim.hpp"
#include "sim/template_pack.hpp"

namespace brakken::sim {
namespace {

using test::at;
using test::Rgb;

TEST(HpBar, RedColumnsFromTheLeftThenDark) {
    for (double hp : {0.0, 0.1, 1.0 / 6.0, 0.5, 0.75, 0.99}) {
        State s = sample_state(Screen::Running, 5);
        s.hud.hp = hp;
        const cv::Mat f = render(s);
        int red = 0, dark = 0, first_red = -1;
        for (int col = 0; col < HP_BAR.width; ++col) {
            bool is_red = false, is_dark = false;
            for (int row = 0; row < HP_BAR.height; ++row) {
                const Rgb c = at(f, HP_BAR.x + col, HP_BAR.y + row);
                is_red |= c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b;
                is_dark |= c.r < 60 && c.g < 60 && c.b < 60;
            }
            if (is_red && first_red < 0) first_red = col;
            red += is_red;
            dark += is_dark && !is_red;
        }
        EXPECT_EQ(red, static_cast<int>(std::lround(hp * 60))) << hp;
        EXPECT_EQ(red + dark, 60) << hp;
        if (red > 0) {
            EXPECT_EQ(first_red, 0) << hp;
        }
    }
}

TEST(HpBar, AbsentAtFullHp) {
    for (std::uint64_t seed : {1, 2, 3}) {
        State s = sample_state(Screen::Running, seed);
        s.hud.hp = 1.0;
        const cv::Mat f = render(s);
        for (int col = 0; col < HP_BAR.width; ++col) {
            for (int row = 0; row < HP_BAR.height; ++row) {
                const Rgb c = at(f, HP_BAR.x + col, HP_BAR.y + row);
                EXPECT_FALSE(c.r > 120 && c.r > 2 * c.g && c.r > 2 * c.b) << "seed " << seed << " column " << col;
            }
        }
    }
}

// Pixels of the 320 x 180 working picture that look like experience gems.
cv::Mat gem_pixels(const cv::Mat& frame) {
    cv::Mat small;
    cv::resize(frame, small, cv::Size(320, 180), 0, 0, cv::INTER_AREA);
    cv::Mat mask(small.size(), CV_8U, cv::Scalar(0));
    for (int y = 0; y < small.rows; ++y) {
        for (int x = 0; x < small.cols; ++x) {
            const cv::Vec3b p = small.at<cv::Vec3b>(y, x);
            if (p[0] > 130 && p[0] > p[2] + 35 && p[1] > 60) mask.at<uchar>(y, x) = 255;
        }
    }
    return mask(cv::Rect(0, 25, 320, 130));
}

TEST(Gems, BlueAndCyanAreSeenRedAndEverythingElseIsNot) {
    for (std::uint64_t seed : {1, 2, 3}) {
        State s = sample_state(Screen::Running, seed);
        s.world.gems.clear();
        EXPECT_EQ(cv::countNonZero(gem_pixels(render(s))), 0) << "seed " << seed << " without gems";
        for (GemKind kind : {GemKind::Blue, GemKind::Cyan, GemKind::Red}) {
            State g = sample_quiet_state(Screen::Running, seed);
            g.world.gems = {{g.world.camera + cv::Point2d(200, 50), kind}, {g.world.camera + cv::Point2d(-300, -120), kind}};
            const int seen = cv::countNonZero(gem_pixels(render(g)));
            if (kind == GemKind::Red) {
                EXPECT_EQ(seen, 0) << "seed " << seed;
            } else {
                EXPECT_GE(seen, 4) << "seed " << seed << " kind " << static_cast<int>(kind);
            }
        }
    }
}

// Edge strength plus 0.6 x saturation of the working picture, averaged per 50 x 50 cell.
cv::Mat raw_threat_cells(const cv::Mat& frame) {
    cv::Mat small, grey, lap, hsv, sat;
    cv::resize(frame, small, cv::Size(320, 180), 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
    cv::Laplacian(grey, lap, CV_32F, 3);
    lap = cv::abs(lap);
    cv::cvtColor(small, hsv, cv::COLOR_BGR2HSV);
    cv::extractChannel(hsv, sat, 1);
    sat.convertTo(sat, CV_32F, 0.6);
    cv::Mat raw = lap + sat;
    cv::Mat cells;
    cv::resize(raw, cells, cv::Size(32, 18), 0, 0, cv::INTER_AREA);
    return cells(cv::Rect(0, 3, 32, 12)).clone();  // the rows between the interface bands
}

TEST(Threat, FloorIsCalmEnemiesAreBusy) {
    for (std::uint64_t seed : {1, 2, 3}) {
        State s = sample_quiet_state(Screen::Running, seed);
        s.world.obstacles.clear();
        cv::Mat cells = raw_threat_cells(render(s));
        cells(cv::Rect(15, 5, 2, 2)).setTo(cells.at<float>(0, 0));  // the character itself
        double lo = 0, hi = 0;
        cv::minMaxLoc(cells, &lo, &hi);
        EXPECT_LT(hi - lo, 16.0) << "floor of seed " << seed;
        // A pack of enemies left of the character.
        for (int i = 0; i < 12; ++i) {
            s.world.enemies.push_back({s.world.camera + cv::Point2d(-400 + 30 * (i % 4), -40 + 30 * (i / 4)), static_cast<EnemyKind>(i % 6)});
        }
        cells = raw_threat_cells(render(s));
        std::vector<float> v(cells.begin<float>(), cells.end<float>());
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        const float median = v[v.size() / 2];
        const float crowd = cells.at<float>(6, 8);  // the cell at x 400..449, y 450..499 of the frame
        EXPECT_GT(crowd - median, 25.0) << "seed " << seed;
    }
}

TEST(LiveTemplates, ChestsAndFoodAreFoundAnywhereOnTheField) {
    const cv::Rect search(365, 125, 1350 - 365, 780 - 125);
    for (std::uint64_t seed : {2, 3, 7}) {
        State s = sample_state(Screen::Running, seed);
        const cv::Point2d c = s.world.camera;
        s.world.chests = {{c + cv::Point2d(-230, -170), false}, {c + cv::Point2d(420, 200), true}};
        s.world.arcana_chests = {{c + cv::Point2d(150, 260)}};
        s.world.chickens = {{c + cv::Point2d(-200, 300)}};
        const cv::Mat f = render(s);
        const std::pair<const char*, cv::Point2d> wanted[] = {{"chest", s.world.chests[0].pos},
                                                               {"chest_open", s.world.chests[1].pos},
                                                               {"arcana_chest", s.world.arcana_chests[0].pos},
                                                               {"chicken", s.world.chickens[0].pos}};
        for (const auto& [name, world] : wanted) {
            const cv::Mat& templ = pack().at("map").at(name);
            cv::Point where;
            EXPECT_GT(test::best_match(f, search, templ, &where), 0.85) << name << " seed " << seed;
            const cv::Point centre = where + cv::Point(templ.cols / 2, templ.rows / 2);
            const cv::Point expected(static_cast<int>(world.x - c.x) + 800, static_cast<int>(world.y - c.y) + 450);
            EXPECT_LE(cv::norm(centre - expected), 3.0) << name << " seed " << seed;
        }
    }
}

TEST(LiveTemplates, NothingElseLooksLikeAChestOrFood) {
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        State s = sample_state(Screen::Running, seed);
        s.world.chests.clear();
        s.world.arcana_chests.clear();
        s.world.chickens.clear();
        s.noise.enabled = true;
        const cv::Mat f = render(s);
        for (const char* name : {"chest", "chest_open", "arcana_chest", "chicken"}) {
            EXPECT_LT(test::best_match(f, cv::Rect(365, 125, 985, 655), pack().at("map").at(name)), 0.6) << name << " seed " << seed;
        }
    }
}

TEST(Floor, ACornerPatchFollowsTheCamera) {
    // The lower-left corner patch is found again, moved by the camera's step, in the next frame.
    for (const cv::Point step : {cv::Point(12, 0), cv::Point(-20, 30), cv::Point(0, -40), cv::Point(3, 3)}) {
        State s = sample_state(Screen::Running, 6);
        const cv::Mat before = render(s);
        s.world.camera += cv::Point2d(step);
        const cv::Mat after = render(s);
        const cv::Rect patch(30, 800, 60, 60);
        cv::Point where;
        const double score = test::best_match(after, cv::Rect(0, 700, 190, 200), before(patch), &where);
        EXPECT_GT(score, 0.9);
        EXPECT_EQ(where, patch.tl() - step);
    }
}

}  // namespace
}  // namespace brakken::sim
