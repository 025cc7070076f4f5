// The console entry's restart against the game model: from the final game-over screen through
// the results and the remembered selections to a new run.

#include "agent/console_entry.hpp"
#include "menus/expected_inputs.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/menu_game_model.hpp"
#include "menus/menu_nav.hpp"
#include "support/capture_stdout.hpp"

using namespace brakken;
using brakken::menu_test::ExpectedInputs;
using brakken::menu_test::MenuGameModel;
using brakken::menu_test::timed_inputs;
using sim::Screen;

namespace {

using Texts = std::vector<std::string>;

// agent::restart prints its lines to standard output, so they are captured here and not read from
// the fixture's log. It also raises the counter it is given; GoogleTest builds a new fixture for
// each test, so the count starts at 0 unless a test sets it.
struct Restart : menu_test::MenuFixture {
    test_support::CaptureStdout out;
    int restarts = 0;
};

// The lines both full restarts begin with. The first is empty because a blank line is printed
// ahead of the heading, and #1 fits only a counter that was 0 before the call.
const Texts HEAD{"", "[재시작 #1] 부활 소진 확인 - 나가기/결과화면 처리 후 새 판 시작", "  [재시작] 메인메뉴 - 시작(Space)",
                 "  [재시작] 캐릭터선택 - 확인(클릭)", "  [재시작] 스테이지선택 - 시작(클릭 시도)"};

Texts joined(Texts a, const Texts& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Where the restart clicks on the game's screens.
constexpr recognition::Point CONFIRM{1313, 838};
constexpr recognition::Point CARD_IV{848, 320};
constexpr recognition::Point ACQUIRE{1122, 587};

// Space, Space, Space, confirm, start, [Enter], card IV, acquire.
ExpectedInputs expected_restart(const platform::Region& region, bool enter) {
    ExpectedInputs x(region);
    x.key("space");
    x.wait(1.2);
    x.key("space");
    x.wait(1.5);
    x.key("space");
    x.wait(1.0);
    x.click(CONFIRM, 1.0);
    x.click(CONFIRM, 1.0);
    // Enter is expected only when the stage screen still shows after the start click; its 1.2 s
    // wait moves the two arcana clicks back by as much.
    if (enter) {
        x.key("enter");
        x.wait(1.2);
    }
    x.click(CARD_IV, 0.3);
    x.click(ACQUIRE, 1.2);
    return x;
}

}  // namespace

TEST_F(Restart, ClickOnTheStageScreenStartsAtOnceSoNoEnterIsPressed) {
    MenuGameModel game(fake, win.handle, Screen::GameOver);
    // The restart only confirms what the game remembers. Setting 10 and 2 here and finding them
    // again at the end shows that nothing else was picked on the way.
    game.last_character = 10;
    game.last_stage = 2;
    const platform::Region region = fake.client_region(win.handle);
    EXPECT_EQ(agent::restart(fake, region, restarts), menus::RestartResult::InGame);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(out.lines(), joined(HEAD, {"  [재시작] 아르카나선택 - IV(각성) 시도 후 획득하기", "  [재시작] 게임 진입 확인됨"}));
    const ExpectedInputs x = expected_restart(region, false);
    EXPECT_EQ(timed_inputs(fake, T0), x.events);
    // The two Spaces' 2.7 s, then the start sequence's waits with its cursor settles and holds.
    EXPECT_NEAR(clock.now() - T0, 2.7 + 5.58, 1e-6);
    EXPECT_EQ(game.taken, (Texts{"gameover:exit", "results:done", "title:start", "char:start", "stage:start",
                                 "arcana:card IV", "arcana:acquire"}));
    EXPECT_EQ(game.state.screen, Screen::Running);
    EXPECT_EQ(game.last_character, 10);
    EXPECT_EQ(game.last_stage, 2);
    EXPECT_EQ(game.last_card, 3);
    EXPECT_EQ(fake.grabbers_open, 0);
}

TEST_F(Restart, AStartButtonThatOnlyLightsUpIsPressedAgainWithEnter) {
    MenuGameModel game(fake, win.handle, Screen::GameOver);
    game.stage_needs_second_press = true;
    const platform::Region region = fake.client_region(win.handle);
    EXPECT_EQ(agent::restart(fake, region, restarts), menus::RestartResult::InGame);
    EXPECT_EQ(out.lines(), joined(HEAD, {"  [재시작] 넘어가지 않음 - Enter로 재시도",
                                         "  [재시작] 아르카나선택 - IV(각성) 시도 후 획득하기", "  [재시작] 게임 진입 확인됨"}));
    const ExpectedInputs x = expected_restart(region, true);
    EXPECT_EQ(timed_inputs(fake, T0), x.events);
    // The 5.58 s are the waits from the third Space on, 1.0 + 1.0 + 1.0 + 0.3 + 1.2 = 4.5, plus
    // four clicks of 0.12 s settle and 0.15 s hold, 4 x 0.27 = 1.08. The last 1.2 s follow Enter.
    EXPECT_NEAR(clock.now() - T0, 2.7 + 5.58 + 1.2, 1e-6);
    EXPECT_EQ(game.taken, (Texts{"gameover:exit", "results:done", "title:start", "char:start", "stage:highlight",
                                 "stage:start", "arcana:card IV", "arcana:acquire"}));
    EXPECT_EQ(game.state.screen, Screen::Running);
}

TEST_F(Restart, APopUpAfterTheSequenceReportsAGameStillInAMenuAndCountsTheRestart) {
    MenuGameModel game(fake, win.handle, Screen::GameOver);
    game.after_acquire = Screen::LevelUp;
    // Starting from 4 shows that the counter goes up, and that the heading prints the new number,
    // even when the restart isn't confirmed.
    restarts = 4;
    EXPECT_EQ(agent::restart(fake, fake.client_region(win.handle), restarts), menus::RestartResult::StillInMenu);
    EXPECT_EQ(restarts, 5);
    const Texts got = out.lines();
    // Both got[1] and got[got.size() - 2] need two lines; with fewer, the unsigned subtraction
    // could wrap.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1], "[재시작 #5] 부활 소진 확인 - 나가기/결과화면 처리 후 새 판 시작");
    EXPECT_EQ(got[got.size() - 2], "  [재시작] 아직 메뉴에 있는 것으로 보임(확인 필요)");
    EXPECT_EQ(got.back(), "  [중단] 재시작 확인 실패 - 화면 상태를 직접 확인해 주세요");
}
