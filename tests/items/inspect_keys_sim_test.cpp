/*
 * Checks the inspect executable end to end on simulated screens. A test puts options or held items
 * into a state; report renders it to a PNG, runs the frame command on that picture and parses the
 * JSON that comes back. The tests are compiled only when BRAKKEN_INSPECT_EXE is defined.
 */
#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "sim/sim.hpp"

#ifdef BRAKKEN_INSPECT_EXE
#include "inspect/run_inspect.hpp"

using namespace brakken;
using testing_inspect::quoted;
using testing_inspect::run_inspect;
namespace sim = brakken::sim;

namespace {

struct InspectItems : ::testing::Test {
    // The Korean letters take a non-ASCII path through the image writer and the command line; the
    // random number keeps simultaneous runs apart.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / core::utf8_path("brakken_아이템_keys_" + std::to_string(std::random_device{}()));
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Ordered JSON keeps the keys as printed, which the key-order checks rely on. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    nlohmann::ordered_json report(const sim::State& s) {
        const auto picture = dir / "frame.png";
        EXPECT_TRUE(core::write_png(picture, sim::render(s)));
        const auto r = run_inspect("frame " + quoted(core::path_utf8(picture)), dir);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::ordered_json::parse(r.out);
    }
};

}  // namespace

TEST_F(InspectItems, OptionsOfALevelUpPopUp) {
    sim::State s = sim::sample_state(sim::Screen::LevelUp, 3);
    s.levelup.options = {{.item = "채찍"}, {.item = "빈책", .ribbon = true}};
    const auto j = report(s);
    ASSERT_EQ(j["options"].size(), 2u);
    EXPECT_EQ(j["options"][0]["name"], "채찍");
    EXPECT_EQ(j["options"][1]["name"], "빈책");
    EXPECT_GE(j["options"][1]["score"].get<double>(), 0.8);
    // In frame pixels: 17 right of and 4 below (541, 355), the corner plain_way.hpp uses for box
    // 1.
    EXPECT_EQ(j["options"][1]["pos"], nlohmann::json::array({558, 359}));
    std::vector<std::string> keys;
    for (const auto& [k, v] : j["options"][0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "score", "pos"}));
    EXPECT_EQ(j["inventory"], nlohmann::json::array());
}

TEST_F(InspectItems, InventoryOfAPauseScreen) {
    sim::State s = sim::sample_state(sim::Screen::Pause, 3);
    s.weapons = {{"채찍", 8}};
    s.passives = {{"날개", 2}};
    const auto j = report(s);
    EXPECT_EQ(j["options"], nlohmann::json::array());
    ASSERT_EQ(j["inventory"].size(), 2u);
    const auto& whip = j["inventory"][0];
    std::vector<std::string> keys;
    for (const auto& [k, v] : whip.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "score", "level", "shelf", "col", "icon_box"}));
    EXPECT_EQ(whip["name"], "채찍");
    EXPECT_EQ(whip["level"], 8);
    EXPECT_EQ(j["inventory"][1]["name"], "날개");
    EXPECT_EQ(j["inventory"][1]["col"], 1);
    // Left, top, right, bottom in frame pixels, the last two exclusive: 135 - 101 = 34 wide.
    EXPECT_EQ(whip["icon_box"], nlohmann::json::array({101, 60, 135, 94}));
}
#endif
