#include <gtest/gtest.h>

#include "decision/decide.hpp"
#include "test_db.hpp"

using namespace brakken;
using namespace brakken::decision;
using decision::test::held;

namespace {

const RecipeDb DB = decision::test::test_db();

// Three weapons in six slots: still acquiring. Target 영혼포식자 (마늘 at its maximum, 붉은심장
// missing, 1 step); next 피눈물 (채찍 3/8, 검은심장 missing).
const std::vector<std::pair<std::string, int>> ACQUIRING = {
    {"채찍", 3}, {"마늘", 8}, {"뼈", 3}, {"빈책", 1}, {"시금치", 2}, {"돌가면", 1}, {"매혹구", 2}};

// Six weapons: slots full, 채찍 still at level 1. Target 영혼포식자 (마늘 4/8, 4 steps); then
// 신성한지팡이, 정화자 (7 steps each, ordered by name), then 피눈물 (8 steps).
const std::vector<std::pair<std::string, int>> FULL = {{"채찍", 1},       {"마늘", 4}, {"뼈", 2},
                                                       {"팔찌", 2},       {"성수", 2}, {"마법지팡이", 2},
                                                       {"붉은심장", 1}};

// The same with every weapon at level 2 or more.
const std::vector<std::pair<std::string, int>> FULL_BASELINE_DONE = {
    {"채찍", 2}, {"마늘", 4}, {"뼈", 2}, {"팔찌", 2}, {"성수", 2}, {"마법지팡이", 2}, {"붉은심장", 1}};

struct Rung {
    const char* inventory_name;
    const std::vector<std::pair<std::string, int>>* inventory;
    std::optional<std::string> option;
    double score;
    std::string reason;
};

std::ostream& operator<<(std::ostream& os, const Rung& r) {
    return os << r.inventory_name << " / " << r.option.value_or("None");
}

class Ladder : public ::testing::TestWithParam<Rung> {};

TEST_P(Ladder, ScoreAndReason) {
    const Rung& r = GetParam();
    const InventorySummary state = summarize_inventory(held(*r.inventory), DB);
    const auto [score, reason] = evaluate_option(r.option, state, DB, evolution_candidates(state, DB));
    EXPECT_DOUBLE_EQ(score, r.score);
    EXPECT_EQ(reason, r.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Rungs, Ladder,
    ::testing::Values(
        // 1 to 3
        Rung{"acquiring", &ACQUIRING, std::nullopt, -100, "인식 실패"},
        Rung{"acquiring", &ACQUIRING, "검은드릴", -50, "검은드릴 제외 목록 - 고르지 않음"},
        Rung{"acquiring", &ACQUIRING, "마법주문두루마리", -50, "마법주문두루마리 제외 목록 - 고르지 않음"},
        Rung{"acquiring", &ACQUIRING, "치킨", 5, "소모품(슬롯 소모 없음)"},
        // 4: the target's missing passive, priority / 1000 as tie-break
        Rung{"acquiring", &ACQUIRING, "붉은심장", 1000.045, "영혼포식자 진화에 필요한 보조아이템(최우선)"},
        // 5: slots full, a held weapon below level 2
        Rung{"full", &FULL, "채찍", 900, "보유 무기 레벨2 기준 채우는 중 - 채찍"},
        // 6a and 6b: the target weapon below and at its maximum
        Rung{"full", &FULL, "마늘", 900, "목표 무기 만렙까지 밀기 (영혼포식자)"},
        Rung{"acquiring", &ACQUIRING, "마늘", 10, "목표 무기(이미 만렙 - 상자 대기)"},
        // 7: other reachable candidates, in candidate order
        Rung{"acquiring", &ACQUIRING, "검은심장", 1000, "피눈물 진화에 필요한 보조아이템(보유 중인 다른 무기용)"},
        Rung{"acquiring", &ACQUIRING, "채찍", 350, "차순위 목표 무기 (피눈물)"},
        Rung{"full", &FULL, "성수", 350, "차순위 목표 무기 (정화자)"},
        Rung{"full", &FULL, "빈책", 1000.04, "신성한지팡이 진화에 필요한 보조아이템(보유 중인 다른 무기용)"},
        Rung{"full baseline done", &FULL_BASELINE_DONE, "채찍", 350, "차순위 목표 무기 (피눈물)"},
        // 8a: held passive at its cap; 8b: held items by priority, 30 without one
        Rung{"acquiring", &ACQUIRING, "빈책", 8, "빈책 이미 레벨1 도달 - 여기까지만, 다른 선택지 양보"},
        Rung{"acquiring", &ACQUIRING, "매혹구", 8, "매혹구 이미 레벨2 도달 - 여기까지만, 다른 선택지 양보"},
        Rung{"acquiring", &ACQUIRING, "시금치", 106, "보유 중 레벨업(범용 우선순위 60)"},
        Rung{"acquiring", &ACQUIRING, "돌가면", 103, "보유 중 레벨업(범용 우선순위 30)"},
        Rung{"acquiring", &ACQUIRING, "뼈", 103, "보유 중 레벨업(범용 우선순위 30)"},
        Rung{"full", &FULL, "붉은심장", 104.5, "보유 중 레벨업(범용 우선순위 45)"},
        // 9: a new item with a priority; a fraction prints as it is
        Rung{"acquiring", &ACQUIRING, "날개", 51.25, "신규 범용 패시브(우선순위 12.5)"},
        Rung{"full", &FULL, "시금치", 56, "신규 범용 패시브(우선순위 60)"},
        // 10a: a new weapon with a recipe: 40 per held passive, starter weapons + 0.001
        Rung{"acquiring", &ACQUIRING, "마법지팡이", 990,
             "슬롯 채우는 중이라 우선 - 새 진화 체인 시작 가능 (신성한지팡이, 보조 빈책 이미 보유)"},
        Rung{"acquiring", &ACQUIRING, "성수", 990.001,
             "슬롯 채우는 중이라 우선 - 새 진화 체인 시작 가능 (정화자, 보조 매혹구 이미 보유)"},
        Rung{"acquiring", &ACQUIRING, "시곗바늘", 950, "슬롯 채우는 중이라 우선 - 새 진화 체인 시작 가능 (무한회랑)"},
        Rung{"full", &FULL, "시곗바늘", 150, "새 진화 체인 시작 가능 (무한회랑)"},
        // 10b: a new weapon without a recipe
        Rung{"acquiring", &ACQUIRING, "체리폭탄", 920, "레시피 없는 신규 무기(화력용)"},
        Rung{"full", &FULL, "체리폭탄", 20, "레시피 없는 신규 무기(화력용)"},
        // 11: a passive no held weapon needs
        Rung{"acquiring", &ACQUIRING, "은반지", -10, "목표와 무관한 신규 아이템(슬롯 낭비)"}));

TEST(Ladder, NewStarterWeaponWithoutHeldPassiveWhileAcquiring) {
    const InventorySummary state = summarize_inventory(held({{"채찍", 2}}), DB);
    const auto [score, reason] = evaluate_option("마늘", state, DB, evolution_candidates(state, DB));
    EXPECT_DOUBLE_EQ(score, 950.001);
    EXPECT_EQ(reason, "슬롯 채우는 중이라 우선 - 새 진화 체인 시작 가능 (영혼포식자)");
}

TEST(Ladder, UnreachableCandidatesGiveNoTargetRung) {
    // 붉은심장 cannot be recognised: 영혼포식자 is dropped and 피눈물 becomes the target.
    const InventorySummary state = summarize_inventory(held(ACQUIRING), DB);
    const auto candidates = evolution_candidates(state, DB, KnownItems{"검은심장", "빈책", "매혹구"});
    EXPECT_EQ(evaluate_option("검은심장", state, DB, candidates).second, "피눈물 진화에 필요한 보조아이템(최우선)");
    EXPECT_EQ(evaluate_option("채찍", state, DB, candidates).second, "목표 무기 만렙까지 밀기 (피눈물)");
    // 붉은심장 is still a held-nothing new item with a priority.
    EXPECT_DOUBLE_EQ(evaluate_option("붉은심장", state, DB, candidates).first, 54.5);
    EXPECT_DOUBLE_EQ(evaluate_option("마늘", state, DB, candidates).first, 103);
}

TEST(Ladder, SlotCountComesFromTheDatabase) {
    RecipeDb three = DB;
    three.slots.weapons = 3;  // ACQUIRING holds three weapons: now full
    const InventorySummary state = summarize_inventory(held(ACQUIRING), three);
    const auto candidates = evolution_candidates(state, three);
    EXPECT_DOUBLE_EQ(evaluate_option("체리폭탄", state, three, candidates).first, 20);
    EXPECT_DOUBLE_EQ(evaluate_option("마법지팡이", state, three, candidates).first, 190);
}

TEST(Ladder, WeaponClassification) {
    EXPECT_TRUE(_is_weapon("채찍", DB));      // a recipe's weapon
    EXPECT_TRUE(_is_weapon("팔찌", DB));      // known weapon
    EXPECT_TRUE(_is_weapon("피눈물", DB));    // evolved
    EXPECT_FALSE(_is_weapon("검은심장", DB));
    ASSERT_NE(_recipe_for_weapon("마늘", DB), nullptr);
    EXPECT_EQ(_recipe_for_weapon("마늘", DB)->result, "영혼포식자");
    EXPECT_EQ(_recipe_for_weapon("팔찌", DB), nullptr);
}

}  // namespace
