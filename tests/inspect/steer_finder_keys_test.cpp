#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "run_inspect.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using testing_inspect::quoted;
using testing_inspect::run_inspect;

TEST(InspectSteerAndFinder, BearingsAndTheWantedDirection) {
    const auto dir = std::filesystem::temp_directory_path() /
                     core::utf8_path("brakken_검사_steer_" + std::to_string(test_support::process_id()));
    std::filesystem::create_directories(dir);
    const auto chest = core::read_image(core::data_path("templates/map/chest.png"));
    ASSERT_TRUE(chest.has_value()) << "the simulator's template pack is exported into the data folder";

    cv::Mat frame(900, 1600, CV_8UC3, cv::Scalar(70, 95, 80));
    chest->copyTo(frame(cv::Rect(1100 - chest->cols / 2, 300 - chest->rows / 2, chest->cols, chest->rows)));
    const auto picture = dir / "frame.png";
    ASSERT_TRUE(core::write_png(picture, frame));
    const auto r = run_inspect("frame " + quoted(core::path_utf8(picture)), dir);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::ordered_json::parse(r.out);

    const auto& c = j["chest"];
    std::vector<std::string> keys;
    for (const auto& [k, v] : c.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"direction", "chest", "player", "distance", "kind", "score", "count"}));
    EXPECT_EQ(c["kind"], "chest");
    EXPECT_EQ(c["count"], 1);
    EXPECT_NEAR(c["chest"][0].get<double>(), 1100, 1.0);
    EXPECT_NEAR(c["distance"].get<double>(), std::hypot(300.0, 150.0), 1.5);
    EXPECT_EQ(c["player"], nlohmann::json::array({800.0, 450.0}));
    EXPECT_TRUE(j["pickup"].is_null());

    const auto& s = j["steer"];
    EXPECT_EQ(s["vector"].size(), 2u);
    EXPECT_TRUE(s["direction"].is_string());  // the chest's edges push away from it
    std::vector<std::string> info;
    for (const auto& [k, v] : s["diagnostics"].items()) info.push_back(k);
    EXPECT_EQ(info, (std::vector<std::string>{"repel", "attract", "goal", "pickup", "map_item", "danger", "hp",
                                              "w_threat", "w_gem", "threat_sum", "gem_sum"}));
    EXPECT_EQ(s["diagnostics"]["hp"], 1.0);
}
