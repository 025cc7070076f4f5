#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "run_inspect.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using testing_inspect::quoted;
using testing_inspect::run_inspect;

namespace {

std::vector<std::string> keys_of(const nlohmann::ordered_json& j) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    return keys;
}

}  // namespace

TEST(InspectPauseMap, ItemsPickupsAndTheChest) {
    const auto dir = std::filesystem::temp_directory_path() /
                     core::utf8_path("brakken_검사_pause_map_" + std::to_string(test_support::process_id()));
    std::filesystem::create_directories(dir);
    const auto book = core::read_image(core::data_path("templates/map_items/빈책.png"));
    const auto chest = core::read_image(core::data_path("templates/map_chest/상자.png"));
    ASSERT_TRUE(book.has_value() && chest.has_value()) << "the simulator's template pack is exported into the data folder";

    // A flat grey map: the book 100 pixels right of the map's centre (805, 437), the chest 150
    // above it, and a red square that only the colour test sees.
    cv::Mat frame(900, 1600, CV_8UC3, cv::Scalar(60, 60, 60));
    auto put = [&](const cv::Mat& p, int x, int y) { p.copyTo(frame(cv::Rect(x - p.cols / 2, y - p.rows / 2, p.cols, p.rows))); };
    put(*book, 905, 437);
    put(*chest, 805, 287);
    frame(cv::Rect(700, 500, 10, 10)).setTo(cv::Scalar(0, 0, 255));
    const auto picture = dir / "pause.png";
    ASSERT_TRUE(core::write_png(picture, frame));
    const auto r = run_inspect("frame " + quoted(core::path_utf8(picture)), dir);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto m = nlohmann::ordered_json::parse(r.out)["pause_map"];

    EXPECT_EQ(keys_of(m), (std::vector<std::string>{"items", "pickups", "chest"}));
    ASSERT_EQ(m["items"].size(), 1u);
    const auto& item = m["items"][0];
    EXPECT_EQ(keys_of(item), (std::vector<std::string>{"name", "pos", "offset", "distance", "score"}));
    EXPECT_EQ(item["name"], "빈책");
    EXPECT_NEAR(item["offset"][0].get<double>(), 100, 1.0);
    EXPECT_NEAR(item["distance"].get<double>(), 100, 1.0);

    bool red_seen = false;
    for (const auto& p : m["pickups"]) {
        EXPECT_EQ(keys_of(p), (std::vector<std::string>{"name", "pos", "offset", "distance", "score", "area"}));
        if (std::abs(p["pos"][0].get<double>() - 704.5) < 0.01 && std::abs(p["pos"][1].get<double>() - 504.5) < 0.01) {
            red_seen = true;
            EXPECT_EQ(p["name"], "아이템");
            EXPECT_EQ(p["area"], 100);
            EXPECT_EQ(p["score"], 1.0);
        }
    }
    EXPECT_TRUE(red_seen);

    const auto& c = m["chest"];
    EXPECT_EQ(keys_of(c), (std::vector<std::string>{"direction", "chest", "distance", "kind", "score"}));
    EXPECT_EQ(c["kind"], "상자");
    EXPECT_NEAR(c["direction"][1].get<double>(), -1.0, 0.01);
    EXPECT_NEAR(c["distance"].get<double>(), 150, 1.0);
}
