// The pause screen: level pips in their sockets under each icon, shelves, and the square map
// view with dimmed enemies and bright items, far ones on its border.
#include <gtest/gtest.h>

#include <map>
#include <set>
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

// Top-left corners (client pixels) of the 7 x 7 gold squares in dark sockets inside the
// inventory list.
std::vector<cv::Point> lit_pips(const cv::Mat& frame) {
    const cv::Rect box = PAUSE_INVENTORY_BOX;
    cv::Mat mask(box.size(), CV_8U, cv::Scalar(0));
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            const Rgb c = at(frame, box.x + x, box.y + y);
            if (c.r > 180 && c.g > 140 && c.g < 215 && c.b < 130 && c.r > c.g && c.g > c.b) mask.at<uchar>(y, x) = 255;
        }
    }
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8);
    std::vector<cv::Point> pips;
    for (int i = 1; i < n; ++i) {
        const int x = stats.at<int>(i, cv::CC_STAT_LEFT), y = stats.at<int>(i, cv::CC_STAT_TOP);
        if (stats.at<int>(i, cv::CC_STAT_WIDTH) != 7 || stats.at<int>(i, cv::CC_STAT_HEIGHT) != 7) continue;
        int ring = 0, dark = 0;
        for (int yy = y - 2; yy < y + 9; ++yy) {
            for (int xx = x - 2; xx < x + 9; ++xx) {
                if (xx < 0 || yy < 0 || xx >= box.width || yy >= box.height) continue;
                if (xx >= x && xx < x + 7 && yy >= y && yy < y + 7) continue;
                const Rgb c = at(frame, box.x + xx, box.y + yy);
                ++ring;
                dark += c.r >= 45 && c.r <= 80 && c.g >= 40 && c.g <= 75 && c.b >= 55 && c.b <= 100;
            }
        }
        if (ring > 0 && static_cast<double>(dark) / ring >= 0.2) pips.emplace_back(box.x + x, box.y + y);
    }
    return pips;
}

TEST(PauseInventory, PipsCountLevelsPerColumnAndShelf) {
    State s = sample_state(Screen::Pause, 3);
    s.weapons = {{"채찍", 8}, {"마법지팡이", 1}, {"성경", 3}, {"헬파이어", 1}, {"도끼", 5}, {"마늘", 7}};
    s.passives = {{"빈책", 5}, {"날개", 2}, {"촛대", 1}, {"왕관", 4}, {"클로버", 3}, {"시금치", 1}};
    for (bool noise : {false, true}) {
        s.noise.enabled = noise;
        const std::vector<cv::Point> pips = lit_pips(render(s));
        // Shelves: pip rows more than 25 apart start a new shelf.
        std::set<int> ys;
        for (const cv::Point& p : pips) ys.insert(p.y);
        std::vector<int> shelf_top;
        int prev = -1000;
        for (int y : ys) {
            if (y - prev > 25) shelf_top.push_back(y);
            prev = y;
        }
        ASSERT_EQ(shelf_top.size(), 2u);
        std::map<std::pair<int, int>, int> level;  // (shelf, column) -> lit pips
        for (const cv::Point& p : pips) {
            const int shelf = p.y >= shelf_top[1] ? 1 : 0;
            ++level[{shelf, (p.x - PAUSE_INVENTORY_BOX.x - 8) / 38}];
        }
        const int expected[2][6] = {{8, 1, 3, 1, 5, 7}, {5, 2, 1, 4, 3, 1}};
        for (int shelf = 0; shelf < 2; ++shelf) {
            for (int col = 0; col < 6; ++col) EXPECT_EQ((level[{shelf, col}]), expected[shelf][col]) << shelf << "/" << col;
        }
        // The icon ends 3 pixels above its shelf's first pip row and starts 2 left of its first pip.
        const cv::Mat f = render(s);
        const int bottom = shelf_top[0] - 3;
        const cv::Rect icon(PAUSE_INVENTORY_BOX.x + 8 - 2, bottom - 34, 34, 34);
        EXPECT_GT(test::best_match(f, icon, pack().at("inv_icons").at("채찍")), 0.9);
    }
}

TEST(PauseInventory, ShelvesWrapByItemCount) {
    State s = sample_state(Screen::Pause, 1);
    s.weapons = {{"채찍", 2}, {"단검", 2}, {"성수", 2}, {"뼈", 2}};
    s.passives = {{"빈책", 1}, {"날개", 1}, {"돌가면", 1}};
    const std::vector<cv::Point> pips = lit_pips(render(s));
    std::set<int> columns_top, columns_second;
    for (const cv::Point& p : pips) {
        const int col = (p.x - PAUSE_INVENTORY_BOX.x - 8) / 38;
        (p.y < PAUSE_INVENTORY_BOX.y + FIRST_PIP_Y + 40 ? columns_top : columns_second).insert(col);
    }
    EXPECT_EQ(columns_top, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(columns_second, (std::set<int>{0}));
    EXPECT_EQ(pips.size(), 4u * 2 + 3u);
}

TEST(PauseInventory, NoPipsOnOtherScreens) {
    for (Screen screen : all_screens()) {
        if (screen == Screen::Pause) continue;
        for (std::uint64_t seed : {1, 2}) {
            State s = sample_state(screen, seed);
            s.noise.enabled = seed == 2;
            EXPECT_TRUE(lit_pips(render(s)).empty()) << screen_name(screen);
        }
    }
}

// Blobs of strong, bright colour in the map view (inner square), closed with a 5 x 5 square.
std::vector<std::pair<cv::Point2d, int>> colour_blobs(const cv::Mat& frame) {
    const cv::Rect inner(PAUSE_MAP_BOX.x + 6, PAUSE_MAP_BOX.y + 6, PAUSE_MAP_BOX.width - 13, PAUSE_MAP_BOX.height - 13);
    cv::Mat hsv, mask;
    cv::cvtColor(frame(inner), hsv, cv::COLOR_BGR2HSV);
    cv::inRange(hsv, cv::Scalar(0, 110, 90), cv::Scalar(180, 255, 255), mask);
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, cv::Mat::ones(5, 5, CV_8U));
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8);
    std::vector<std::pair<cv::Point2d, int>> blobs;
    for (int i = 1; i < n; ++i) {
        const cv::Point2d c(centroids.at<double>(i, 0) + inner.x, centroids.at<double>(i, 1) + inner.y);
        if (cv::norm(c - cv::Point2d(PAUSE_MAP_CENTER)) < 30) continue;  // the character
        blobs.emplace_back(c, stats.at<int>(i, cv::CC_STAT_AREA));
    }
    return blobs;
}

TEST(PauseMap, EnemiesAreDimmedItemsStandOut) {
    for (std::uint64_t seed : {1, 2, 3}) {
        State s = sample_state(Screen::Pause, seed);
        s.world.chests.clear();
        s.world.arcana_chests.clear();
        s.world.chickens.clear();
        s.world.items.clear();
        for (const auto& [pos, area] : colour_blobs(render(s))) {
            EXPECT_LT(area, 25) << "seed " << seed << " blob at " << pos;
        }
        const cv::Point2d c = s.world.camera;
        s.world.items = {{c + cv::Point2d(-300, 160), "왕관"}, {c + cv::Point2d(200, -240), "빈책"}};
        s.world.chickens = {{c + cv::Point2d(120, 300)}};
        const auto blobs = colour_blobs(render(s));
        for (const cv::Point2d offset : {cv::Point2d(-150, 80), cv::Point2d(100, -120), cv::Point2d(60, 150)}) {
            const cv::Point2d want = cv::Point2d(PAUSE_MAP_CENTER) + offset;
            bool found = false;
            for (const auto& [pos, area] : blobs) found |= cv::norm(pos - want) < 8 && area >= 25 && area <= 900;
            EXPECT_TRUE(found) << "seed " << seed << " pickup at " << want;
        }
    }
}

TEST(PauseMap, ItemAndChestTemplatesFindTheirThings) {
    const cv::Rect crop(PAUSE_MAP_BOX.x - 24, PAUSE_MAP_BOX.y - 24, PAUSE_MAP_BOX.width + 48, PAUSE_MAP_BOX.height + 48);
    for (std::uint64_t seed : {2, 4, 6}) {
        State s = sample_state(Screen::Pause, seed);
        const cv::Point2d c = s.world.camera;
        s.world.items = {{c + cv::Point2d(160, 200), "빈책"}, {c + cv::Point2d(-220, -90), "돌가면"}};
        s.world.chests = {{c + cv::Point2d(-120, 260), false}};
        s.noise.enabled = true;
        const cv::Mat f = render(s);
        const std::pair<const char*, cv::Point2d> items[] = {{"빈책", {80, 100}}, {"돌가면", {-110, -45}}};
        for (const auto& [name, offset] : items) {
            cv::Point where;
            const cv::Mat& t = pack().at("map_items").at(name);
            EXPECT_GT(test::best_match(f, crop, t, &where), 0.8) << name << " seed " << seed;
            const cv::Point2d centre = cv::Point2d(where) + cv::Point2d(t.cols / 2.0, t.rows / 2.0);
            EXPECT_LT(cv::norm(centre - (cv::Point2d(PAUSE_MAP_CENTER) + offset)), 3.0) << name;
        }
        const cv::Mat& chest = pack().at("map_chest").at("상자");
        cv::Point where;
        EXPECT_GT(test::best_match(f, crop, chest, &where), 0.8) << "seed " << seed;
        const cv::Point2d centre = cv::Point2d(where) + cv::Point2d(chest.cols / 2.0, chest.rows / 2.0);
        EXPECT_LT(cv::norm(centre - (cv::Point2d(PAUSE_MAP_CENTER) + cv::Point2d(-60, 130))), 3.0);
        // Without them, nothing scores near a hit.
        s.world.items.clear();
        s.world.chests.clear();
        const cv::Mat bare = render(s);
        for (const auto& [name, t] : pack().at("map_items")) {
            cv::Point w;
            EXPECT_LT(test::best_match_away(bare, crop, t, PAUSE_MAP_CENTER, 30, &w), 0.5) << name << " at " << w;
        }
        EXPECT_LT(test::best_match_away(bare, crop, chest, PAUSE_MAP_CENTER, 30), 0.5);
    }
}

TEST(PauseMap, FarThingsSitOnTheBorderInTheirDirection) {
    State s = sample_state(Screen::Pause, 5);
    const cv::Point2d c = s.world.camera;
    s.world.items = {{c + cv::Point2d(4000, 1000), "빈책"}};
    s.world.chests = {{c + cv::Point2d(-300, -5000), false}};
    const cv::Mat f = render(s);
    const cv::Rect crop(PAUSE_MAP_BOX.x - 24, PAUSE_MAP_BOX.y - 24, PAUSE_MAP_BOX.width + 48, PAUSE_MAP_BOX.height + 48);
    cv::Point where;
    const cv::Mat& book = pack().at("map_items").at("빈책");
    EXPECT_GT(test::best_match(f, crop, book, &where), 0.7);
    const cv::Point2d centre = cv::Point2d(where) + cv::Point2d(book.cols / 2.0, book.rows / 2.0);
    EXPECT_NEAR(centre.x, PAUSE_MAP_BOX.x + PAUSE_MAP_BOX.width - 1, 2.0);
    EXPECT_NEAR((centre.y - PAUSE_MAP_CENTER.y) / (centre.x - PAUSE_MAP_CENTER.x), 0.25, 0.02);
    const cv::Mat& chest = pack().at("map_chest").at("상자");
    EXPECT_GT(test::best_match(f, crop, chest, &where), 0.7);
    EXPECT_NEAR(where.y + chest.rows / 2.0, PAUSE_MAP_BOX.y, 2.0);
}

}  // namespace
}  // namespace brakken::sim
