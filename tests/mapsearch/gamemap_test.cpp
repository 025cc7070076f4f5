#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <tuple>

#include <opencv2/imgproc.hpp>

#include "mapsearch/gamemap.hpp"
#include "mapsearch/template_dir.hpp"
#include "support/noise.hpp"

using namespace brakken;
using namespace brakken::mapsearch;
using test_support::noise;

namespace {

constexpr int T = 36;  // template side

struct Finder : ::testing::Test {
    test_support::TemplateDir dir;
    cv::Mat chest = noise(T, T, 1), chest_open = noise(T, T, 2), arcana = noise(T, T, 3),
            chicken = noise(T, T, 4);
    void SetUp() override {
        dir.add("chest", chest);
        dir.add("chest_open", chest_open);
        dir.add("arcana_chest", arcana);
        dir.add("chicken", chicken);
    }
    static BgrFrame floor(int width = 1600, int height = 900) {
        return BgrFrame(cv::Mat(height, width, CV_8UC3, cv::Scalar(60, 90, 70)));
    }
    // Puts a picture with its centre at (cx, cy) (the template's centre, halves rounded down).
    static void place(BgrFrame& f, const cv::Mat& picture, int cx, int cy) {
        picture.copyTo(f.mat(cv::Rect(cx - picture.cols / 2, cy - picture.rows / 2, picture.cols, picture.rows)));
    }
    // The same picture a little spoiled, so that it scores below an exact copy.
    static cv::Mat worn(const cv::Mat& picture, unsigned seed) {
        cv::Mat n = noise(picture.cols, picture.rows, seed), out;
        cv::addWeighted(picture, 0.85, n, 0.15, 0, out);
        return out;
    }
};

}  // namespace

TEST(SearchBox, LeavesOutPanelsAndBandsAndClipsSmallPictures) {
    EXPECT_EQ(search_box({1600, 900}), cv::Rect(365, 125, 985, 655));
    EXPECT_EQ(search_box({1200, 700}), cv::Rect(365, 125, 835, 575));
    EXPECT_EQ(search_box({300, 100}).area(), 0);
}

TEST_F(Finder, FindsEachKindAtItsCentre) {
    BgrFrame f = floor();
    place(f, chest, 1000, 300);
    place(f, arcana, 500, 600);
    place(f, chicken, 700, 700);
    const auto chests = find_chests(f);
    ASSERT_EQ(chests.size(), 1u);
    EXPECT_EQ(chests[0].pos, cv::Point2d(1000, 300));
    EXPECT_EQ(chests[0].kind, "chest");
    EXPECT_GT(chests[0].score, 0.99);
    const auto arc = find_arcana(f);
    ASSERT_EQ(arc.size(), 1u);
    EXPECT_EQ(arc[0].kind, "arcana");
    const auto food = find_pickups(f);
    ASSERT_EQ(food.size(), 1u);
    EXPECT_EQ(food[0].kind, "chicken");
    EXPECT_EQ(food[0].pos, cv::Point2d(700, 700));
}

TEST_F(Finder, TheCharacterIsNotAChestAndStillUsesATry) {
    BgrFrame f = floor();
    place(f, chest, 810, 440);  // within 45 px of the centre, and the best match
    const int others[][2] = {{450, 200}, {600, 200}, {750, 200}, {900, 200}, {1050, 200}};
    unsigned seed = 10;
    for (const auto& p : others) place(f, worn(chest, seed++), p[0], p[1]);
    EXPECT_EQ(find_chests(f).size(), 4u);  // five tries, the first spent on the character
    EXPECT_EQ(find_chests(f, 0.65, 0).size(), 5u);
}

TEST_F(Finder, TheCharacterIsWhateverLiesCloserThanFortyFivePixels) {
    for (const auto& [x, y, kept] : {std::tuple{845, 450, true}, std::tuple{844, 450, false}, std::tuple{773, 486, true},
                                     std::tuple{773, 485, false}}) {
        BgrFrame f = floor();
        place(f, chest, x, y);  // (845, 450) and (773, 486) lie exactly 45 px from the centre
        EXPECT_EQ(find_chests(f).size(), kept ? 1u : 0u) << x << "," << y;
    }
}

TEST_F(Finder, HitsScoringFromPointSixFiveOnAreFound) {
    // The chest worn more and more: its score falls through 0.65 and the default finder follows
    // (scores within a thousandth of it are left out: the two ways of working a score out may
    // differ in the last bits).
    int below = 0, above = 0;
    for (int step = 0; step <= 30; ++step) {
        const double share = 0.4 + 0.01 * step;
        cv::Mat spoiled;
        cv::addWeighted(chest, 1.0 - share, noise(T, T, 300), share, 0.0, spoiled);
        BgrFrame f = floor(1200, 700);
        place(f, spoiled, 1000, 300);
        const auto scored = _match_one(f, chest, "chest", 0.6, 45, 1);
        if (scored.empty()) continue;  // well below
        const double off = scored[0].score - 0.65;
        if (std::abs(off) < 0.001 || std::abs(off) > 0.03) continue;
        ++(off > 0 ? above : below);
        EXPECT_EQ(find_chests(f).size(), off > 0 ? 1u : 0u) << scored[0].score;
    }
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
}

TEST_F(Finder, AtMostThreeArcanaChestsAndFiveChests) {
    BgrFrame f = floor();
    for (int i = 0; i < 6; ++i) {
        place(f, worn(arcana, 20 + i), 450 + 150 * i, 200);
        place(f, worn(chest, 40 + i), 450 + 150 * i, 650);
    }
    EXPECT_EQ(find_arcana(f).size(), 3u);
    EXPECT_EQ(find_chests(f).size(), 5u);
}

TEST_F(Finder, AHitRulesOutTheTemplateSizedRectangleAroundItsPlace) {
    // Stripes two pixels apart under a slow curve: every second placement along the band fits
    // the template almost exactly, the leftmost best. Each hit then rules out the placements
    // less than half a template to its left and right, so the next lies exactly 18 px on.
    const auto band = [](int width) {
        cv::Mat m(T, width, CV_8UC3);
        for (int y = 0; y < T; ++y)
            for (int x = 0; x < width; ++x) {
                const double v = 20 + 1.5 * y + 70 * (x % 2) + 0.0025 * x * x;
                m.at<cv::Vec3b>(y, x) = cv::Vec3b::all(cv::saturate_cast<uchar>(v));
            }
        return m;
    };
    BgrFrame f = floor();
    band(200).copyTo(f.mat(cv::Rect(500, 200, 200, T)));
    const cv::Mat stripes = band(T);
    const auto hits = _match_one(f, stripes, "chest", 0.65, 45, 3);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].pos, cv::Point2d(518, 218));
    EXPECT_EQ(hits[1].pos, cv::Point2d(536, 218));
    EXPECT_EQ(hits[2].pos, cv::Point2d(554, 218));
}

TEST_F(Finder, AScoreEqualToTheThresholdIsAHit) {
    BgrFrame f = floor();
    place(f, worn(chest, 77), 1000, 300);
    // The score as found from play's threshold. (From a threshold of 0 nearly every placement
    // is open and the whole box is transformed; the transform's scores differ from the ones
    // worked out one by one in the last bits.)
    const auto hits = _match_one(f, chest, "chest", MATCH_THRESHOLD, 45, 1);
    ASSERT_EQ(hits.size(), 1u);
    const double score = hits[0].score;
    EXPECT_EQ(_match_one(f, chest, "chest", score, 45, 1).size(), 1u);
    EXPECT_TRUE(_match_one(f, chest, "chest", std::nextafter(score, 2.0), 45, 1).empty());
}

TEST(MergeHits, SecondTemplateOnTheSameObjectIsDropped) {
    const auto merged = [](cv::Point2d second) {
        return _merge_hits({{second, 0.8, "chest_open"}, {{1000, 300}, 0.9, "chest"}});
    };
    const auto near = merged({1010, 310});  // squared distance 200
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].kind, "chest");
    const auto apart = merged({1015, 315});  // squared distance 450
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_EQ(apart[0].kind, "chest");
    EXPECT_EQ(merged({1020, 300}).size(), 1u);  // exactly 20 px: still the same object
    // Equal scores keep their order.
    EXPECT_EQ(_merge_hits({{{400, 300}, 0.7, "a"}, {{900, 300}, 0.7, "b"}})[0].kind, "a");
}

TEST_F(Finder, ArcanaChestOutranksANearerChest) {
    BgrFrame f = floor();
    place(f, chest, 900, 450);
    place(f, arcana, 400, 200);
    place(f, worn(arcana, 5), 1300, 700);
    const auto b = chest_direction(f);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->kind, "arcana");
    EXPECT_EQ(b->count, 2);
    EXPECT_EQ(b->chest, cv::Point2d(400, 200));
    EXPECT_NEAR(b->distance, std::hypot(400.0, 250.0), 1e-9);
    EXPECT_NEAR(b->direction.x, -400.0 / b->distance, 1e-12);
    EXPECT_NEAR(b->direction.y, -250.0 / b->distance, 1e-12);
    EXPECT_EQ(b->player, cv::Point2d(800, 450));
}

TEST_F(Finder, NearestChestAndNearestFoodGiveTheBearings) {
    BgrFrame f = floor();
    place(f, chest, 1200, 450);
    place(f, worn(chest_open, 9), 800, 300);
    place(f, chicken, 600, 450);
    const auto c = chest_direction(f);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->kind, "chest_open");
    EXPECT_EQ(c->count, 2);
    EXPECT_NEAR(c->direction.y, -1.0, 1e-12);
    EXPECT_NEAR(c->distance, 150.0, 1e-9);
    const auto p = pickup_direction(f);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->pos, cv::Point2d(600, 450));
    EXPECT_NEAR(p->direction.x, -1.0, 1e-12);
    EXPECT_EQ(p->count, 1);
}

// The agent's one-go search gives both bearings exactly as the two calls do, whatever is in
// sight; and it leaves the frame's buffer to the caller, so new pixels there are seen afresh.
TEST_F(Finder, LiveBearingsAreTheTwoSearchesInOneGo) {
    struct Scene {
        const char* what;
        std::vector<std::tuple<const cv::Mat*, int, int>> things;
        cv::Size size;
    };
    const cv::Mat worn_chest = worn(chest, 4), worn_arcana = worn(arcana, 5);
    const std::vector<Scene> scenes = {
        {"nothing", {}, {1600, 900}},
        {"chests and food", {{&chest, 1200, 450}, {&worn_chest, 800, 300}, {&chicken, 600, 450}, {&chicken, 500, 200}}, {1600, 900}},
        {"arcana beside chests", {{&chest, 900, 450}, {&arcana, 400, 200}, {&worn_arcana, 1300, 700}, {&chicken, 1000, 650}}, {1600, 900}},
        {"a chest on the centre", {{&chest, 800, 450}, {&chest_open, 1000, 300}}, {1600, 900}},
        {"a smaller frame", {{&chest, 1100, 600}, {&chicken, 900, 500}}, {1200, 700}},
        {"a frame too small", {}, {360, 900}},
    };
    const auto same_hit = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    BgrFrame f = floor();
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        f.mat.create(scene.size, CV_8UC3);  // one buffer for every scene, as the agent grabs
        f.mat.setTo(cv::Scalar(60, 90, 70));
        for (const auto& [picture, x, y] : scene.things) place(f, *picture, x, y);
        const LiveBearings live = live_bearings(f);
        const auto chest_alone = chest_direction(f);
        const auto food_alone = pickup_direction(f);
        ASSERT_EQ(live.chest.has_value(), chest_alone.has_value());
        if (chest_alone) {
            EXPECT_EQ(live.chest->kind, chest_alone->kind);
            EXPECT_EQ(live.chest->chest, chest_alone->chest);
            EXPECT_EQ(live.chest->count, chest_alone->count);
            EXPECT_TRUE(same_hit(live.chest->score, chest_alone->score));
            EXPECT_TRUE(same_hit(live.chest->direction.x, chest_alone->direction.x));
        }
        ASSERT_EQ(live.pickup.has_value(), food_alone.has_value());
        if (food_alone) {
            EXPECT_EQ(live.pickup->pos, food_alone->pos);
            EXPECT_EQ(live.pickup->count, food_alone->count);
            EXPECT_TRUE(same_hit(live.pickup->score, food_alone->score));
        }
    }

    // The buffer reused with a chest drawn in: the one-go search and then the single finders
    // see it.
    f.mat.create(900, 1600, CV_8UC3);
    f.mat.setTo(cv::Scalar(60, 90, 70));
    EXPECT_FALSE(live_bearings(f).chest.has_value());
    place(f, chest, 1000, 300);
    ASSERT_EQ(find_chests(f).size(), 1u);
    place(f, chest_open, 600, 650);
    const LiveBearings live = live_bearings(f);
    ASSERT_TRUE(live.chest.has_value());
    EXPECT_EQ(live.chest->count, 2);
}

TEST_F(Finder, SmallerFrameClipsTheBoxButKeepsTheCentre) {
    BgrFrame f = floor(1200, 700);
    place(f, chest, 1100, 600);
    const auto b = chest_direction(f);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->chest, cv::Point2d(1100, 600));
    EXPECT_NEAR(b->distance, std::hypot(300.0, 150.0), 1e-9);
    EXPECT_TRUE(find_chests(floor(360, 900)).empty());
}

TEST(FinderWithoutTemplates, EverythingIsEmptyOrAbsent) {
    test_support::TemplateDir dir;
    std::filesystem::remove_all(dir.map_dir());
    BgrFrame f(cv::Mat(900, 1600, CV_8UC3, cv::Scalar(10, 20, 30)));
    EXPECT_TRUE(load_templates().empty());
    EXPECT_TRUE(find_chests(f).empty());
    EXPECT_TRUE(find_arcana(f).empty());
    EXPECT_TRUE(find_pickups(f).empty());
    EXPECT_FALSE(chest_direction(f).has_value());
    EXPECT_FALSE(pickup_direction(f).has_value());
}

TEST(TemplateFolder, KoreanNamesLoadAndBrokenFilesAreSkipped) {
    test_support::TemplateDir dir;
    dir.add("상자", noise(20, 20, 1));
    dir.add("chicken", noise(20, 20, 2));
    std::ofstream(dir.map_dir() / "chest.png") << "not a picture";
    std::ofstream(dir.map_dir() / "notes.txt") << "ignored";
    const TemplateSet& set = load_templates();
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.count("상자"));
    EXPECT_EQ(set.at("chicken").type(), CV_8UC3);
    EXPECT_FALSE(set.count("chest"));
}

TEST_F(Finder, AnnotateDrawsOnACopy) {
    BgrFrame f = floor();
    place(f, chest, 1000, 300);
    const cv::Mat before = f.mat.clone();
    const cv::Mat out = annotate(f);
    EXPECT_EQ(cv::norm(before, f.mat, cv::NORM_INF), 0.0);
    EXPECT_EQ(out.at<cv::Vec3b>(125, 700), cv::Vec3b(0, 255, 255));   // search box, top edge
    EXPECT_EQ(out.at<cv::Vec3b>(450, 780), cv::Vec3b(255, 255, 255));  // the cross at the centre
    EXPECT_EQ(out.at<cv::Vec3b>(300, 1000 + 26), cv::Vec3b(0, 140, 255));  // the chest's ring
}
