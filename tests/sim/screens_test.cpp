// Menu and end screens: each title is found at its spot on its own screen and on no other, and
// the colour signs of the arcana, revive and stage-completed screens hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "pixels.hpp"
#include "sim/items.hpp"
#include "shared_pack.hpp"
#include "sim/sim.hpp"
#include "sim/template_pack.hpp"

namespace brakken::sim {
namespace {

using test::at;
using test::count_in;
using test::Rgb;

double title_score(const cv::Mat& frame, const char* name, cv::Point* where = nullptr) {
    const cv::Mat& t = pack().at("menu").at(name);
    const cv::Rect spot = title_spot(name).rect;
    return test::best_match(frame, cv::Rect(spot.x - 20, spot.y - 20, t.cols + 40, t.rows + 40), t, where);
}

// Which screens show which title.
std::vector<Screen> screens_of(const std::string& title) {
    if (title == "title_main") return {Screen::Title};
    if (title == "title_char") return {Screen::CharacterSelect};
    if (title == "title_stage") return {Screen::StageSelect};
    if (title == "title_randomazzo") return {Screen::StartArcana, Screen::InRunArcana};
    if (title == "title_result") return {Screen::Results};
    if (title == "title_gameover") return {Screen::Revive, Screen::GameOver};
    return {Screen::StageCleared};
}

TEST(MenuTitles, EachTitleAtItsSpotOnItsScreensAndNowhereElse) {
    for (const TitleSpot& spot : TITLE_SPOTS) {
        const std::vector<Screen> own = screens_of(spot.name);
        for (Screen screen : all_screens()) {
            for (std::uint64_t seed : {2, 5}) {
                State s = sample_state(screen, seed);
                s.noise.enabled = seed == 5;
                s.noise.magic_circle = false;  // checked on its own below
                s.char_select.confirmed = seed == 5;
                s.char_select.scroll = seed == 5 ? 80 : 0;
                const double score = title_score(render(s), spot.name);
                if (std::find(own.begin(), own.end(), screen) != own.end()) {
                    EXPECT_GE(score, 0.9) << spot.name << " on " << screen_name(screen) << " seed " << seed;
                } else {
                    EXPECT_LT(score, 0.6) << spot.name << " on " << screen_name(screen) << " seed " << seed;
                }
            }
        }
    }
}

double white_share(const cv::Mat& f, cv::Rect r) {
    return count_in(f, r, [](Rgb c) { return c.r > 180 && c.g > 180 && c.b > 180; }) / static_cast<double>(r.area());
}

TEST(ArcanaScreens, OwnedCardCounterOnlyAtTheStartOfARun) {
    for (std::uint64_t seed : {1, 2, 3}) {
        State s = sample_state(Screen::StartArcana, seed);
        s.noise.enabled = seed == 3;
        for (int owned : {1, 12, 22}) {
            s.start_arcana.owned = owned;
            EXPECT_GT(white_share(render(s), ARCANA_COUNTER_BOX), 0.08) << owned;
        }
        State in_run = sample_state(Screen::InRunArcana, seed);
        in_run.noise.enabled = true;
        EXPECT_LT(white_share(render(in_run), ARCANA_COUNTER_BOX), 0.02);
    }
}

bool acquire_green(const cv::Mat& f) {
    const Rgb c = at(f, 1122, 587);
    return c.g > 100 && c.g > c.r + 20 && c.g > c.b + 20;
}

TEST(ArcanaScreens, GreenAcquireButtonOnlyOnTheStartScreen) {
    for (Screen screen : all_screens()) {
        State s = sample_state(screen, 4);
        s.noise.enabled = true;
        EXPECT_EQ(acquire_green(render(s)), screen == Screen::StartArcana) << screen_name(screen);
    }
}

int golden_discs(const cv::Mat& f) {
    const cv::Rect panel = ARCANA_ICON_PANEL;
    cv::Mat mask(panel.size(), CV_8U, cv::Scalar(0));
    for (int y = 0; y < panel.height; ++y) {
        for (int x = 0; x < panel.width; ++x) {
            const Rgb c = at(f, panel.x + x, panel.y + y);
            if (std::abs(c.r - 182) < 35 && std::abs(c.g - 156) < 35 && std::abs(c.b - 92) < 30) mask.at<uchar>(y, x) = 255;
        }
    }
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8);
    int discs = 0;
    for (int i = 1; i < n; ++i) discs += stats.at<int>(i, cv::CC_STAT_AREA) >= 150;
    return discs;
}

TEST(ArcanaScreens, GoldenDiscsBehindHeldWeaponsOnly) {
    std::vector<std::string> weapons;
    for (const ItemInfo& info : item_catalogue()) {
        if (is_weapon_class(info.cls)) weapons.emplace_back(info.name);
    }
    State s = sample_state(Screen::InRunArcana, 2);
    s.noise.enabled = true;
    s.arcana.selected = 2;
    // Every weapon's icon without a disc: no golden component of its own.
    for (size_t first = 0; first < weapons.size(); first += 10) {
        s.arcana.affected.clear();
        for (size_t k = first; k < weapons.size() && k < first + 10; ++k) s.arcana.affected.push_back({weapons[k], false});
        EXPECT_EQ(golden_discs(render(s)), 0) << "weapons from " << weapons[first];
    }
    // Held ones stand on discs, one component each.
    for (size_t first = 0; first < weapons.size(); first += 10) {
        s.arcana.affected.clear();
        int held = 0;
        for (size_t k = first; k < weapons.size() && k < first + 10; ++k) {
            s.arcana.affected.push_back({weapons[k], k % 3 != 1});
            held += k % 3 != 1;
        }
        EXPECT_EQ(golden_discs(render(s)), held) << "weapons from " << weapons[first];
    }
    s.arcana.selected.reset();
    EXPECT_EQ(golden_discs(render(s)), 0);
}

// The revive button's area: its share of green pixels and the least green row.
std::pair<double, double> revive_green(const cv::Mat& f) {
    const cv::Rect area = REVIVE_AREA;
    auto green = [](Rgb c) { return c.g > 100 && c.g > c.r + 30 && c.g > c.b + 20; };
    double worst_row = 1.0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        worst_row = std::min(worst_row, count_in(f, cv::Rect(area.x, y, area.width, 1), green) / static_cast<double>(area.width));
    }
    return {count_in(f, area, green) / static_cast<double>(area.area()), worst_row};
}

TEST(EndScreens, ReviveButtonIsSolidGreenAndNothingElseIs) {
    for (Screen screen : all_screens()) {
        for (std::uint64_t seed : {1, 2}) {
            State s = sample_state(screen, seed);
            s.noise.enabled = seed == 2;
            s.noise.weapon_found = screen == Screen::Running;
            const auto [share, worst_row] = revive_green(render(s));
            if (screen == Screen::Revive) {
                EXPECT_GT(share, 0.9) << seed;
                EXPECT_GT(worst_row, 0.75) << seed;
            } else {
                EXPECT_TRUE(share <= 0.7 || worst_row <= 0.5) << screen_name(screen) << " seed " << seed;
                EXPECT_LT(share, 0.2) << screen_name(screen) << " seed " << seed;
            }
        }
    }
}

double gold_share(const cv::Mat& bgr) {
    return count_in(bgr, cv::Rect(0, 0, bgr.cols, bgr.rows), [](Rgb c) {
               return c.r > 140 && c.g > 90 && c.b < 120 && c.r > c.b + 40;
           }) / static_cast<double>(bgr.total());
}

TEST(EndScreens, StageCompletedTitleKeepsItsGoldBehindTheMagicCircle) {
    const cv::Mat& t = pack().at("menu").at("title_stage_cleared");
    EXPECT_GT(gold_share(t), 0.1);
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        State s = sample_state(Screen::StageCleared, seed);
        s.noise.enabled = true;
        s.time = static_cast<double>(seed) * 1.7;
        const cv::Mat f = render(s);
        cv::Point where;
        const double score = title_score(f, "title_stage_cleared", &where);
        const double gold = gold_share(f(cv::Rect(where, t.size())));
        EXPECT_GE(score, 0.45) << seed;
        EXPECT_TRUE(score >= 0.65 || gold > 0.08) << "seed " << seed << " score " << score << " gold " << gold;
    }
}

TEST(EndScreens, NoOtherScreenPassesForStageCompleted) {
    const cv::Mat& t = pack().at("menu").at("title_stage_cleared");
    for (Screen screen : all_screens()) {
        if (screen == Screen::StageCleared) continue;
        for (std::uint64_t seed : {1, 2, 3}) {
            State s = sample_state(screen, seed);
            s.noise.enabled = seed != 1;
            s.levelup.options[0].evo = true;
            const cv::Mat f = render(s);
            cv::Point where;
            const double score = title_score(f, "title_stage_cleared", &where);
            const double gold = gold_share(f(cv::Rect(where, t.size())));
            EXPECT_TRUE(score < 0.45 || (score < 0.65 && gold <= 0.08))
                << screen_name(screen) << " seed " << seed << " score " << score << " gold " << gold;
        }
    }
}

}  // namespace
}  // namespace brakken::sim
