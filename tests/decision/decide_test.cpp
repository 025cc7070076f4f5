#include <gtest/gtest.h>

#include "decision/decide.hpp"
#include "test_db.hpp"


using namespace brakken::decision;
using brakken::decision::test::held;

namespace {

const RecipeDb DB = brakken::decision::test::test_db();
const Resources PANEL = {{"skip", 1}, {"banish", 1}};

std::vector<brakken::items::OptionRecord> offered(const std::vector<std::optional<std::string>>& names) {
    std::vector<brakken::items::OptionRecord> out;
    for (const auto& n : names) out.push_back({n, n ? 0.9 : 0.3, std::nullopt});
    return out;
}

// 채찍 below the baseline with all six weapon slots taken; 영혼포식자 is the target and
// lacks 붉은심장.
const auto FULL = held({{"채찍", 1}, {"마늘", 8}, {"뼈", 2}, {"팔찌", 2}, {"성수", 2}, {"마법지팡이", 2}, {"빈책", 1}});
// Six passives: slots tight though weapons are few.
const auto SIX_PASSIVES =
    held({{"채찍", 3}, {"빈책", 1}, {"시금치", 2}, {"날개", 1}, {"돌가면", 1}, {"클로버", 1}, {"왕관", 1}});

struct DecideCase {
    const char* what;
    std::vector<std::optional<std::string>> options;
    std::vector<brakken::items::InventoryItem> inventory;
    std::optional<Resources> resources;
    std::optional<bool> slots_tight;
    std::optional<std::vector<bool>> evo_flags;
    std::string action;
    std::optional<int> index;
    std::string reason;
};

}  // namespace

TEST(Decide, ActionsByTable) {
    const std::optional<std::string> none;
    const std::vector<DecideCase> cases = {
        {"all unrecognised, panel shown: banish the first", {none, none, none}, {}, PANEL, {}, {},
         "banish", 0, "목표와 무관한 무기뿐 - 지우기로 후보에서 영구 제거"},
        {"all unrecognised, no panel: pick the first", {none, none, none}, {}, std::nullopt, {}, {},
         "pick", 0, "인식 실패"},
        {"all unrecognised, empty resources: pick", {none, none}, {}, Resources{}, {}, {}, "pick", 0, "인식 실패"},
        {"below zero, banish used up, skip left", {"검은드릴", none}, {}, Resources{{"skip", 1}, {"banish", 0}}, {}, {},
         "skip", std::nullopt, "쓸만한 선택지 없음 - 건너뛰기"},
        {"below zero: banish goes to the best entry", {none, "은반지"}, {}, PANEL, {}, {},
         "banish", 1, "목표와 무관한 무기뿐 - 지우기로 후보에서 영구 제거"},
        {"slots tight, a new passive (56) at best, skip left", {"시금치", "은반지"}, FULL, PANEL, {}, {},
         "skip", std::nullopt, "슬롯이 빠듯한데 목표와 무관 - 건너뛰기"},
        {"slots tight, a new passive (56) at best, no skip", {"시금치", "은반지"}, FULL, Resources{{"banish", 1}}, {}, {},
         "pick", 0, "신규 범용 패시브(우선순위 60)"},
        {"six passives make slots tight", {"은반지", "붉은심장"}, SIX_PASSIVES, PANEL, {}, {},
         "skip", std::nullopt, "슬롯이 빠듯한데 목표와 무관 - 건너뛰기"},
        {"slots_tight given false wins over the count", {"은반지", "붉은심장"}, SIX_PASSIVES, PANEL, false, {},
         "pick", 1, "신규 범용 패시브(우선순위 45)"},
        {"slots_tight given true with few items", {"날개"}, held({{"채찍", 2}}), PANEL, true, {},
         "skip", std::nullopt, "슬롯이 빠듯한데 목표와 무관 - 건너뛰기"},
        {"slots tight but a held item is worth it", {"뼈"}, FULL, PANEL, {}, {}, "pick", 0,
         "보유 중 레벨업(범용 우선순위 30)"},
        {"consumable picked even when tight", {"검은드릴", "치킨"}, FULL, PANEL, {}, {},
         "pick", 1, "소모품은 슬롯을 안 먹으므로 무조건 획득"},
        {"new weapon with recipe beats an unwanted item", {"은반지", "마늘"}, held({{"채찍", 2}}), PANEL, {}, {},
         "pick", 1, "슬롯 채우는 중이라 우선 - 새 진화 체인 시작 가능 (영혼포식자)"},
        {"equal top scores: the upper box", {"돌가면", "클로버", "붉은심장"}, held({{"채찍", 2}, {"돌가면", 1}, {"클로버", 1}}),
         PANEL, {}, {}, "pick", 0, "보유 중 레벨업(범용 우선순위 30)"},
        {"evo mark raises an unknown icon above a held weapon below 2", {"채찍", none}, FULL, PANEL, {},
         std::vector<bool>{false, true}, "pick", 1,
         "게임이 evo: 표시로 진화 연결을 직접 알려줌(아이콘 인식과 무관하게 우선)"},
        {"the target's missing passive outranks an evo mark", {none, "붉은심장"}, FULL, PANEL, {},
         std::vector<bool>{true, false}, "pick", 1, "영혼포식자 진화에 필요한 보조아이템(최우선)"},
        {"evo mark on a capped passive is ignored", {"빈책", "은반지"}, FULL, Resources{}, {},
         std::vector<bool>{true, false}, "pick", 0, "빈책 이미 레벨1 도달 - 여기까지만, 다른 선택지 양보"},
        {"evo mark on an avoided item is ignored", {"검은드릴"}, {}, PANEL, {}, std::vector<bool>{true},
         "banish", 0, "목표와 무관한 무기뿐 - 지우기로 후보에서 영구 제거"},
        {"evo flags shorter than the options", {"은반지", none}, {}, PANEL, {}, std::vector<bool>{false},
         "banish", 0, "목표와 무관한 무기뿐 - 지우기로 후보에서 영구 제거"},
    };
    for (const DecideCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Decision d = decide(offered(c.options), c.inventory, DB, c.resources, c.slots_tight, std::nullopt, c.evo_flags);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.index, c.index);
        EXPECT_EQ(d.reason, c.reason);
        ASSERT_EQ(d.scored.size(), c.options.size());
        for (std::size_t i = 0; i < d.scored.size(); ++i) {
            EXPECT_EQ(d.scored[i].index, static_cast<int>(i));
            EXPECT_EQ(d.scored[i].name, c.options[i]);
        }
    }
}

TEST(Decide, EvoFloorScoresAndRecordCarriesItsInputs) {
    const auto d = decide(offered({"채찍", std::nullopt, "빈책", "검은드릴"}), FULL, DB, PANEL, std::nullopt, std::nullopt,
                          std::vector<bool>{true, true, true, true});
    EXPECT_DOUBLE_EQ(d.scored[0].score, 950);  // 900 raised
    EXPECT_DOUBLE_EQ(d.scored[1].score, 950);  // -100 raised
    EXPECT_DOUBLE_EQ(d.scored[2].score, 8);    // capped
    EXPECT_DOUBLE_EQ(d.scored[3].score, -50);  // avoided
    EXPECT_EQ(d.scored[2].reason, "빈책 이미 레벨1 도달 - 여기까지만, 다른 선택지 양보");
    EXPECT_EQ(d.action, "pick");
    EXPECT_EQ(d.index, 0);  // tie at 950: the upper box
    ASSERT_TRUE(d.target);
    EXPECT_EQ(d.target->result, "영혼포식자");
    EXPECT_EQ(d.state.weapons.size(), 6u);
    EXPECT_EQ(d.candidates.size(), 4u);
}

TEST(Decide, TargetSkipsUnreachableCandidates) {
    const auto d = decide(offered({"붉은심장"}), FULL, DB, PANEL, std::nullopt, KnownItems{"검은심장", "빈책", "매혹구"});
    ASSERT_TRUE(d.target);
    EXPECT_EQ(d.target->result, "신성한지팡이");  // 7 steps; 영혼포식자 (1 + 50) is unreachable
    EXPECT_TRUE(d.candidates.back().unreachable);
    EXPECT_EQ(d.candidates.back().result, "영혼포식자");
}

TEST(Decide, NoOptionsIsAnError) {
    EXPECT_THROW(decide({}, {}, DB), std::invalid_argument);
}

TEST(Explain, FullAccountWithTarget) {
    const auto d = decide(offered({"붉은심장", std::nullopt, "날개"}), FULL, DB, PANEL);
    EXPECT_EQ(explain(d),
              "보유 무기: 채찍(1), 마늘(8), 뼈(2), 팔찌(2), 성수(2), 마법지팡이(2)\n"
              "보유 패시브: 빈책(1)\n"
              "목표: 영혼포식자  (무기 마늘 8/8, 부족한 보조: 붉은심장, 남은단계 1)\n"
              "   [0] 붉은심장              1000.0  영혼포식자 진화에 필요한 보조아이템(최우선)\n"
              "   [2] 날개                  51.2  신규 범용 패시브(우선순위 12.5)\n"
              "   [1] None              -100.0  인식 실패\n"
              "=> PICK #0 : 영혼포식자 진화에 필요한 보조아이템(최우선)");
}

TEST(Explain, NoTargetListsUnreachableAndSkipHasNoIndex) {
    const auto d = decide(offered({"날개", "날개"}), held({{"채찍", 8}, {"마늘", 3}}), DB, PANEL, true, KnownItems{});
    const std::string text = explain(d);
    EXPECT_NE(text.find("\n목표: 없음 (도달불가 제외: 피눈물, 영혼포식자)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("보유 패시브: \n"), std::string::npos) << text;
    const std::string last = text.substr(text.rfind('\n') + 1);
    EXPECT_EQ(last, "=> SKIP : 슬롯이 빠듯한데 목표와 무관 - 건너뛰기");
}

TEST(Explain, NoTargetAndNothingUnreachable) {
    const auto d = decide(offered({std::nullopt}), {}, DB);
    EXPECT_NE(explain(d).find("\n목표: 없음\n"), std::string::npos);
    EXPECT_NE(explain(d).find("   [0] None              -100.0  인식 실패"), std::string::npos);
}
