#include <gtest/gtest.h>

#include <random>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/paths.hpp"
#include "inspect/run_inspect.hpp"

using namespace brakken;
using testing_inspect::quoted;
using testing_inspect::run_inspect;

namespace {

struct InspectDecide : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / core::utf8_path("brakken_결정_decide_" + std::to_string(std::random_device{}()));
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / core::utf8_path(name), std::ios::binary) << text;
        return quoted(core::path_utf8(dir / core::utf8_path(name)));
    }
};

const char* CASE = R"({
  "options": ["붉은심장", null, "날개"],
  "inventory": [{"name": "마늘", "level": 8, "shelf": 0, "col": 0},
                {"name": "채찍", "level": 3, "shelf": 0, "col": 1, "score": 0.93, "icon_box": [101, 52, 135, 86]},
                {"name": null, "level": 2, "shelf": 1, "col": 3}],
  "resources": {"skip": 1, "banish": 1},
  "slots_tight": null,
  "known": null,
  "evo_flags": [false, true]
})";

}  // namespace

TEST_F(InspectDecide, PrintsTheDecisionAsJsonWithTheShippedDatabase) {
    const auto r = run_inspect("decide " + file("사례.json", CASE), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto j = nlohmann::ordered_json::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"action", "index", "reason", "scored", "target", "candidates"}));
    EXPECT_EQ(j["action"], "pick");
    EXPECT_EQ(j["index"], 0);
    EXPECT_EQ(j["reason"], "영혼포식자 진화에 필요한 보조아이템(최우선)");
    EXPECT_EQ(j["target"], "영혼포식자");
    ASSERT_EQ(j["scored"].size(), 3u);
    EXPECT_EQ(j["scored"][1]["name"], nullptr);
    EXPECT_EQ(j["scored"][1]["score"], 950.0);  // the evo: mark on an unrecognised option
    EXPECT_EQ(j["scored"][2]["index"], 2);
    std::vector<std::string> cand_keys;
    for (const auto& [k, v] : j["candidates"][0].items()) cand_keys.push_back(k);
    EXPECT_EQ(cand_keys,
              (std::vector<std::string>{"result", "weapon", "steps_left", "unreachable", "ready", "missing_accessories"}));
    EXPECT_EQ(j["candidates"][0]["missing_accessories"], nlohmann::json::array({"붉은심장"}));
    EXPECT_EQ(j["candidates"][1]["result"], "피눈물");
}

TEST_F(InspectDecide, ExplainAndAnotherDatabase) {
    const std::string db = file("작은.yaml", "recipes:\n  - {weapon: 마늘, result: 마늘진화, accessories: [날개]}\n");
    const auto r = run_inspect("decide " + file("사례.json", CASE) + " --explain --db " + db, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("목표: 마늘진화  (무기 마늘 8/8, 부족한 보조: 날개, 남은단계 1)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n=> PICK #2 : 마늘진화 진화에 필요한 보조아이템(최우선)\n"), std::string::npos) << r.out;
}

TEST_F(InspectDecide, BadCasesAndDatabasesAreOneLineAndStatusTwo) {
    const std::string good = file("good.json", CASE);
    const std::vector<std::pair<std::string, std::string>> cases{
        {"decide " + quoted(core::path_utf8(dir / core::utf8_path("없음.json"))), "없음.json: no such case file"},
        {"decide " + file("bad.json", "{\"options\": [\"a\",]}"), "bad.json: not valid JSON"},
        {"decide " + file("list.json", "[1]"), "list.json: the case must be a JSON object"},
        {"decide " + file("empty.json", R"({"options": [], "inventory": []})"), "empty.json: \"options\" must be a non-empty"},
        {"decide " + file("inv.json", R"({"options": ["a"], "inventory": {}})"), "inv.json: \"inventory\" must be a list"},
        {"decide " + file("lvl.json", R"({"options": ["a"], "inventory": [{"name": "a", "level": "8"}]})"),
         "lvl.json: inventory[0].level must be a whole number"},
        {"decide " + file("res.json", R"({"options": ["a"], "inventory": [], "resources": {"skip": "yes"}})"),
         "res.json: resources.skip must be a whole number"},
        {"decide " + file("evo.json", R"({"options": ["a"], "inventory": [], "evo_flags": [1]})"), "evo.json: \"evo_flags\""},
        {"decide " + good + " --db " + file("broken.yaml", "recipes: [\n  {weapon: 채찍\n"), "broken.yaml: line 3: not valid YAML"},
        {"decide " + good + " --db " + file("norecipes.yaml", "slots: {weapons: 6}\n"), "norecipes.yaml: line 1: missing key \"recipes\""},
        {"decide " + good + " --db " + quoted(core::path_utf8(dir / "none.yaml")), "none.yaml: cannot open the recipe database"},
        {"decide " + good + " --data " + quoted(core::path_utf8(dir)), "recipe_db.yaml: cannot open"},
        {"decide " + good + " --db", "--db needs a file"},
        {"decide", "usage"},
        {"decide " + good + " extra.json", "unexpected argument"},
    };
    for (const auto& [args, mention] : cases) {
        const auto r = run_inspect(args, dir);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find(mention), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
}
