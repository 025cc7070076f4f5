#include <gtest/gtest.h>

#include <random>

#include <fstream>
#include <set>

#include "core/paths.hpp"
#include "decision/decide.hpp"

using namespace brakken;
using namespace brakken::decision;

namespace {

std::string error_of(const std::string& yaml) {
    try {
        parse_db(yaml, "broken.yaml");
    } catch (const DbError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(LoadDb, DefaultsForEveryOptionalKey) {
    const RecipeDb db = parse_db("recipes:\n  - {weapon: 채찍, result: 피눈물}\n", "x.yaml");
    ASSERT_EQ(db.recipes.size(), 1u);
    EXPECT_TRUE(db.recipes[0].accessories.empty());
    EXPECT_FALSE(db.recipes[0].accessories_need_max);
    EXPECT_TRUE(db.known_weapons.empty());
    EXPECT_TRUE(db.consumables.empty());
    EXPECT_TRUE(db.generic_priority.empty());
    EXPECT_EQ(db.slots.weapons, 6);
    EXPECT_EQ(db.slots.passives, 6);
    // Each slot count defaults by itself; unknown keys are ignored.
    const RecipeDb db2 = parse_db("recipes: []\nslots: {passives: 4}\nnotes: anything\n", "x.yaml");
    EXPECT_EQ(db2.slots.weapons, 6);
    EXPECT_EQ(db2.slots.passives, 4);
}

TEST(LoadDb, BrokenFilesGiveOneLineNamingFileAndLine) {
    struct Case {
        const char* yaml;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"recipes: [\n  {weapon: 채찍\n", "broken.yaml: line 3: not valid YAML: "},
        {"", "broken.yaml: the top level must be a mapping, got nothing"},
        {"- 채찍\n", "broken.yaml: line 1: the top level must be a mapping, got a list"},
        {"known_weapons: [뼈]\n", "broken.yaml: line 1: missing key \"recipes\""},
        {"recipes: 채찍\n", "broken.yaml: line 1: recipes: expected a list, got \"채찍\""},
        {"recipes:\n  - {weapon: 채찍}\n", "broken.yaml: line 2: recipe 1: missing key \"result\""},
        {"recipes:\n  - {weapon: 채찍, result: 피눈물}\n  - {result: 피눈물}\n",
         "broken.yaml: line 3: recipe 2: missing key \"weapon\""},
        {"recipes:\n  - {weapon: [채찍], result: 피눈물}\n", "broken.yaml: line 2: recipe 1 weapon: expected an item name, got a list"},
        {"recipes:\n  - {weapon: 채찍, result: 피눈물, accessories: 검은심장}\n",
         "broken.yaml: line 2: recipe 1 accessories: expected a list of item names, got \"검은심장\""},
        {"recipes:\n  - {weapon: 채찍, result: 피눈물, accessories_need_max: maybe}\n",
         "broken.yaml: line 2: recipe 1 accessories_need_max: expected true or false, got \"maybe\""},
        {"recipes: []\nweapon_max_level:\n  시곗바늘: seven\n",
         "broken.yaml: line 3: weapon_max_level 시곗바늘: expected a whole number, got \"seven\""},
        {"recipes: []\nslots: 6\n", "broken.yaml: line 2: slots: expected a mapping, got \"6\""},
        {"recipes: []\nslots: {weapons: 6.5}\n", "broken.yaml: line 2: slots weapons: expected a whole number, got \"6.5\""},
        {"recipes: []\ngeneric_priority:\n  시금치: high\n",
         "broken.yaml: line 3: generic_priority 시금치: expected a number, got \"high\""},
        {"recipes: []\nconsumables: [치킨, [a]]\n", "broken.yaml: line 2: consumables: expected an item name, got a list"},
        // A key given twice would be read one way by a lookup (the first) and another by a walk
        // (the last); it is refused wherever it stands.
        {"recipes: []\nslots: {weapons: 6}\nrecipes: []\n", "broken.yaml: line 3: duplicate key \"recipes\" in the top level"},
        {"recipes: []\nweapon_max_level:\n  채찍: 8\n  채찍: 2\n",
         "broken.yaml: line 4: duplicate key \"채찍\" in weapon_max_level"},
        {"recipes:\n  - {weapon: 채찍, result: 피눈물, weapon: 마늘}\n",
         "broken.yaml: line 2: duplicate key \"weapon\" in recipes item 1"},
        {"recipes: []\nslots: {weapons: 6, weapons: 1}\n", "broken.yaml: line 2: duplicate key \"weapons\" in slots"},
        // Numbers that rank nothing.
        {"recipes: []\ngeneric_priority:\n  시금치: .nan\n", "broken.yaml: line 3: generic_priority 시금치: expected a number, got \".nan\""},
        {"recipes: []\ngeneric_priority:\n  시금치: .inf\n", "broken.yaml: line 3: generic_priority 시금치: expected a number, got \".inf\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaml);
        const std::string error = error_of(c.yaml);
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(LoadDb, MissingFileAndFolderAreErrorsNamingThePath) {
    const auto dir = std::filesystem::temp_directory_path() / core::utf8_path("레시피_없음_" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir);
    try {
        load_db(dir / "recipe_db.yaml");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(std::string(e.what()), core::path_utf8(dir / "recipe_db.yaml") + ": cannot open the recipe database");
    }
    std::filesystem::create_directories(dir);
    EXPECT_THROW(load_db(dir), DbError);
    // A Korean path with a good file loads.
    std::ofstream(dir / core::utf8_path("레시피.yaml")) << "recipes: [{weapon: 채찍, result: 피눈물}]\n";
    EXPECT_EQ(load_db(dir / core::utf8_path("레시피.yaml")).recipes.at(0).result, "피눈물");
    std::filesystem::remove_all(dir);
}

TEST(LoadDb, TruthValuesAsTheReaderSpellsThem) {
    const RecipeDb db = parse_db(
        "recipes:\n"
        "  - {weapon: a, result: b, accessories_need_max: yes}\n"
        "  - {weapon: a, result: b, accessories_need_max: 0}\n"
        "  - {weapon: a, result: b, accessories_need_max: 1}\n"
        "  - {weapon: a, result: b, accessories_need_max: }\n",
        "x.yaml");
    EXPECT_TRUE(db.recipes[0].accessories_need_max);
    EXPECT_FALSE(db.recipes[1].accessories_need_max);
    EXPECT_TRUE(db.recipes[2].accessories_need_max);
    EXPECT_FALSE(db.recipes[3].accessories_need_max);
}

// The database that ships beside the programs.
TEST(ShippedDb, LoadsAndItsNamesAreConsistent) {
    const RecipeDb db = load_db();
    EXPECT_EQ(db.recipes.size(), 18u);
    std::set<std::string> weapons(db.known_weapons.begin(), db.known_weapons.end());
    for (const auto& r : db.recipes) weapons.insert(r.weapon);
    const std::set<std::string> evolved(db.evolved_results.begin(), db.evolved_results.end());
    for (const auto& r : db.recipes) {
        SCOPED_TRACE(r.weapon);
        EXPECT_TRUE(_is_weapon(r.weapon, db));
        EXPECT_TRUE(evolved.count(r.result)) << r.result;
        EXPECT_FALSE(r.accessories.empty());
        for (const auto& a : r.accessories) {
            EXPECT_FALSE(_is_weapon(a, db)) << a << " is a recipe passive and a weapon";
        }
    }
    // A priority puts an item on the "new passive" rung, far below a new weapon's.
    for (const auto& [name, p] : db.generic_priority) EXPECT_FALSE(_is_weapon(name, db)) << name;
    for (const auto& c : db.consumables) EXPECT_FALSE(_is_weapon(c, db)) << c;
    for (const auto& [name, max] : db.weapon_max_level) EXPECT_TRUE(_is_weapon(name, db)) << name;
    EXPECT_EQ(weapon_max_level("시곗바늘", db), 7);
    EXPECT_EQ(weapon_max_level("피눈물", db), 1);
    EXPECT_EQ(db.slots.weapons, 6);
    EXPECT_EQ(db.slots.passives, 6);
}

TEST(ShippedDb, NamesHaveNoSpaces) {
    const RecipeDb db = load_db();
    std::vector<std::string> names = db.known_weapons;
    names.insert(names.end(), db.evolved_results.begin(), db.evolved_results.end());
    names.insert(names.end(), db.consumables.begin(), db.consumables.end());
    for (const auto& r : db.recipes) {
        names.push_back(r.weapon);
        names.push_back(r.result);
        names.insert(names.end(), r.accessories.begin(), r.accessories.end());
    }
    for (const auto& [n, p] : db.generic_priority) names.push_back(n);
    for (const auto& n : names) EXPECT_EQ(n.find(' '), std::string::npos) << n;
}
