// The run start against the game model: simulator pictures, and a game that takes only held
// clicks and keys while its window has the focus.

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "core/event.hpp"
#include "menus/expected_inputs.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/menu_game_model.hpp"
#include "menus/menu_tables.hpp"
#include "menus/start_run.hpp"

using namespace brakken;
using namespace brakken::menus;
using brakken::menu_test::ExpectedInputs;
using brakken::menu_test::MenuGameModel;
using brakken::menu_test::timed_inputs;
using sim::Screen;

namespace {

using Texts = std::vector<std::string>;

struct RunStart : menu_test::MenuFixture {
    // Rebuilt by each start_game call, so a test that loops over cases gets a model without taken
    // or ignored entries from the case before. It is empty until the first call, so start_game has
    // to come before run and before any use of game->.
    std::optional<MenuGameModel> game;
    void start_game(Screen screen) { game.emplace(fake, win.handle, screen); }
    // The time-out is spelled out because the signals come after it in start_run's parameter list.
    // The defaults serve tests that don't depend on which character or stage is picked.
    StartResult run(std::string_view character = "안토니오", std::string_view stage = "화려한 도서관",
             const core::RunSignals& run_signals = {}) {
        return start_run(fake, win, character, stage, log, START_TIMEOUT, run_signals);
    }
    // The model remembers a character by its place on the board, so names are turned into that
    // index; 포 gives 7. The -1 for an unknown name matches no place in the table.
    int index_of(std::string_view name) const {
        for (std::size_t i = 0; i < CHARACTERS.size(); ++i)
            if (CHARACTERS[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

// Where the run start clicks on the game's screens.
constexpr Point START{797, 585};
// One point serves two screens: it confirms and then starts on the character screen, and it starts
// the run on the stage screen.
constexpr Point CONFIRM{1315, 838};
constexpr Point ACQUIRE{1125, 587};
constexpr Point DONE{797, 838};

// What start_run should send from the title screen with the list reset, the picks and the
// confirms, and the waits between the looks.
ExpectedInputs expected_from_title(const platform::Region& region, Point character, Point stage) {
    // Each action has its own wait and is followed by the 0.3 s between looks, so the screen is
    // recognised anew before the next action. The character screen takes three such passes: the
    // pick, the confirm and the start.
    ExpectedInputs x(region);
    x.click(START, 1.2);
    x.wait(0.3);
    // The click points are fixed places in the window, so they fit the names only while the list
    // is at its top. The stage list is reset for the same reason.
    x.list_reset();
    x.click(character, 0.5);
    x.wait(0.3);
    x.click(CONFIRM, 0.9);  // confirms the character
    x.wait(0.3);
    x.click(CONFIRM, 0.9);  // starts, caption changed
    x.wait(0.3);
    x.list_reset();
    x.click(stage, 0.5);
    x.wait(0.3);
    x.click(CONFIRM, 1.2);
    x.wait(0.3);
    x.click(ACQUIRE, 1.5);
    x.wait(0.3);
    x.wait(0.5);  // the first look without a menu
    return x;
}

}  // namespace

TEST_F(RunStart, FromTheTitleToARunningGameForSeveralCharactersAndStages) {
    struct Case {
        const char* character;
        const char* label;
        const char* stage;
        const char* stage_label;
        int stage_index;
    };
    // The characters are the first and last of the board, 0 and 15, and the end and start of
    // neighbouring rows, 7 and 8, so a slip by one column or row would show.
    for (const Case c : {Case{"안토니오", "Antonio", "화려한 도서관", "Grand Library", 0},
                         Case{"포", "Poe", "유제품 공장", "Dairy Factory", 1},  // also the remembered one
                         Case{"콘체타", "Concetta", "갈로의 탑", "Gallo Tower", 2},
                         Case{"클레리씨", "Clerici", "유제품 공장", "Dairy Factory", 1}}) {
        SCOPED_TRACE(c.character);
        fake.events.clear();
        logged.clear();
        start_game(Screen::Title);
        const double t0 = clock.now();

        EXPECT_EQ(run(c.character, c.stage), StartResult::Started);
        // The call and the model go by the Korean names, while the log shows the labels.
        EXPECT_EQ(lines(), (Texts{"  [Menu] Title - Start", "  [Menu] Resetting list scroll to top",
                                  fmt::format("  [Menu] Selecting character - {}", c.label),
                                  "  [Menu] Resetting list scroll to top",
                                  fmt::format("  [Menu] Selecting stage - {}", c.stage_label),
                                  "  [Menu] Arcana - keeping previous pick, claiming reward",
                                  "  [Menu] Game start confirmed"}));
        const ExpectedInputs x = expected_from_title(fake.client_region(win.handle), char_pos(c.character), map_pos(c.stage));
        EXPECT_EQ(timed_inputs(fake, t0), x.events);
        // The last line is logged as the start is confirmed, so its time also covers the waits
        // after the final click, which the list of inputs can't show.
        EXPECT_NEAR(logged.back().t - t0, x.t, 1e-6);

        EXPECT_EQ(game->state.screen, Screen::Running);
        EXPECT_EQ(game->last_character, index_of(c.character));
        EXPECT_EQ(game->last_stage, c.stage_index);
        EXPECT_EQ(game->last_card, 3);  // the remembered card was taken, not chosen
        // A copy without the list movements: those were already checked as inputs above, and what
        // is left is one entry for each step the game took.
        Texts taken = game->taken;
        taken.erase(std::remove_if(taken.begin(), taken.end(), [](const std::string& s) { return s.starts_with("list:"); }),
                    taken.end());
        EXPECT_EQ(taken, (Texts{"title:start", fmt::format("char:pick {}", c.character), "char:confirm", "char:start",
                                fmt::format("stage:pick {}", c.stage), "stage:start", "arcana:acquire"}));
        // front() is evaluated only when the expectation fails, and then the list has an entry.
        EXPECT_TRUE(game->ignored.empty()) << game->ignored.front();
        EXPECT_EQ(fake.grabbers_open, 0);
    }
}

TEST_F(RunStart, TimedTraceOfOneFullStartFromTheTitle) {
    start_game(Screen::Title);
    const platform::Region region = fake.client_region(win.handle);
    EXPECT_EQ(run("크로치", "갈로의 탑"), StartResult::Started);
    std::vector<std::pair<double, std::string>> notes;
    for (const auto& l : logged) notes.emplace_back(l.t, l.text);
    // The printed trace, with inputs and log lines on one time scale, is for reading; the timing
    // is checked by the loop below.
    std::printf("start_run(\"크로치\", \"갈로의 탑\") from the title, window at (%d, %d); log lines after '|':\n%s",
                region.left, region.top, menu_test::timed_trace(fake, region, T0, notes).c_str());
    // Every button press is held 0.15 s after a 0.12 s settle of the cursor.
    for (std::size_t i = 0; i < fake.events.size(); ++i) {
        if (fake.events[i].kind != "mouse_down") continue;
        // The event before is read next, and i - 1 would wrap for a press at index 0.
        ASSERT_GE(i, 1u);
        EXPECT_EQ(fake.events[i - 1].kind, "move");
        EXPECT_NEAR(fake.events[i].t - fake.events[i - 1].t, 0.12, 1e-9);
        EXPECT_NEAR(fake.events[i + 1].t - fake.events[i].t, 0.15, 1e-9);
    }
}

TEST_F(RunStart, LeftoverGameOverAndResultsScreensAreLeftFirst) {
    struct Case {
        Screen start;
        Texts first_lines;
        Texts first_taken;
    };
    // A game over leads on to the results, so its case goes through both screens and its lists end
    // with the whole of the other case's.
    for (const Case& c : {Case{Screen::GameOver,
                               {"  [Menu] Previous GAME OVER screen still showing - pressing Space to exit",
                                "  [Menu] Previous results screen still showing - Done", "  [Menu] Title - Start"},
                               {"gameover:exit", "results:done", "title:start"}},
                          Case{Screen::Results,
                               {"  [Menu] Previous results screen still showing - Done", "  [Menu] Title - Start"},
                               {"results:done", "title:start"}}}) {
        logged.clear();
        fake.events.clear();
        start_game(c.start);
        fake.foreground_window = 0;  // the launcher has the focus: the first action takes it
        const double t0 = clock.now();
        EXPECT_EQ(run("젠나로", "유제품 공장"), StartResult::Started);
        const Texts got = lines();
        // Only the beginning is compared, because from the title on the steps are those of a
        // normal start.
        EXPECT_TRUE(std::equal(c.first_lines.begin(), c.first_lines.end(), got.begin())) << got.front();
        EXPECT_EQ(got.back(), "  [Menu] Game start confirmed");
        EXPECT_TRUE(std::equal(c.first_taken.begin(), c.first_taken.end(), game->taken.begin()));
        EXPECT_EQ(game->state.screen, Screen::Running);
        EXPECT_EQ(game->last_character, index_of("젠나로"));

        ExpectedInputs x(fake.client_region(win.handle));
        x.wait(0.2);  // one focus try
        if (c.start == Screen::GameOver) {
            x.key("space");
            x.wait(0.5 + 0.3);
        }
        x.click(DONE, 1.0);
        const Texts sent = timed_inputs(fake, t0);
        // The iterator arithmetic below needs at least as many inputs as expected, so a shorter
        // list ends the test here.
        ASSERT_GE(sent.size(), x.events.size());
        EXPECT_EQ(Texts(sent.begin(), sent.begin() + static_cast<long>(x.events.size())), x.events);
    }
}

// Neither picture is a menu that start_run acts on, so both go the same way: a look without a
// menu, 0.5 s of waiting, and a second look that confirms the start. Hence two frames and half a
// second.
TEST_F(RunStart, ARunningGameOrAStageCompletedScreenIsTakenAsStartedWithoutInput) {
    for (const Screen screen : {Screen::Running, Screen::StageCleared}) {
        SCOPED_TRACE(sim::screen_name(screen));
        logged.clear();
        start_game(screen);
        const double t0 = clock.now();
        const int frames_before = game->frames_served;
        EXPECT_EQ(run(), StartResult::Started);
        EXPECT_EQ(game->frames_served - frames_before, 2);
        EXPECT_NEAR(clock.now() - t0, 0.5, 1e-9);
        EXPECT_EQ(lines(), (Texts{"  [Menu] Game start confirmed"}));
        EXPECT_TRUE(fake.events.empty());
    }
}

TEST_F(RunStart, ATransitionFrameBetweenMenusDoesNotEndTheCall) {
    start_game(Screen::Title);
    // After the click that opens the stage screen the next look comes 0.9 + 0.3 = 1.2 s after the
    // release and is black, which counts as a first look without a menu. The one 0.5 s later, at
    // 1.7 s, is past the 1.6 s and shows the menu, so the start must not be confirmed.
    game->transition = 1.6;  // black for one look after every change of screen, never for two
    EXPECT_EQ(run("이멜다", "갈로의 탑"), StartResult::Started);
    EXPECT_EQ(game->state.screen, Screen::Running);
    EXPECT_EQ(game->last_character, index_of("이멜다"));
    EXPECT_EQ(game->last_stage, 2);
    EXPECT_TRUE(game->ignored.empty());
}

TEST_F(RunStart, AClickTheGameTakesOnlyAsAHighlightIsMadeAgainOnTheNextLook) {
    start_game(Screen::Title);
    game->stage_needs_second_press = true;
    EXPECT_EQ(run("아르카", "화려한 도서관"), StartResult::Started);
    const auto& taken = game->taken;
    const auto lit = std::find(taken.begin(), taken.end(), "stage:highlight");
    ASSERT_NE(lit, taken.end());
    // After the highlight the stage screen still shows, so the next look acts on it again. The
    // very next entry being the start means that the list wasn't reset and the stage wasn't picked
    // a second time.
    EXPECT_EQ(*(lit + 1), "stage:start");
    EXPECT_EQ(game->state.screen, Screen::Running);
}

TEST_F(RunStart, ClicksFollowAWindowMovedDuringTheCall) {
    start_game(Screen::Title);
    // Dragged to the primary monitor as soon as the character screen opens.
    clock.on_sleep = [&](double) {
        if (game->state.screen == Screen::CharacterSelect) fake.regions[win.handle] = platform::Region{200, 120, 1600, 900};
    };
    EXPECT_EQ(run("푸날라", "유제품 공장"), StartResult::Started);
    EXPECT_EQ(game->last_character, index_of("푸날라"));
    // Searched from the back, so this is the cursor's final target: 200 + 1125 = 1325 and 120 +
    // 587 = 707 on the desktop.
    const auto& last_move = *std::find_if(fake.events.rbegin(), fake.events.rend(),
                                          [](const auto& e) { return e.kind == "move"; });
    EXPECT_EQ(last_move.x, 200 + 1125);  // the acquire button
    EXPECT_EQ(last_move.y, 120 + 587);
}

TEST_F(RunStart, AScreenThatStaysAMenuTimesOut) {
    start_game(Screen::Title);
    fake.foreground_window = 0;
    fake.foreground_allowed = false;  // another window keeps the focus: every click is lost
    // Called directly and not through run(), which passes START_TIMEOUT itself and so wouldn't
    // reach the default argument.
    EXPECT_EQ(start_run(fake, win, "안토니오", "화려한 도서관", log), StartResult::TimedOut);  // the default time-out
    EXPECT_EQ(logged.back().text, "  [Abort] Game did not start in time.");
    EXPECT_GE(logged.back().t - T0, 120.0);
    // The deadline is looked at once in a pass, so the abort can come late by the length of the
    // pass in progress.
    EXPECT_LT(logged.back().t - T0, 120.0 + 3.0);  // within the pass that crossed it
    EXPECT_EQ(game->state.screen, Screen::Title);
    ASSERT_FALSE(game->ignored.empty());
    EXPECT_EQ(game->ignored.front(), "click without focus at (797, 585)");
    EXPECT_EQ(fake.grabbers_open, 0);
}

// A deadline fixed at the start would leave only 10 s after the short pause, which runs from 100
// to 110 s, and would be long past after the pause of a day. Both must leave the full 120 s, so
// the deadline has to move along during the pause.
TEST_F(RunStart, APauseOfAnyLengthNeverTimesOutAndLeavesAFullTimeoutAfterIt) {
    for (const double pause_length : {10.0, 86400.0}) {
        SCOPED_TRACE(pause_length);
        logged.clear();
        start_game(Screen::Title);
        game->frozen = true;  // the title stays whatever is pressed
        core::Event stop, pause;  // the stop is never set
        const double t0 = clock.now();
        clock.on_sleep = [&](double t) {
            // The pause holds from 100 s up to 100 + pause_length; setting the event again on the
            // sleeps in between changes nothing.
            if (t - t0 >= 100 && t - t0 < 100 + pause_length) pause.set();
            if (t - t0 >= 100 + pause_length) pause.clear();
        };
        EXPECT_EQ(run("안토니오", "화려한 도서관", {stop, pause}), StartResult::TimedOut);
        // The hook holds references to this pass's events and times, which go away at the end of
        // the loop body while the clock lives on in the fixture.
        clock.on_sleep = nullptr;
        const Texts got = lines();
        // The day's pause is waited out in ticks of 0.2 s, 432000 of them, yet the line may appear
        // only once.
        ASSERT_EQ(std::count(got.begin(), got.end(), "  [Paused] Waiting"), 1);
        const auto resumed = std::find_if(logged.begin(), logged.end(),
                                          [](const auto& l) { return l.text == "  [Resumed] Continuing"; });
        ASSERT_NE(resumed, logged.end());
        // The end of the pause is noticed at the next tick, so it may be logged up to 0.2 s late.
        EXPECT_NEAR(resumed->t - t0, 100 + pause_length, 0.25);
        EXPECT_EQ(logged.back().text, "  [Abort] Game did not start in time.");
        // The deadline was last moved on the final pause tick, 0.2 s before the pause ended.
        EXPECT_GE(logged.back().t - resumed->t, 120.0 - 0.2);
        EXPECT_LT(logged.back().t - resumed->t, 120.0 + 3.0);
    }
}

TEST_F(RunStart, AStopDuringTheMenusIsSeenAtTheNextPass) {
    start_game(Screen::Title);
    core::Event stop, pause;
    clock.on_sleep = [&](double) {
        // The stop is set during a sleep once the stage screen is open, so it arrives in the
        // middle of a pass and not between two.
        if (game->state.screen == Screen::StageSelect) stop.set();
    };
    EXPECT_EQ(run("안토니오", "화려한 도서관", {stop, pause}), StartResult::Stopped);
    EXPECT_EQ(logged.back().text, "  [Stop] Stopping at user's request");
    // The confirm that opened the stage screen was finished; nothing was sent after it.
    EXPECT_EQ(game->taken.back(), "char:start");
    // Ending on the release shows that the click in progress was completed and the button isn't
    // left held.
    EXPECT_EQ(fake.events.back().kind, "mouse_up");
}
