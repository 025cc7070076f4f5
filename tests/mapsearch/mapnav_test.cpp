#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include <opencv2/imgproc.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "mapsearch/mapnav.hpp"
#include "sim/sim.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using namespace brakken::mapsearch;

namespace {

// Grey noise: no colour, so it never passes the colour test, and two seeds correlate near zero.
cv::Mat grey_noise(int side, unsigned seed) {
    cv::Mat g(side, side, CV_8UC1), out;
    cv::RNG(seed).fill(g, cv::RNG::UNIFORM, 0, 256);
    cv::cvtColor(g, out, cv::COLOR_GRAY2BGR);
    return out;
}

BgrFrame dark_frame() { return BgrFrame(cv::Mat(900, 1600, CV_8UC3, cv::Scalar(60, 60, 60))); }

// Puts a picture with its centre exactly at (805 + dx, 437 + dy): even sides, no halves lost.
void place(BgrFrame& f, const cv::Mat& picture, int dx, int dy) {
    picture.copyTo(f.mat(cv::Rect(805 + dx - picture.cols / 2, 437 + dy - picture.rows / 2, picture.cols, picture.rows)));
}

// A bright red rectangle of w x h pixels with its top-left corner at (805 + dx, 437 + dy).
void blob(BgrFrame& f, int dx, int dy, int w, int h) {
    f.mat(cv::Rect(805 + dx, 437 + dy, w, h)).setTo(cv::Scalar(0, 0, 255));
}

// A data folder of the test's own with map_items and map_chest templates; caches emptied.
struct MapFolder : ::testing::Test {
    std::filesystem::path root;
    cv::Mat book = grey_noise(24, 1), mask = grey_noise(24, 2), chest = grey_noise(28, 3);

    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("brakken_mapnav_" + std::to_string(test_support::process_id()));
        std::filesystem::create_directories(root / "templates" / "map_items");
        std::filesystem::create_directories(root / "templates" / "map_chest");
        add("map_items", "빈책", book);
        add("map_items", "돌가면", mask);
        add("map_chest", "상자", chest);
        core::set_data_dir_override(root);
        _map_templates_cache_clear();
    }
    void TearDown() override {
        _map_templates_cache_clear();
        core::set_data_dir_override({});
        std::filesystem::remove_all(root);
    }
    void add(const std::string& folder, const std::string& name, const cv::Mat& picture) const {
        core::write_png(root / "templates" / folder / core::utf8_path(name + ".png"), picture);
    }
};

}  // namespace

TEST(MapCrop, IsTheSquareWidenedBy24AndClipped) {
    const auto [crop, corner] = _map_crop(dark_frame());
    EXPECT_EQ(corner, cv::Point(495, 128));
    EXPECT_EQ(crop.size(), cv::Size(619, 619));
    const auto [small, small_corner] = _map_crop(BgrFrame(cv::Mat(700, 1000, CV_8UC3)));
    EXPECT_EQ(small_corner, cv::Point(495, 128));
    EXPECT_EQ(small.size(), cv::Size(505, 572));
    EXPECT_TRUE(_map_crop(BgrFrame(cv::Mat(100, 400, CV_8UC3))).first.empty());
}

TEST_F(MapFolder, NamedItemsNearestFirstWithOffsetsFromTheMapCentre) {
    BgrFrame f = dark_frame();
    place(f, book, 120, -160);  // 200 away
    place(f, mask, -60, 80);    // 100 away
    const auto hits = find_map_items(f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].name, "돌가면");
    EXPECT_EQ(hits[0].pos, cv::Point2d(745, 517));
    EXPECT_EQ(hits[0].offset, (Vec2{-60, 80}));
    EXPECT_DOUBLE_EQ(hits[0].distance, 100.0);
    EXPECT_NEAR(hits[0].score, 1.0, 1e-4);
    EXPECT_FALSE(hits[0].area.has_value());
    EXPECT_EQ(hits[1].name, "빈책");
    EXPECT_DOUBLE_EQ(hits[1].distance, 200.0);

    const auto mask_way = item_direction(f, std::string("돌가면"));
    ASSERT_TRUE(mask_way);
    EXPECT_NEAR(mask_way->direction.x, -0.6, 1e-9);
    EXPECT_NEAR(mask_way->direction.y, 0.8, 1e-9);
    EXPECT_EQ(mask_way->pos, cv::Point2d(745, 517));
    ASSERT_TRUE(item_direction(f));
    EXPECT_EQ(item_direction(f)->name, "돌가면");
    EXPECT_FALSE(item_direction(f, std::string("왕관")));
}

TEST_F(MapFolder, TheCharacterItselfIsDroppedWithin30Pixels) {
    BgrFrame f = dark_frame();
    place(f, book, 0, 28);
    EXPECT_TRUE(find_map_items(f).empty());
    f = dark_frame();
    place(f, book, 30, 0);
    ASSERT_EQ(find_map_items(f).size(), 1u);
    f = dark_frame();
    blob(f, 20, -3, 6, 6);  // centre (23, 0)
    EXPECT_TRUE(find_map_pickups(f).empty());
    f = dark_frame();
    blob(f, 28, -3, 6, 6);  // centre (31, 0)
    EXPECT_EQ(find_map_pickups(f).size(), 1u);
}

TEST_F(MapFolder, TwoTemplatesOnOneObjectGiveTwoHits) {
    add("map_items", "빈책#2", book);
    _map_templates_cache_clear();
    BgrFrame f = dark_frame();
    place(f, book, 100, 0);
    const auto hits = find_map_items(f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].pos, hits[1].pos);
    EXPECT_NE(hits[0].name, hits[1].name);
}

TEST_F(MapFolder, AHitNeedsTheThreshold) {
    BgrFrame f = dark_frame();
    cv::Mat faded;
    cv::addWeighted(book, 0.6, grey_noise(24, 9), 0.4, 0, faded);
    place(f, faded, -150, 0);
    // The score as found from play's threshold. (From a threshold of 0 nearly every placement
    // is open and the whole crop is transformed, whose scores differ in the last bits.)
    double score = -1.0;
    for (const MapHit& h : find_map_items(f, 0.55, 1))
        if (h.name == "빈책") {
            ASSERT_EQ(h.pos, cv::Point2d(655, 437));
            score = h.score;
        }
    ASSERT_GT(score, 0.55);
    ASSERT_LT(score, 0.95);
    // A score equal to the threshold is a hit.
    EXPECT_EQ(find_map_items(f, score, 1).size(), 1u);
    EXPECT_TRUE(find_map_items(f, std::nextafter(score, 2.0), 1).empty());
}

TEST_F(MapFolder, ChestBearingPointsAtTheNearestChest) {
    BgrFrame f = dark_frame();
    place(f, chest, 200, 0);
    place(f, chest, -90, -120);  // 150 away
    const auto chests = find_map_chests(f);
    ASSERT_EQ(chests.size(), 2u);
    const auto way = map_chest_direction(f);
    ASSERT_TRUE(way);
    EXPECT_NEAR(way->direction.x, -0.6, 1e-9);
    EXPECT_NEAR(way->direction.y, -0.8, 1e-9);
    EXPECT_EQ(way->chest, cv::Point2d(715, 317));
    EXPECT_DOUBLE_EQ(way->distance, 150.0);
    EXPECT_EQ(way->kind, "상자");
}

// A blob's size is its pixel count after closing; solid rectangles keep theirs.
TEST_F(MapFolder, ColourPickupsFrom25To900Pixels) {
    struct Case {
        int w, h;
        bool found;
    };
    for (const Case c : {Case{5, 5, true}, Case{30, 30, true}, Case{4, 6, false}, Case{17, 53, false}}) {
        BgrFrame f = dark_frame();
        blob(f, 100, 60, c.w, c.h);
        const auto hits = find_map_pickups(f);
        ASSERT_EQ(hits.size(), c.found ? 1u : 0u) << c.w << " x " << c.h;
        if (!c.found) continue;
        EXPECT_EQ(hits[0].name, "아이템");
        EXPECT_EQ(hits[0].score, 1.0);
        EXPECT_EQ(hits[0].area, c.w * c.h);
        EXPECT_DOUBLE_EQ(hits[0].pos.x, 905 + (c.w - 1) / 2.0);
        EXPECT_DOUBLE_EQ(hits[0].pos.y, 497 + (c.h - 1) / 2.0);
    }
}

TEST_F(MapFolder, ColourSearchStaysInsideTheBorderAndSortsByDistance) {
    BgrFrame f = dark_frame();
    blob(f, -100, 0, 6, 6);
    blob(f, 50, 0, 6, 6);
    blob(f, 1083 - 805 + 1, 0, 6, 6);  // starts just past the colour search's last column
    const auto hits = find_map_pickups(f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_DOUBLE_EQ(hits[0].pos.x, 857.5);
}

TEST_F(MapFolder, AtMostThreeHitsPerItemTemplateAndFiveChests) {
    BgrFrame f = dark_frame();
    for (const int dx : {-240, -120, 120, 240}) {
        place(f, book, dx, -150);
        place(f, mask, dx, 150);
    }
    for (const int dx : {-250, -150, -50, 50, 150, 250}) place(f, chest, dx, 240);
    const auto items = find_map_items(f);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const MapHit& h) { return h.name == "빈책"; }), 3);
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const MapHit& h) { return h.name == "돌가면"; }), 3);
    EXPECT_EQ(find_map_chests(f).size(), 5u);
}

// A hit blanks the placements from half a template left and up of its own to half a template
// right and down: a second copy 18 pixels right of or below it (three quarters of it showing
// under the first) is found too.
TEST_F(MapFolder, AHitBlanksOnlyHalfATemplateEachWay) {
    BgrFrame f = dark_frame();
    place(f, book, 118, 0);
    place(f, book, 100, 0);
    place(f, mask, -100, 18);
    place(f, mask, -100, 0);
    std::vector<std::string> found;
    for (const MapHit& h : find_map_items(f)) found.push_back(h.name + " " + std::to_string(static_cast<int>(h.pos.x)) + "," +
                                                        std::to_string(static_cast<int>(h.pos.y)));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"돌가면 705,437", "돌가면 705,455", "빈책 905,437", "빈책 923,437"}));
}

// The template search reaches the widened square's first row and column; the colour search
// starts six pixels inside the square.
TEST_F(MapFolder, SearchesStartAtTheirLeftAndTopEdges) {
    BgrFrame f = dark_frame();
    book.copyTo(f.mat(cv::Rect(495, 128, 24, 24)));
    f.mat(cv::Rect(520, 153, 15, 15)).setTo(cv::Scalar(0, 0, 255));  // 10 x 10 of it inside from (525, 158)
    const auto items = find_map_items(f);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].pos, cv::Point2d(507, 140));
    const auto pickups = find_map_pickups(f);
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_EQ(pickups[0].area, 100);
    EXPECT_EQ(pickups[0].pos, cv::Point2d(529.5, 162.5));
}

// Saturation at least 110 and value at least 90; gaps of up to four pixels closed; pixels
// touching only at a corner belong together.
TEST_F(MapFolder, ColourLimitsClosingAndCornerNeighbours) {
    struct Paint {
        cv::Scalar bgr;
        int hsv_s, hsv_v;
    };
    const std::vector<Paint> paints = {{{0, 0, 90}, 255, 90}, {{0, 0, 89}, 255, 89},
                                       {{145, 145, 255}, 110, 255}, {{146, 146, 255}, 109, 255}};
    BgrFrame f = dark_frame();
    for (std::size_t i = 0; i < paints.size(); ++i) {
        cv::Mat px(1, 1, CV_8UC3, paints[i].bgr), hsv;
        cv::cvtColor(px, hsv, cv::COLOR_BGR2HSV);
        ASSERT_EQ(hsv.at<cv::Vec3b>(0, 0)[1], paints[i].hsv_s);
        ASSERT_EQ(hsv.at<cv::Vec3b>(0, 0)[2], paints[i].hsv_v);
        f.mat(cv::Rect(805 - 200 + 100 * static_cast<int>(i), 437 - 150, 6, 6)).setTo(paints[i].bgr);
    }
    blob(f, -200, 100, 4, 5);  // two blobs of 20 pixels, 4 apart: one of 60 after closing
    blob(f, -192, 100, 4, 5);
    for (int k = 0; k < 30; ++k) f.mat.at<cv::Vec3b>(437 + 100 + k, 805 + k) = cv::Vec3b(0, 0, 255);  // a diagonal
    std::vector<std::pair<cv::Point2d, int>> found;
    for (const MapHit& h : find_map_pickups(f)) found.push_back({h.pos, h.area.value_or(-1)});
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
    EXPECT_EQ(found, (std::vector<std::pair<cv::Point2d, int>>{
                         {{607.5, 289.5}, 36}, {{610.5, 539}, 60}, {{807.5, 289.5}, 36}, {{819.5, 551.5}, 30}}));
}

TEST_F(MapFolder, WithoutTemplateFoldersOnlyColourPickupsRemain) {
    std::filesystem::remove_all(root / "templates");
    _map_templates_cache_clear();
    BgrFrame f = dark_frame();
    place(f, book, 100, 0);
    place(f, chest, -100, 0);
    blob(f, 0, 100, 6, 6);
    EXPECT_TRUE(find_map_items(f).empty());
    EXPECT_TRUE(find_map_chests(f).empty());
    EXPECT_FALSE(map_chest_direction(f));
    EXPECT_EQ(find_map_pickups(f).size(), 1u);
}

TEST_F(MapFolder, AnnotateDrawsItemHitsOnACopyOfTheCrop) {
    BgrFrame f = dark_frame();
    place(f, book, 150, 0);
    const cv::Mat before = f.mat.clone();
    const cv::Mat a = annotate_map(f);
    EXPECT_EQ(a.size(), cv::Size(619, 619));
    EXPECT_EQ(cv::norm(f.mat, before, cv::NORM_INF), 0.0);
    EXPECT_EQ(a.at<cv::Vec3b>(309, 295), cv::Vec3b(255, 255, 255));  // the character's cross
    // The line from the centre to the hit at crop (460, 309) is green.
    EXPECT_EQ(a.at<cv::Vec3b>(309, 380), cv::Vec3b(0, 255, 0));
}

// The simulator's pause screen, with the template pack cut from its own pictures.
struct SimPauseMap : ::testing::Test {
    void SetUp() override { _map_templates_cache_clear(); }
    void TearDown() override { _map_templates_cache_clear(); }
};

TEST_F(SimPauseMap, FindsItemsChestAndPickupsWhereTheyAre) {
    for (std::uint64_t seed : {2, 4, 6}) {
        sim::State s = sim::sample_state(sim::Screen::Pause, seed);
        s.pause.zoom = 12;  // half a world pixel per map pixel
        const cv::Point2d c = s.world.camera;
        s.world.chests = {{c + cv::Point2d(-120, 260), false}};
        s.world.items = {{c + cv::Point2d(160, 200), "빈책"}, {c + cv::Point2d(-220, -90), "돌가면"}};
        s.world.chickens.clear();
        s.world.arcana_chests.clear();
        s.noise.enabled = true;
        const BgrFrame f = sim::render_frame(s);

        const auto items = find_map_items(f);
        ASSERT_EQ(items.size(), 2u) << "seed " << seed;
        EXPECT_EQ(items[0].name, "돌가면");  // (-110, -45): 119 away
        EXPECT_NEAR(items[0].offset.x, -110, 2.0);
        EXPECT_NEAR(items[0].offset.y, -45, 2.0);
        EXPECT_EQ(items[1].name, "빈책");  // (80, 100): 128 away
        EXPECT_NEAR(items[1].offset.x, 80, 2.0);
        EXPECT_NEAR(items[1].offset.y, 100, 2.0);

        const auto chest = map_chest_direction(f);
        ASSERT_TRUE(chest) << "seed " << seed;
        EXPECT_NEAR(chest->distance, std::hypot(60, 130), 2.0);
        EXPECT_NEAR(chest->direction.x, -60 / std::hypot(60, 130), 0.02);

        // The book and the chest also show as colour pickups; the grey stone mask does not.
        const auto pickups = find_map_pickups(f);
        for (const cv::Point2d want : {cv::Point2d(885, 537), cv::Point2d(745, 567)}) {
            bool seen = false;
            for (const MapHit& p : pickups) seen |= cv::norm(p.pos - want) < 8;
            EXPECT_TRUE(seen) << "seed " << seed << " pickup at " << want;
        }
    }
}

TEST_F(SimPauseMap, ThingsClampedOnTheBorderGiveTheirDirection) {
    sim::State s = sim::sample_state(sim::Screen::Pause, 5);
    s.pause.zoom = 12;
    const cv::Point2d c = s.world.camera;
    s.world.chests = {{c + cv::Point2d(-300, -5000), false}};
    s.world.items = {{c + cv::Point2d(4000, 1000), "빈책"}, {c + cv::Point2d(-3000, 3000), "돌가면"}};
    s.world.chickens.clear();
    s.world.arcana_chests.clear();
    const BgrFrame f = sim::render_frame(s);

    const auto book = item_direction(f, std::string("빈책"));
    ASSERT_TRUE(book);
    EXPECT_NEAR(book->direction.x, 4 / std::hypot(4, 1), 0.02);
    EXPECT_NEAR(book->direction.y, 1 / std::hypot(4, 1), 0.02);
    EXPECT_NEAR(book->pos.x, 1089, 2.0);  // on the right border line
    const auto mask = item_direction(f, std::string("돌가면"));
    ASSERT_TRUE(mask);
    EXPECT_NEAR(mask->direction.x, -std::sqrt(0.5), 0.02);
    EXPECT_NEAR(mask->direction.y, std::sqrt(0.5), 0.02);
    const auto chest = map_chest_direction(f);
    ASSERT_TRUE(chest);
    EXPECT_NEAR(chest->direction.y, -1.0, 0.01);
    EXPECT_NEAR(chest->chest.y, 152, 2.0);  // on the top border line
}
