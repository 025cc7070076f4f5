#include <gtest/gtest.h>

#include "decision/decide.hpp"
#include "test_db.hpp"

using namespace brakken;
using namespace brakken::decision;
using decision::test::held;

namespace {

const RecipeDb DB = decision::test::test_db();

const Candidate* find(const std::vector<Candidate>& cs, const std::string& weapon) {
    for (const auto& c : cs)
        if (c.weapon == weapon) return &c;
    return nullptr;
}

}  // namespace

TEST(Summary, SortsByDatabaseNotShelfAndKeepsFirstPlaceOfRepeatedNames) {
    auto items = held({{"빈책", 1}, {"채찍", 3}, {"피눈물", 1}, {"마늘", 2}, {"채찍", 5}, {"", 4}});
    items[5].shelf = 1;
    items[5].col = 3;
    const InventorySummary s = summarize_inventory(items, DB);
    ASSERT_EQ(s.weapons.size(), 3u);
    EXPECT_EQ(s.weapons.entries()[0], (std::pair<std::string, int>{"채찍", 5}));  // later level, first place
    EXPECT_EQ(s.weapons.entries()[1].first, "피눈물");                             // evolved counts as weapon
    EXPECT_EQ(s.passives.entries(), (std::vector<std::pair<std::string, int>>{{"빈책", 1}}));
    EXPECT_EQ(s.unknown.entries(), (std::vector<std::pair<std::string, int>>{{"?1-3", 4}}));
    EXPECT_EQ(s.held, (std::set<std::string>{"빈책", "채찍", "피눈물", "마늘"}));
}

TEST(Summary, EntryAddedByAPickIsFiledLikeAnyOther) {
    items::InventoryItem picked;
    picked.name = "뼈";  // shelf 9, column 9, no score
    const InventorySummary s = summarize_inventory({picked}, DB);
    EXPECT_EQ(s.weapons.get("뼈"), 1);
}

TEST(Candidates, StepsMissingAndReadinessPerRecipe) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> inventory;
        const char* weapon;
        int steps;
        std::vector<std::string> missing;
        bool ready;
    };
    const std::vector<Case> cases = {
        {"passive missing, one step", {{"채찍", 3}}, "채찍", 6, {"검은심장"}, false},
        {"passive held at any level", {{"채찍", 8}, {"검은심장", 1}}, "채찍", 0, {}, true},
        {"weapon above its maximum adds nothing", {{"채찍", 9}, {"검은심장", 1}}, "채찍", 0, {}, true},
        {"need-max: absent passives cost five each", {{"시곗바늘", 5}}, "시곗바늘", 12, {"은반지", "금반지"}, false},
        {"need-max: level 2 is missing, 3 steps", {{"시곗바늘", 7}, {"은반지", 2}, {"금반지", 5}}, "시곗바늘", 3,
         {"은반지"}, false},
        {"need-max: both at 5", {{"시곗바늘", 7}, {"은반지", 5}, {"금반지", 5}}, "시곗바늘", 0, {}, true},
        {"no passives: ready at the maximum", {{"뼈창", 8}}, "뼈창", 0, {}, true},
        {"no passives: weapon steps only", {{"뼈창", 5}}, "뼈창", 3, {}, false},
        {"missing level counts as 0", {{"뼈창", 0}}, "뼈창", 8, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cs = evolution_candidates(summarize_inventory(held(c.inventory), DB), DB);
        const Candidate* cand = find(cs, c.weapon);
        ASSERT_NE(cand, nullptr);
        EXPECT_EQ(cand->steps_left, c.steps);
        EXPECT_EQ(cand->missing_accessories, c.missing);
        EXPECT_EQ(cand->ready, c.ready);
        EXPECT_FALSE(cand->unreachable);
    }
}

TEST(Candidates, KnownItemsMarkUnrecognisablePassivesUnreachable) {
    const auto state = summarize_inventory(held({{"채찍", 8}, {"마늘", 8}, {"뼈창", 1}, {"시곗바늘", 7}}), DB);
    // Without a known set nothing is unreachable.
    for (const auto& c : evolution_candidates(state, DB)) EXPECT_FALSE(c.unreachable);
    // An empty set is not "no set": every recipe with passives becomes unreachable.
    for (const auto& c : evolution_candidates(state, DB, KnownItems{})) {
        SCOPED_TRACE(c.weapon);
        EXPECT_EQ(c.unreachable, !c.recipe.accessories.empty());
    }
    const auto cs = evolution_candidates(state, DB, KnownItems{"검은심장", "은반지"});
    EXPECT_FALSE(find(cs, "채찍")->unreachable);
    EXPECT_TRUE(find(cs, "마늘")->unreachable);
    EXPECT_EQ(find(cs, "마늘")->steps_left, 1 + 50);
    EXPECT_TRUE(find(cs, "시곗바늘")->unreachable);
    EXPECT_EQ(find(cs, "시곗바늘")->steps_left, 10 + 50);  // only 금반지 is unknown; held or not
}

TEST(Candidates, OrderedByStepsThenResultNameThenFileOrder) {
    // 채찍 and 마늘 both one step away: 영혼포식자 sorts before 피눈물 by code point.
    const auto state = summarize_inventory(held({{"채찍", 8}, {"마늘", 8}, {"뼈창", 2}}), DB);
    const auto cs = evolution_candidates(state, DB);
    ASSERT_EQ(cs.size(), 3u);
    EXPECT_EQ(cs[0].result, "영혼포식자");
    EXPECT_EQ(cs[1].result, "피눈물");
    EXPECT_EQ(cs[2].result, "뼈폭풍");

    RecipeDb twice = DB;  // same weapon, same result, same steps: file order stays
    twice.recipes.push_back({"채찍", "피눈물", {"날개"}, false});
    const auto cs2 = evolution_candidates(summarize_inventory(held({{"채찍", 8}}), twice), twice);
    ASSERT_EQ(cs2.size(), 2u);
    EXPECT_EQ(cs2[0].missing_accessories, std::vector<std::string>{"검은심장"});
    EXPECT_EQ(cs2[1].missing_accessories, std::vector<std::string>{"날개"});
}

TEST(Candidates, WeaponMaxLevelDefaultsToEight) {
    EXPECT_EQ(weapon_max_level("시곗바늘", DB), 7);
    EXPECT_EQ(weapon_max_level("없는무기", DB), 8);
}
