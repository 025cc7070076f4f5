/*
 * Draws pause-screen frames from noise pictures and checks what an Agent makes of the map on them:
 * the item to walk to, a detour on the way to a chest, and the chest and food goals. The fixture
 * saves the same pictures as templates in a temporary data folder, so matches are exact and
 * distances known to the pixel. An Agent has to be made after SetUp has switched to that folder,
 * and know() then swaps its recipe knowledge for two ranked names. Frames go in directly or
 * through the fake grabber; results are read from agent.targets, the printed lines and the fake's
 * events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "mapsearch/gamemap.hpp"
#include "mapsearch/mapnav.hpp"
#include "platform/fake/fake_platform.hpp"
#include "support/capture_stdout.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using mapsearch::MapHit;
using agent::Agent;
namespace fs = std::filesystem;

namespace {

// A fixed seed gives the same picture each time, and different seeds give pictures that do not
// match each other. The three channels are equal, so the noise has no colour that could pass for a
// colour pickup.
cv::Mat grey_noise(int side, unsigned seed) {
    cv::Mat g(side, side, CV_8UC1), out;
    cv::RNG(seed).fill(g, cv::RNG::UNIFORM, 0, 256);
    cv::cvtColor(g, out, cv::COLOR_GRAY2BGR);
    return out;
}

// A pause frame drawn by the test: a flat dark map, things placed relative to the map's centre
// (805, 437).
struct PauseFrame {
    BgrFrame f{cv::Mat(900, 1600, CV_8UC3, cv::Scalar(60, 60, 60))};
    // Takes the offset of the picture's centre: a 24 pixel picture at dx 100 starts at column 805
    // + 100 - 12 = 893. The rectangle must lie inside the frame or OpenCV throws. Returning the
    // frame lets calls be chained, and a later picture covers an earlier one.
    PauseFrame& put(const cv::Mat& picture, int dx, int dy) {
        picture.copyTo(f.mat(cv::Rect(805 + dx - picture.cols / 2, 437 + dy - picture.rows / 2, picture.cols, picture.rows)));
        return *this;
    }
    // A bright red 5 x 5 square centred there: a colour pickup.
    PauseFrame& dot(int dx, int dy) {
        f.mat(cv::Rect(805 + dx - 2, 437 + dy - 2, 5, 5)).setTo(cv::Scalar(0, 0, 255));
        return *this;
    }
};

struct MapTargets : ::testing::Test {
    core::TestClock clock{100.0};
    // Declared after the clock, so it is destroyed first and the program does not keep a clock
    // that is gone.
    core::ScopedClock scope{clock};
    platform::fake::FakePlatform fake;
    test_support::CaptureStdout output;
    window::GameWindow win;
    fs::path root;
    cv::Mat book = grey_noise(24, 1), mask = grey_noise(24, 2), chest = grey_noise(28, 3), chicken = grey_noise(30, 4);

    void SetUp() override {
        // The window's corner is not at the screen's origin, so a click sent without adding (40,
        // 60) would be noticed.
        fake.add_window("Vampire Survivors", platform::Region{40, 60, 1600, 900});
        win = *window::find_game_window(fake);
        root = fs::temp_directory_path() / ("brakken_maptargets_" + std::to_string(test_support::process_id()));
        for (const char* folder : {"map_items", "map_chest", "map"}) fs::create_directories(root / "templates" / folder);
        // The real database, for an agent that reads it when it is made.
        fs::copy_file(core::data_path("recipe_db.yaml"), root / "recipe_db.yaml", fs::copy_options::overwrite_existing);
        add("map_items", "빈책", book);
        add("map_items", "돌가면", mask);
        add("map_chest", "상자", chest);
        add("map", "chicken", chicken);
        core::set_data_dir_override(root);
        // Templates are cached after loading, so any read from another folder must go before an
        // Agent searches with these.
        clear_caches();
    }
    // The caches are emptied here too, or later tests in the same process would search with the
    // noise pictures.
    void TearDown() override {
        clear_caches();
        core::set_data_dir_override({});
        fs::remove_all(root);
    }
    static void clear_caches() {
        mapsearch::_map_templates_cache_clear();
        mapsearch::_templates_cache_clear();
    }
    void add(const std::string& folder, const std::string& name, const cv::Mat& picture) const {
        core::write_png(root / "templates" / folder / core::utf8_path(name + ".png"), picture);
    }
    // Nothing held; the book ranks above the mask, an unnamed pickup below both.
    void know(Agent& agent) const {
        agent.knowledge.db = decision::RecipeDb{};
        agent.knowledge.db.generic_priority = {{"빈책", 80}, {"돌가면", 20}};
        agent.knowledge.known = {"빈책", "돌가면"};
        agent.inventory.items.clear();
    }
    std::vector<std::string> lines_matching(const std::string& pattern) const {
        const std::regex re(pattern);
        std::vector<std::string> found;
        for (const auto& line : output.lines())
            if (std::regex_search(line, re)) found.push_back(line);
        return found;
    }
    // Counts presses at window point (751, 760), which is (791, 820) on the screen once the
    // window's corner is added.
    int zoom_clicks() const {
        return static_cast<int>(std::count_if(fake.events.begin(), fake.events.end(), [](const auto& e) {
            return e.kind == "mouse_down" && e.x == 751 + 40 && e.y == 760 + 60;
        }));
    }
};

// Keeps point, offset and distance in agreement: hit_at(30, 40) lies at (835, 477), 50 pixels
// away.
MapHit hit_at(double dx, double dy, std::string name = "빈책") {
    return {std::move(name), {805 + dx, 437 + dy}, {dx, dy}, std::hypot(dx, dy), 1.0, std::nullopt};
}

}  // namespace

// Distance bands of 60 pixels (halves to the even band) come first; the score orders a band.
TEST_F(MapTargets, TheTargetIsTheBestScoredItemOfTheNearestBand) {
    struct Placed {
        const char* name;
        int dx, dy;
    };
    struct Case {
        std::vector<Placed> items;
        const char* target;
        steering::Vec2 way;
    };
    // The band is the distance divided by 60 and rounded: 100 gives 1.67 and 130 gives 2.17, both
    // band 2, while 89 gives 1.48, band 1. Halves go to the even number, so 90 (1.5) and 150 (2.5)
    // share band 2, and 151 (2.52) falls in band 3.
    const std::vector<Case> cases = {
        {{{"돌가면", 100, 0}, {"빈책", 0, 130}}, "빈책 거리130", {0, 1}},                       // both band 2
        {{{"돌가면", 100, 0}, {"빈책", 0, 130}, {"돌가면", -89, 0}}, "돌가면 거리89", {-1, 0}},  // band 1
        {{{"돌가면", 90, 0}, {"빈책", 0, -150}}, "빈책 거리150", {0, -1}},                      // 1.5 and 2.5: band 2
        {{{"돌가면", 90, 0}, {"빈책", 0, -151}}, "돌가면 거리90", {1, 0}},                      // 2 against 3
    };
    for (const Case& c : cases) {
        // A new Agent for each case, so no target is carried over. The captured output does run on
        // through all the cases.
        Agent agent(fake, win);
        know(agent);
        PauseFrame p;
        for (const Placed& it : c.items) p.put(std::string(it.name) == "빈책" ? book : mask, it.dx, it.dy);
        agent.refresh_map_item(p.f);
        EXPECT_EQ(agent.targets.map_item_info(), c.target);
        ASSERT_TRUE(agent.targets.map_item());
        EXPECT_NEAR(agent.targets.map_item()->x, c.way.x, 1e-9);
        EXPECT_NEAR(agent.targets.map_item()->y, c.way.y, 1e-9);
        EXPECT_EQ(agent.targets.map_item_since(), 100.0);
    }
    // Of the four cases, only the first ends with the book at 130 pixels, hence one line.
    EXPECT_EQ(lines_matching(R"(^  \[지도\] 빈책 발견\(점수 58\) - 방향 down, 거리 130px, 매칭 1\.00$)").size(), 1u);
}

TEST_F(MapTargets, AColourPickupWithin30PixelsOfANamedItemIsThatItem) {
    // The book is in band 2; a separate pickup 31 pixels nearer sits in band 1 and wins.
    for (const auto& [gap, target] : {std::pair{30, "빈책 거리100"}, std::pair{31, "아이템 거리69"}}) {
        Agent agent(fake, win);
        know(agent);
        PauseFrame p;
        // At gap 30 the dot is 70 pixels away, band 1, and would beat the book in band 2 if it
        // counted as a separate item. The book winning shows that the dot was dropped.
        p.put(book, 100, 0).dot(100 - gap, 0);
        agent.refresh_map_item(p.f);
        EXPECT_EQ(agent.targets.map_item_info(), target) << "gap " << gap;
    }
}

// Only a named item makes a colour pickup near it a duplicate: two pickups 20 pixels apart are
// both kept, and the second, within 60 degrees of the chest, is the detour. Read through the
// pause-screen refresh, which scans the map even when it reads no inventory.
TEST_F(MapTargets, ColourPickupsCloseTogetherAreTwoPickups) {
    Agent agent(fake, win);
    know(agent);
    // The chest to the right; the pickups 62 and 50 degrees off its heading.
    const BgrFrame map = PauseFrame().put(chest, 200, 0).dot(45, 83).dot(64, 77).f;
    fake.frame_source = [&](const platform::Region&) { return map.mat; };
    const auto grabber = fake.open_grabber();
    // One refresh yields both target and detour, so the chest goal must be set before the items
    // are weighed against it.
    agent.refresh_inventory(*grabber);
    EXPECT_EQ(agent.targets.map_item_info(), "아이템 거리94");
    ASSERT_TRUE(agent.targets.detour());
    EXPECT_EQ(agent.targets.detour_info(), "아이템 거리100");
    EXPECT_NEAR(agent.targets.detour()->x, 64 / std::hypot(64, 77), 1e-9);
}

TEST_F(MapTargets, OnlyColourPickupsTheNearestBandInFindOrder) {
    Agent agent(fake, win);
    know(agent);
    PauseFrame p;
    // The farthest dot is drawn first and the 80 pixel one last, so drawing order cannot explain
    // the result.
    p.dot(0, 200).dot(-70, 0).dot(0, -80);  // 70 and 80 are both band 1: the nearer is found first
    agent.refresh_map_item(p.f);
    EXPECT_EQ(agent.targets.map_item_info(), "아이템 거리70");
}

TEST_F(MapTargets, SameNameNewPlaceNoNewLineAndAnEmptyMapClearsOnce) {
    Agent agent(fake, win);
    know(agent);
    agent.refresh_map_item(PauseFrame().put(book, 150, 0).f);
    // The discovery line depends on the name, so a book seen elsewhere updates the direction and
    // distance without a second line.
    agent.refresh_map_item(PauseFrame().put(book, 0, 120).f);
    EXPECT_EQ(agent.targets.map_item_info(), "빈책 거리120");
    EXPECT_EQ(lines_matching(R"(\[지도\] 빈책 발견)").size(), 1u);

    // Sets the chest goal directly, in the book's direction. refresh_map_item leaves that goal
    // alone, so the detour can appear on the next call.
    agent.targets.sight_chest(steering::Vec2{0, 1}, 0, clock.now());
    agent.refresh_map_item(PauseFrame().put(book, 0, 120).f);
    EXPECT_TRUE(agent.targets.detour());
    agent.refresh_map_item(PauseFrame().f);
    // The first empty map clears target and detour and prints the release. The second finds
    // nothing left to clear, so the line count stays at one.
    agent.refresh_map_item(PauseFrame().f);
    EXPECT_FALSE(agent.targets.map_item());
    EXPECT_EQ(agent.targets.map_item_info(), "");
    EXPECT_FALSE(agent.targets.detour());
    EXPECT_EQ(agent.targets.detour_info(), "");
    EXPECT_EQ(lines_matching(R"(^  \[지도\] 빈책 거리120 더 이상 안 보임\(먹었을 수 있음\) - 목표 해제$)").size(), 1u);
}

TEST_F(MapTargets, DetoursWithin220PixelsAnd60DegreesOfTheChest) {
    const double r3 = std::sqrt(3.0);
    struct Case {
        MapHit hit;
        bool taken;
    };
    // Both limits are inclusive. The first hit has its distance written out as 220.0, because a
    // computed one could round to just above the limit. The third is at about 60.1 degrees, and
    // the last has no direction to compare.
    const std::vector<Case> cases = {
        {{"빈책", {915, 437 + 110 * r3}, {110, 110 * r3}, 220.0, 1.0, std::nullopt}, true},  // 220 away, 60 degrees off
        {hit_at(110.5, 110.5 * r3), false},   // 221 away
        {hit_at(100, 100 * r3 + 1), false},   // a little over 60 degrees
        {hit_at(-50, 0), false},              // behind
        {hit_at(0, 0), false},                // no distance
    };
    for (const Case& c : cases) {
        const auto got = agent::item_on_the_way({c.hit}, steering::Vec2{1, 0});
        EXPECT_EQ(got.has_value(), c.taken) << c.hit.offset.x << ", " << c.hit.offset.y;
    }
    // Without a chest direction nothing is on the way, however near it is.
    EXPECT_FALSE(agent::item_on_the_way({hit_at(50, 0)}, std::nullopt));
    // "c" and "d" are both 98.5 pixels away, at 24 and 66 degrees. "b" is nearest of all but lies
    // behind.
    const auto nearest = agent::item_on_the_way({hit_at(150, 0, "a"), hit_at(-20, 0, "b"), hit_at(90, 40, "c"),
                                            hit_at(40, 90, "d"), hit_at(-40, 90, "e")},
                                           steering::Vec2{1, 0});
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->name, "c");  // "d" is as near, but wider than 60 degrees
    // The chest is at 45 degrees, so all three hits are 60 pixels away and 45 degrees off it. A
    // tie keeps the first in the list.
    const auto first_of_equals = agent::item_on_the_way({hit_at(60, 0, "a"), hit_at(0, 60, "b"), hit_at(60, 0, "c")},
                                                   steering::Vec2{std::sqrt(0.5), std::sqrt(0.5)});
    ASSERT_TRUE(first_of_equals);
    EXPECT_EQ(first_of_equals->name, "a");
}

TEST_F(MapTargets, ADetourIsAnnouncedOnceAndNeedsAChestGoal) {
    Agent agent(fake, win);
    know(agent);
    // The mask is straight up, where the chest will be. The book, 300 pixels to the right, is both
    // too far and too wide for a detour.
    const BgrFrame f = PauseFrame().put(mask, 0, -100).put(book, 300, 0).f;
    agent.refresh_map_item(f);
    EXPECT_FALSE(agent.targets.detour());
    agent.targets.sight_chest(steering::Vec2{0, -1}, 0, clock.now());
    agent.refresh_map_item(f);
    agent.refresh_map_item(f);
    ASSERT_TRUE(agent.targets.detour());
    EXPECT_NEAR(agent.targets.detour()->y, -1.0, 1e-9);
    EXPECT_EQ(agent.targets.detour_info(), "돌가면 거리100");
    EXPECT_EQ(lines_matching(R"(^  \[지도\] 돌가면 상자 가는 길목\(100px\) - 들러서 먹음$)").size(), 1u);
}

TEST_F(MapTargets, PauseMapStepsZoomOnceTakeTheChestAndTheFood) {
    Agent agent(fake, win);
    know(agent);
    // Read failed: no zoom, but the map is still searched.
    agent.pause_map_steps(PauseFrame().put(chest, 0, -200).f, false);
    EXPECT_EQ(zoom_clicks(), 0);
    EXPECT_FALSE(agent.inventory.map_zoomed);
    ASSERT_TRUE(agent.targets.goal());
    EXPECT_NEAR(agent.targets.goal()->y, -1.0, 1e-9);
    EXPECT_EQ(agent.targets.goal_info(), "거리200");
    EXPECT_EQ(agent.tally.chests_seen, 1);
    EXPECT_EQ(lines_matching(R"(^  \[상자\] 일시정지 확인 중 발견 - 방향 up, 거리 200px, 점수 1\.00$)").size(), 1u);

    // The chest again, nearer: the goal follows silently. The food is outside the map view.
    clock.advance(3);
    PauseFrame food;
    food.put(chest, 150, 0).put(book, 0, 100);
    // Drawn in window coordinates because food is measured from the window's centre (800, 450),
    // which makes 400 pixels. From the map's centre it would be about 405.
    chicken.copyTo(food.f.mat(cv::Rect(400 - 15, 450 - 15, 30, 30)));
    agent.pause_map_steps(food.f, true);
    EXPECT_EQ(zoom_clicks(), 12);
    EXPECT_TRUE(agent.inventory.map_zoomed);
    EXPECT_EQ(agent.targets.goal_info(), "거리150");
    EXPECT_EQ(agent.targets.goal_since(), clock.now());  // after the zoom's clicks
    // A chest seen while a goal already stands moves that goal and is not counted again.
    EXPECT_EQ(agent.tally.chests_seen, 1);
    EXPECT_EQ(lines_matching(R"(\[상자\] 일시정지 확인 중 발견)").size(), 1u);
    ASSERT_TRUE(agent.targets.pickup());
    EXPECT_NEAR(agent.targets.pickup()->x, -1.0, 1e-9);
    EXPECT_EQ(lines_matching(R"(^  \[소모품\] 일시정지 확인 중 발견 - 방향 left, 거리 400px$)").size(), 1u);
    EXPECT_EQ(agent.targets.map_item_info(), "빈책 거리100");
    EXPECT_EQ(lines_matching(R"(^  \[지도\] 최고 배율로 확대$)").size(), 1u);

    // No chest any more: the goal goes; no food: the pickup stays; no second zoom.
    agent.pause_map_steps(PauseFrame().f, true);
    EXPECT_EQ(zoom_clicks(), 12);
    EXPECT_FALSE(agent.targets.goal());
    EXPECT_EQ(agent.targets.goal_info(), "");
    EXPECT_TRUE(agent.targets.pickup());
    // The released goal is named by its last distance, 150, not by the 200 of the first sighting.
    EXPECT_EQ(lines_matching(R"(^  \[상자\] 거리150 일시정지 확인 중 더 이상 안 보임 - 목표 해제$)").size(), 1u);
}

// Runs in a working folder of its own, where "logs" is made.
struct InFolder {
    fs::path old_cwd = fs::current_path();
    explicit InFolder(const fs::path& dir) {
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    ~InFolder() { fs::current_path(old_cwd); }
};

TEST_F(MapTargets, MapTrackPicturesOnlyWithTheSwitch) {
    // Ends with the test body, before TearDown deletes the root. Windows refuses to delete a
    // folder that is still the current one.
    const InFolder cwd(root / "cwd");
    Agent quiet(fake, win);
    know(quiet);
    quiet.refresh_map_item(PauseFrame().put(book, 100, 0).f);
    EXPECT_FALSE(fs::exists("logs/map_track"));

    agent::AgentSwitches on;
    on.save_debug_screenshots = true;
    Agent agent(fake, win, std::nullopt, {}, on);
    know(agent);
    agent.refresh_map_item(PauseFrame().put(book, 100, 0).f);
    // A map with nothing on it is saved as well, so two refreshes leave two pictures.
    agent.refresh_map_item(PauseFrame().f);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator("logs/map_track")) names.push_back(core::path_utf8(e.path().filename()));
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    // The six digits may differ from run to run, so they are matched by pattern. The counter after
    // them starts at 000 and stands at 2 after two pictures.
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\d{6}_000\.png)"))) << names[0];
    EXPECT_TRUE(std::regex_match(names[1], std::regex(R"(\d{6}_001\.png)"))) << names[1];
    EXPECT_EQ(agent.live.map_track_seq, 2);
    const auto picture = core::read_image(fs::path("logs/map_track") / names[0], cv::IMREAD_COLOR);
    ASSERT_TRUE(picture);
    // A square cut-out is saved rather than the whole 1600 x 900 frame.
    EXPECT_EQ(picture->size(), cv::Size(619, 619));
}
