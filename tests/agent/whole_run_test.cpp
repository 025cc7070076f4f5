// Whole runs against a game that answers the agent's input: pop-ups, chests, arcana, revives,
// pause-screen reads and the ways a run ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "agent/agent.hpp"
#include "agent/scripted_game_fixture.hpp"
#include "core/clock.hpp"
#include "core/paths.hpp"
#include "platform/fake/fake_platform.hpp"
#include "support/capture_stdout.hpp"
#include "support/process_id.hpp"

using namespace brakken;
using platform::Region;
using agent::Agent;
using agent::RunEnd;
using test_support::ScriptedGame;

namespace {

struct WholeRunTest : test_support::ScriptedGameTest {
    // The lines with a tag of the screen states, the pop-ups and the inventory.
    // From the `from`-th line of standard output on.
    std::vector<std::string> tagged(std::size_t from = 0) const {
        static const std::regex tag(
            R"(^  \[(메뉴|클리어|부활#\d+|재확인|종료|보유|레벨업#\d+|즉시확인|상자개봉#\d+|아르카나(#\d+)?|경고)\])");
        std::vector<std::string> found;
        const auto lines = output.lines();
        for (std::size_t i = from; i < lines.size(); ++i)
            if (std::regex_search(lines[i], tag)) found.push_back(lines[i]);
        return found;
    }
    std::vector<std::string> inputs_while(const std::function<bool(const platform::fake::InputEvent&)>& keep) const {
        std::vector<std::string> found;
        for (const auto& e : fake.events)
            if (keep(e)) found.push_back(platform::fake::describe(e));
        return found;
    }
    std::vector<std::string> lines_starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : output.lines())
            if (line.starts_with(prefix)) found.push_back(line);
        return found;
    }
    // One line per entry: a failed comparison shows a readable diff of whole runs.
    static std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        return text;
    }
    static bool is_arrow(const std::string& key) {
        return key == "up" || key == "down" || key == "left" || key == "right";
    }
};

}  // namespace

TEST_F(WholeRunTest, OneRunMeetsEveryScreen) {
    // A book lies up-left, far outside the screen: only the pause map shows it.
    game->state.world.items.push_back({game->state.world.camera + cv::Point2d(-700, -900), "빈책"});
    game->at(2.0, ScriptedGame::levelup({{.item = "채찍", .is_new = false, .level = 5},
                                         {.item = "날개", .is_new = false, .level = 2},
                                         {.item = "빈책", .evo = true, .is_new = false, .level = 3}}));
    game->at(4.0, ScriptedGame::levelup({{.item = "도끼", .is_new = true, .level = 1}}, false));
    game->at(6.5, [](sim::State& s) {
        s.screen = sim::Screen::Treasure;
        s.treasure = {.opened = false, .items = {"채찍"}, .coins = 20};
    });
    game->card_weapons = {{{"단검", "마늘"}, {"채찍", "성경", "도끼"}, {"마늘"}, {"채찍"}}};
    game->at(8.5, [](sim::State& s) {
        s.screen = sim::Screen::InRunArcana;
        s.arcana.selected.reset();
        s.arcana.affected.clear();
    });
    game->at(10.5, [](sim::State& s) {
        s.screen = sim::Screen::Revive;
        s.hud.hp = 0.0;
    });
    game->at(21.0, [](sim::State& s) { s.screen = sim::Screen::GameOver; });

    Agent agent(fake, win);
    agent.run();

    EXPECT_EQ(agent.tally.ended_reason, RunEnd::Menu);
    EXPECT_EQ(game->looks(), 5);  // the final game-over screen confirmed on its fifth capture
    EXPECT_EQ(joined(game->taken),
              joined({"pause:open", "pause:close",                      // the run's first read
                                        "levelup:pick 0 채찍 at (799, 285)",              // the centre of box 0
                                        "levelup:pick 0 도끼 at (799, 285)",              // a new weapon:
                                        "pause:open", "pause:close",                      // read at once
                                        "treasure:open", "treasure:close",
                                        "arcana:card 1", "arcana:card 2", "arcana:card 3", "arcana:card 4",
                                        "arcana:card 2", "arcana:acquire 2",
                                        "revive:take",
                                        "pause:open", "pause:close",   // due 5 s after the last began
                                        "pause:open", "pause:close"}));
    EXPECT_EQ(joined(tagged()), joined({
                            "  [보유] 5개: 채찍(4), 마법지팡이(2), 성경(1), 빈책(2), 날개(1)",
                            "  [레벨업#1] ['채찍', '날개', '빈책'] -> 채찍 (목표 무기 만렙까지 밀기 (피눈물)) / 목표=피눈물",
                            "  [레벨업#2] ['도끼'] -> 도끼 (슬롯 채우는 중이라 우선 - 새 진화 체인 시작 가능 (죽음의나선)) / 목표=피눈물",
                            "  [즉시확인] 신규 무기(도끼) - 다음 판단 전에 바로 일시정지해서 상태 갱신",
                            "  [보유] 6개: 채찍(5), 마법지팡이(2), 성경(1), 도끼(1), 빈책(2), 날개(1)",
                            "  [상자개봉#1] 열기 -> 연출넘기기 -> 완료",
                            "  [아르카나#1] 보유무기 적중수 [0, 3, 0, 1] -> 2번 카드 선택",
                            "  [부활#1] 게임오버 감지 - Space로 이어서 진행",
                            "  [보유] 6개: 채찍(6), 마법지팡이(2), 성경(1), 도끼(1), 빈책(2), 날개(1)",  // the chest's whip
                            "  [보유] 6개: 채찍(6), 마법지팡이(2), 성경(1), 도끼(1), 빈책(2), 날개(1)",
                            "  [메뉴] 게임오버(나가기) 화면 감지 - 주행을 멈추고 대기합니다"}));
    // The refreshes set the map target: zoomed once, the book found and kept by name.
    const auto map_lines = lines_starting("  [지도]");
    ASSERT_EQ(map_lines.size(), 2u) << joined(map_lines);
    EXPECT_EQ(map_lines[0], "  [지도] 최고 배율로 확대");
    EXPECT_TRUE(std::regex_match(map_lines[1], std::regex(R"(^  \[지도\] 빈책 발견\(점수 \d+\) - 방향 upleft, 거리 \d+px, 매칭 0\.\d\d$)")))
        << map_lines[1];
    ASSERT_TRUE(agent.targets.map_item().has_value());
    EXPECT_LT(agent.targets.map_item()->x, 0);
    EXPECT_LT(agent.targets.map_item()->y, 0);
    EXPECT_TRUE(agent.targets.map_item_info().starts_with("빈책 거리")) << agent.targets.map_item_info();
    EXPECT_EQ(agent.inventory.picks, (std::vector<std::optional<std::string>>{"채찍", "도끼"}));
    // The game's reaction is waited for after each answer.
    EXPECT_EQ(game->waits_after("levelup:pick"), (std::vector<double>{0.35, 0.35}));
    EXPECT_EQ(game->waits_after("arcana:card"), (std::vector<double>{0.35, 0.35, 0.35, 0.35, 0.35}));
    EXPECT_EQ(game->waits_after("arcana:acquire"), std::vector<double>{0.9});
    EXPECT_EQ(game->waits_after("revive:take"), std::vector<double>{1.0});
    EXPECT_EQ(agent.tally.popups, 2);
    EXPECT_EQ(agent.tally.chests_opened, 1);
    EXPECT_EQ(agent.tally.arcanas, 1);
    EXPECT_EQ(agent.tally.deaths, 1);
    EXPECT_GT(agent.tally.ticks, 40);
    EXPECT_TRUE(game->violations.empty()) << ::testing::PrintToString(game->violations);
    EXPECT_TRUE(fake.keys_down.empty());
    // The screens came up while the agent held arrow keys: the checks above were not idle.
    EXPECT_GE(game->shown_over_held_arrows, 2);
}

TEST_F(WholeRunTest, EachWayARunEndsHasItsReason) {
    struct Case {
        std::string name;
        std::function<void(ScriptedGame&, core::Event&)> script;
        std::optional<double> duration;
        std::optional<agent::RunEnd> reason;
        std::string line;  // the run's own closing line
        std::vector<std::string> answers = {};  // what the game took during the run
    };
    const std::vector<Case> cases = {
        {"duration", [](ScriptedGame&, core::Event&) {}, 4.0, std::nullopt, ""},
        {"stop",
         [](ScriptedGame& g, core::Event& stop) {
             g.after_sleep = [&g, &stop](double) {
                 if (g.grabs > 20) stop.set();
             };
         },
         std::nullopt, RunEnd::Stopped, "  [중지] 사용자 요청으로 중단합니다"},
        {"menu", [](ScriptedGame& g, core::Event&) { g.at(2.0, [](sim::State& s) { s.screen = sim::Screen::Title; }); },
         std::nullopt, RunEnd::Menu, "  [메뉴] 메뉴 화면 감지 - 주행을 멈추고 대기합니다"},
        {"cleared",
         [](ScriptedGame& g, core::Event&) { g.at(2.0, [](sim::State& s) { s.screen = sim::Screen::StageCleared; }); },
         std::nullopt, RunEnd::Cleared, "  [클리어] 스테이지 완료 - Space로 나가기", {"pause:open", "pause:close", "cleared:exit"}},
        {"frozen", [](ScriptedGame& g, core::Event&) { g.frozen = true; }, std::nullopt, RunEnd::NoReviveOrMenu,
         "  [종료] 화면이 멈춰 있음(부활 소진 후 게임오버 또는 메인메뉴로 판단) - 억지로 진행하지 않고 종료합니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.reset();
        fake.events.clear();
        game.emplace(fake, clock, Region{40, 60, 1600, 900});
        core::Event stop, pause;
        c.script(*game, stop);
        const std::size_t before = output.lines().size();
        Agent agent(fake, win, c.duration, {stop, pause});
        agent.run();
        EXPECT_EQ(agent.tally.ended_reason, c.reason);
        const auto lines = output.lines();
        if (!c.line.empty()) {
            EXPECT_NE(std::find(lines.begin() + static_cast<long>(before), lines.end(), c.line), lines.end());
        }
        if (!c.answers.empty()) {
            EXPECT_EQ(game->taken, c.answers);
        }
        if (c.name == "cleared") {
            EXPECT_EQ(game->waits_after("cleared:exit"), std::vector<double>{1.0});
        }
        EXPECT_TRUE(game->violations.empty()) << ::testing::PrintToString(game->violations);
        EXPECT_TRUE(fake.keys_down.empty());
    }
}

// Pop-ups that resolve to every box, to a skip (which takes the top option) and to a banish
// (which takes the option it names). The picks between two reads move the belief: by the third
// offer the whip is at its maximum, and the wings win.
TEST_F(WholeRunTest, EveryBoxASkipAndABanishAreClickedLoggedAndNoted) {
    game->state.weapons = {{"채찍", 6}, {"마법지팡이", 2}, {"성경", 2}, {"단검", 2}, {"마늘", 2}, {"도끼", 2}};  // slots full
    using Option = sim::LevelUpOption;
    game->at(0.1, ScriptedGame::levelup({Option{.item = "날개", .is_new = false, .level = 2},
                                         Option{.item = "채찍", .is_new = false, .level = 7}}));
    game->at(0.2, ScriptedGame::levelup({Option{.item = "빈책", .is_new = false, .level = 3},
                                         Option{.item = "날개", .is_new = false, .level = 2},
                                         Option{.item = "채찍", .is_new = false, .level = 8}}));
    game->at(0.3, ScriptedGame::levelup({Option{.item = "빈책", .is_new = false, .level = 3},
                                         Option{.item = "돌가면", .is_new = true, .level = 1},
                                         Option{.item = "채찍", .is_new = false, .level = 8},
                                         Option{.item = "날개", .is_new = false, .level = 2}}));
    game->at(0.4, ScriptedGame::levelup({Option{.item = "빈책", .is_new = false, .level = 3},
                                         Option{.item = "돌가면", .is_new = true, .level = 1}}));
    game->at(0.5, ScriptedGame::levelup({Option{.item = "검은드릴", .is_new = true, .level = 1},
                                         Option{.item = "미치광이의두개골", .is_new = true, .level = 1}}));
    game->at(0.6, [](sim::State& s) { s.screen = sim::Screen::Title; });

    Agent agent(fake, win);
    agent.run();

    EXPECT_EQ(joined(game->taken), joined({"pause:open", "pause:close",
                                           "levelup:pick 1 채찍 at (799, 416)",
                                           "levelup:pick 2 채찍 at (799, 547)",
                                           "levelup:pick 3 날개 at (799, 677)",
                                           "levelup:pick 0 빈책 at (799, 285)",
                                           "levelup:pick 1 미치광이의두개골 at (799, 416)"}));
    EXPECT_EQ(joined(tagged()), joined({
        "  [보유] 8개: 채찍(6), 마법지팡이(2), 성경(2), 단검(2), 마늘(2), 도끼(2), 빈책(2), 날개(1)",
        "  [레벨업#1] ['날개', '채찍'] -> 채찍 (목표 무기 만렙까지 밀기 (피눈물)) / 목표=피눈물",
        "  [레벨업#2] ['빈책', '날개', '채찍'] -> 채찍 (목표 무기 만렙까지 밀기 (피눈물)) / 목표=피눈물",
        "  [레벨업#3] ['빈책', '돌가면', '채찍', '날개'] -> 날개 (보유 중 레벨업(범용 우선순위 30)) / 목표=피눈물",
        "  [레벨업#4] ['빈책', '돌가면'] -> 빈책 (원래 판단: skip - 슬롯이 빠듯한데 목표와 무관 - 건너뛰기) / 목표=피눈물",
        "  [레벨업#5] ['검은드릴', '미치광이의두개골'] -> 미치광이의두개골 (원래 판단: banish - 목표와 무관한 무기뿐 - "
        "지우기로 후보에서 영구 제거) / 목표=피눈물",
        "  [메뉴] 메뉴 화면 감지 - 주행을 멈추고 대기합니다"}));
    EXPECT_EQ(agent.inventory.picks, (std::vector<std::optional<std::string>>{"채찍", "채찍", "날개", "빈책", "미치광이의두개골"}));
    EXPECT_EQ(game->waits_after("levelup:pick"), (std::vector<double>{0.35, 0.35, 0.35, 0.35, 0.35}));
    EXPECT_TRUE(game->violations.empty()) << ::testing::PrintToString(game->violations);
}

TEST_F(WholeRunTest, StillPictureEndsTheRunUnlessTheSecondLookFindsARevive) {
    game->frozen = true;
    Agent stuck(fake, win);
    stuck.run();
    EXPECT_EQ(stuck.tally.ended_reason, RunEnd::NoReviveOrMenu);
    // The first read of the pause screen takes three captures; then 32 still frames (the first
    // only stored) and the second look.
    EXPECT_EQ(game->grabs, 3 + 32 + 1);
    EXPECT_EQ(tagged().back(),
              "  [종료] 화면이 멈춰 있음(부활 소진 후 게임오버 또는 메인메뉴로 판단) - 억지로 진행하지 않고 종료합니다");

    // The same hang, but by the second look the game shows its revive screen.
    game.reset();
    game.emplace(fake, clock, Region{40, 60, 1600, 900});
    game->frozen = true;
    core::Event stop, pause;
    int revive_grab = 0;
    game->after_sleep = [&](double dt) {
        if (game->frozen && dt == 1.0) {
            game->frozen = false;
            game->state.hud.hp = 0.0;
            game->change(sim::Screen::Revive);
        }
        if (!game->taken.empty() && game->grabs > revive_grab + 10) stop.set();  // a few ticks after the revive
        if (game->taken.empty()) revive_grab = game->grabs;
    };
    const std::size_t before = output.lines().size();
    Agent revived(fake, win, std::nullopt, {stop, pause});
    revived.run();
    EXPECT_EQ(revived.tally.ended_reason, RunEnd::Stopped);
    EXPECT_EQ(revived.tally.deaths, 1);
    EXPECT_EQ(tagged(before), (std::vector<std::string>{"  [보유] 일시정지 화면을 읽지 못함",
                                               "  [재확인] 처리 가능한 화면으로 다시 판명됨 - 계속 진행",
                                               "  [부활#1] 게임오버 감지 - Space로 이어서 진행",
                                               // the game runs again: the read that fell due meanwhile
                                               "  [보유] 5개: 채찍(4), 마법지팡이(2), 성경(1), 빈책(2), 날개(1)"}));
    EXPECT_TRUE(game->violations.empty()) << ::testing::PrintToString(game->violations);
}

TEST_F(WholeRunTest, PopUpThatNoTemplateNamesStillGetsAClickAndACheck) {
    // The data folder as it is, but with an empty icon pack.
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("brakken_noicons_" + std::to_string(test_support::process_id()));
    fs::remove_all(dir);
    fs::copy(core::data_dir(), dir, fs::copy_options::recursive);
    fs::remove_all(dir / "templates" / "icons");
    fs::create_directories(dir / "templates" / "icons");
    core::set_data_dir_override(dir);

    game->at(1.5, ScriptedGame::levelup({{.item = "단검", .is_new = true, .level = 1},
                                         {.item = "채찍", .is_new = false, .level = 5},
                                         {.item = "빈책", .is_new = false, .level = 3}}));
    game->at(8.0, [](sim::State& s) { s.screen = sim::Screen::Title; });
    Agent agent(fake, win);
    EXPECT_NO_THROW(agent.run());
    core::set_data_dir_override({});
    fs::remove_all(dir);

    const auto lines = tagged();
    const auto popup = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.starts_with("  [레벨업#1]"); });
    ASSERT_NE(popup, lines.end()) << ::testing::PrintToString(lines);
    // Three unknown options with the button panel: the decision would banish the first; the
    // agent takes it instead.
    EXPECT_EQ(*popup, "  [레벨업#1] ['?', '?', '?'] -> None (원래 판단: banish - 목표와 무관한 무기뿐 - 지우기로 후보에서 "
                      "영구 제거) / 목표=피눈물");
    ASSERT_LT(popup + 2, lines.end());
    EXPECT_EQ(*(popup + 1), "  [즉시확인] 미인식 픽업 - 다음 판단 전에 바로 일시정지해서 상태 갱신");
    EXPECT_TRUE((popup + 2)->starts_with("  [보유] 6개: ")) << *(popup + 2);
    EXPECT_EQ(game->taken[2], "levelup:pick 0 단검 at (799, 285)");  // the top option
    EXPECT_EQ(agent.inventory.picks, std::vector<std::optional<std::string>>{std::nullopt});
    EXPECT_EQ(agent.tally.ended_reason, RunEnd::Menu);
    EXPECT_TRUE(game->violations.empty()) << ::testing::PrintToString(game->violations);
}

TEST_F(WholeRunTest, GameOverOnFourTicksIsNotYetTheEnd) {
    game->at(2.0, [](sim::State& s) { s.screen = sim::Screen::GameOver; });
    core::Event stop, pause;
    game->after_sleep = [&](double) {
        if (game->state.screen == sim::Screen::GameOver && game->looks() == 4) game->change(sim::Screen::Running);
        if (game->grabs > 45) stop.set();
    };
    Agent agent(fake, win, std::nullopt, {stop, pause});
    agent.run();
    EXPECT_EQ(agent.tally.ended_reason, RunEnd::Stopped);
    EXPECT_EQ(agent.screen.game_over_streak(), 0);
    for (const auto& line : tagged()) EXPECT_FALSE(line.starts_with("  [메뉴]")) << line;
    EXPECT_GT(agent.tally.ticks, 25);  // the movement went on after the four captures
    EXPECT_TRUE(game->violations.empty()) << ::testing::PrintToString(game->violations);
}

TEST_F(WholeRunTest, RefreshWaitsForAHumanAtTheKeysOnlyWithTheSwitchOn) {
    for (const bool override_on : {false, true}) {
        SCOPED_TRACE(override_on);
        game.reset();
        game.emplace(fake, clock, Region{40, 60, 1600, 900});
        fake.human_keys = {"left"};  // a person holds an arrow key the whole run
        agent::AgentSwitches switches;
        switches.enable_manual_override = override_on;
        Agent agent(fake, win, 12.0, {}, switches);
        agent.run();
        const auto reads = std::count(game->taken.begin(), game->taken.end(), "pause:open");
        EXPECT_EQ(reads, override_on ? 1 : 3);  // the first read happens before any tick
    }
    fake.human_keys.clear();

    // The agent's own held keys show in the keyboard state too, but are no human's: refreshes
    // still come while it steers.
    game.reset();
    game.emplace(fake, clock, Region{40, 60, 1600, 900});
    agent::AgentSwitches switches;
    switches.enable_manual_override = true;
    Agent agent(fake, win, 12.0, {}, switches);
    agent.run();
    EXPECT_EQ(std::count(game->taken.begin(), game->taken.end(), "pause:open"), 3);
    EXPECT_GT(agent.tally.ticks, 40);
}
