#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "run_inspect.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using testing_inspect::quoted;
using testing_inspect::run_inspect;

namespace {

struct InspectFrame : ::testing::Test {
    // Of this process alone: ctest runs the cases of this fixture side by side.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                core::utf8_path("brakken_검사_frame_" + std::to_string(test_support::process_id()));
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data" / "templates" / "menu");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string picture(const std::string& name, const cv::Mat& bgr) {
        const auto p = dir / core::utf8_path(name);
        EXPECT_TRUE(core::write_png(p, bgr));
        return quoted(core::path_utf8(p));
    }
};

}  // namespace

TEST_F(InspectFrame, PrintsEveryKeyInOrder) {
    cv::Mat frame(900, 1600, CV_8UC3, cv::Scalar(70, 95, 80));
    // Half the HP bar red (blue-green-red here), the rest black.
    frame(cv::Rect(770, 454, 30, 3)).setTo(cv::Scalar(20, 20, 200));
    frame(cv::Rect(800, 454, 30, 3)).setTo(cv::Scalar(0, 0, 0));
    cv::circle(frame, {300, 400}, 20, cv::Scalar(240, 170, 60), cv::FILLED);
    const auto r = run_inspect("frame " + picture("화면.png", frame), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto j = nlohmann::ordered_json::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"width", "height", "popup", "screens", "owned_arcana_icons", "hp", "maps",
                                                "steer", "chest", "pickup", "options", "inventory", "pause_map"}));
    EXPECT_EQ(j["width"], 1600);
    EXPECT_EQ(j["height"], 900);
    EXPECT_DOUBLE_EQ(j["hp"].get<double>(), 0.5);
    EXPECT_EQ(j["popup"]["boxes"], 0);
    EXPECT_EQ(j["popup"]["evo"], nlohmann::json::array());
    std::vector<std::string> screen_keys;
    for (const auto& [k, v] : j["screens"].items()) {
        screen_keys.push_back(k);
        EXPECT_EQ(v, false) << k;
    }
    EXPECT_EQ(screen_keys, (std::vector<std::string>{"title", "character_select", "stage_select", "start_arcana", "arcana",
                                                     "result", "stage_cleared", "revive", "game_over_exit", "menu"}));
    ASSERT_EQ(j["maps"]["threat"].size(), 18u);
    ASSERT_EQ(j["maps"]["gems"][0].size(), 32u);
    EXPECT_EQ(j["maps"]["gems"][8][6], 1.0);  // the blue gem around (300, 400)
    EXPECT_TRUE(j["maps"]["danger"].is_number());
}

TEST_F(InspectFrame, DataOptionPointsAtTheTemplates) {
    cv::Mat title(30, 120, CV_8UC3);
    cv::RNG(3).fill(title, cv::RNG::UNIFORM, 0, 256);
    ASSERT_TRUE(core::write_png(dir / "data" / "templates" / "menu" / "title_main.png", title));
    cv::Mat frame(900, 1600, CV_8UC3, cv::Scalar(10, 10, 10));
    title.copyTo(frame(cv::Rect(605, 140, 120, 30)));
    const std::string pic = picture("title.png", frame);

    const auto with = run_inspect("--data " + quoted(core::path_utf8(dir / "data")) + " frame " + pic, dir);
    ASSERT_EQ(with.status, 0) << with.err;
    const auto j = nlohmann::json::parse(with.out);
    EXPECT_EQ(j["screens"]["title"], true);
    EXPECT_EQ(j["screens"]["menu"], true);

    const auto without = run_inspect("frame " + pic + " --data " + quoted(core::path_utf8(dir / "no-templates-here")), dir);
    EXPECT_EQ(without.status, 2);
}

TEST_F(InspectFrame, BadInputIsOneLineOnStandardErrorAndStatusTwo) {
    std::ofstream(dir / "broken.png") << "not a png";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"frame " + picture("small.png", cv::Mat(90, 160, CV_8UC3, cv::Scalar::all(0))), "160 x 90"},
        {"frame " + quoted(core::path_utf8(dir / "missing.png")), "missing.png"},
        {"frame " + quoted(core::path_utf8(dir / "broken.png")), "broken.png"},
        {"frame", "usage"},
        {"", "usage"},
        {"paint x.png", "paint"},
        {"--data", "--data"},
    };
    for (const auto& [args, mention] : cases) {
        const auto r = run_inspect(args, dir);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find(mention), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
}
