// The game's rules as data: what the shipped files say where a source gives it, and how a bad
// file is reported.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/paths.hpp"
#include "sim/rules.hpp"

namespace brakken::sim_test {
namespace {

namespace fs = std::filesystem;

TEST(Rules, TheShippedFilesHoldTheSourcedNumbers) {
    const sim::Rules& r = sim::rules();
    ASSERT_EQ(r.characters.size(), 16u);
    ASSERT_EQ(r.stages.size(), 3u);
    // "Level up": 5 to level 2, then +10 a level to 20, +13 to 40, +16 after; 600 and 2400 more at 20 and 40.
    struct Need {
        int level;
        double xp;
    };
    for (const Need n : {Need{1, 5}, Need{2, 15}, Need{3, 25}, Need{19, 185}, Need{20, 795}, Need{21, 208}, Need{39, 442},
                         Need{40, 2855}, Need{41, 471}}) {
        EXPECT_DOUBLE_EQ(r.level_curve.experience_needed(n.level), n.xp) << "level " << n.level;
    }
    EXPECT_TRUE(r.level_curve.double_growth(20));
    EXPECT_FALSE(r.level_curve.double_growth(21));
    // Poe Ratcho: -30 max health and the Garlic; Suor Clerici +30.
    EXPECT_EQ(r.characters[7].name, "포");
    EXPECT_EQ(r.characters[7].max_hp, 70.0);
    EXPECT_EQ(r.characters[7].weapon, "마늘");
    EXPECT_EQ(r.characters[8].max_hp, 130.0);
    // Garlic at its maximum: +9 damage, +100% area, 0.3 s off its cooldown.
    const sim::WeaponRule* garlic = r.weapon("마늘");
    ASSERT_NE(garlic, nullptr);
    const sim::WeaponStats g1 = garlic->at_level(1), g8 = garlic->at_level(8);
    EXPECT_NEAR(g8.damage - g1.damage, 9, 1e-9);
    EXPECT_NEAR(g8.area - g1.area, 1.0, 1e-9);
    EXPECT_NEAR(g8.cooldown - g1.cooldown, -0.3, 1e-9);
    // The Inlaid Library: from the left and right; 50 enemies at least from 0:00, one spawn every 3 s.
    const sim::StageRule& library = r.stages[0];
    EXPECT_EQ(library.edges, (std::vector<sim::Edge>{sim::Edge::Left, sim::Edge::Right}));
    EXPECT_EQ(library.wave_at(0).minimum, 50);
    EXPECT_EQ(library.wave_at(59).interval, 3.0);
    EXPECT_EQ(library.minutes, 30);
    for (const sim::StageRule& s : r.stages) EXPECT_EQ(s.waves.size(), 30u) << s.name << ": a wave for every minute";
    EXPECT_EQ(r.default_revives, 0);
    EXPECT_EQ(r.evolution_from_minute, 10);
    // The recipes are the recipe database's, then the unions.
    ASSERT_FALSE(r.recipes.empty());
    EXPECT_EQ(r.recipes.front().weapon, "채찍");
    EXPECT_EQ(r.recipes.front().result, "피눈물");
    EXPECT_TRUE(r.recipes.back().joins);
}

// A copy of the shipped rules in a folder of its own, to break.
struct RuleCopy {
    fs::path dir = fs::temp_directory_path() / ("brakken_rules_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    RuleCopy() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& f : fs::directory_iterator(core::data_path("sim_rules"))) fs::copy_file(f.path(), dir / f.path().filename());
    }
    ~RuleCopy() { fs::remove_all(dir); }
    void replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::ifstream in(dir / file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const auto at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
        std::ofstream(dir / file) << s;
    }
    std::string error() const {
        try {
            sim::load_rules(dir, core::data_path("recipe_db.yaml"));
        } catch (const sim::RulesError& e) {
            return e.what();
        }
        return {};
    }
};

TEST(Rules, EachBadFileIsNamedOnALineOfItsOwn) {
    struct Case {
        const char* what;
        const char* file;
        const char* from;
        const char* to;
        const char* says;
    };
    const Case cases[] = {
        {"a record without a source", "passives.yaml", "stat: cooldown, per_level: 0.08, source: empty_tome}", "stat: cooldown, per_level: 0.08}",
         "names no `source`"},
        {"an unknown source", "game.yaml", "  source: level_up\n\nlevel_up:", "  source: level_wiki\n\nlevel_up:", "unknown source `level_wiki`"},
        {"a level table one row short", "weapons.yaml", "levels: [{amount: 1}, {damage: 5}, {damage: 5, area: 0.1}, {damage: 5}, {damage: 5, area: 0.1}, {damage: 5}, {damage: 5}]",
         "levels: [{amount: 1}, {damage: 5}, {damage: 5, area: 0.1}, {damage: 5}, {damage: 5, area: 0.1}, {damage: 5}]", "6 rows, but the weapon has 8 levels"},
        {"a wave of an unknown enemy", "stages.yaml", "enemies: [dust_elemental], minimum: 50", "enemies: [dust_elementa], minimum: 50",
         "`dust_elementa` is no enemy"},
        {"broken YAML", "enemies.yaml", "enemies:\n", "enemies: [\n", "line"},
        {"a wrong character order", "characters.yaml", "  - name: 안토니오", "  - name: 이멜다이", "the launcher's is `안토니오`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuleCopy copy;
        copy.replace(c.file, c.from, c.to);
        const std::string error = copy.error();
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one bad file, one line: " << error;
        EXPECT_NE(error.find(std::string("sim_rules/") + c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Two bad files: two lines, one for each.
    RuleCopy copy;
    copy.replace("passives.yaml", "stat: armor, per_level: 1", "stat: armour, per_level: 1");
    copy.replace("game.yaml", "  chicken_heal: 30", "  chicken_heal: -30");
    const std::string error = copy.error();
    ASSERT_NE(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.find('\n', error.find('\n') + 1), std::string::npos) << error;
    EXPECT_NE(error.find("sim_rules/game.yaml"), std::string::npos) << error;
    EXPECT_NE(error.find("sim_rules/passives.yaml"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown stat `armour`"), std::string::npos) << error;
}

TEST(Rules, AMissingFileIsNamed) {
    RuleCopy copy;
    fs::remove(copy.dir / "stages.yaml");
    EXPECT_NE(copy.error().find("sim_rules/stages.yaml: cannot be read"), std::string::npos) << copy.error();
}

}  // namespace
}  // namespace brakken::sim_test
