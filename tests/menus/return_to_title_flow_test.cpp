// The return to the title against the game model.

#include <algorithm>

#include "core/event.hpp"
#include "menus/expected_inputs.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/menu_game_model.hpp"
#include "menus/menu_tables.hpp"
#include "menus/return_to_title.hpp"

using namespace brakken;
using namespace brakken::menus;
using brakken::menu_test::ExpectedInputs;
using brakken::menu_test::MenuGameModel;
using brakken::menu_test::timed_inputs;
using sim::Screen;

namespace {

using Texts = std::vector<std::string>;

struct ReturnToTitle : menu_test::MenuFixture {};

}  // namespace

TEST_F(ReturnToTitle, FromTheFinalGameOverOrStageCompletedScreenThroughTheResults) {
    struct Case {
        Screen start;
        const char* exit_line;
        const char* exit_taken;
    };
    for (const Case& c : {Case{Screen::GameOver, "  [Menu] GAME OVER screen - pressing Space to exit", "gameover:exit"},
                          Case{Screen::StageCleared, "  [Menu] STAGE COMPLETED - pressing Space to exit", "cleared:exit"}}) {
        SCOPED_TRACE(sim::screen_name(c.start));
        // Both cases share one fixture, so the log and the events are emptied for each, while the
        // clock runs on and the times are measured from t0.
        logged.clear();
        fake.events.clear();
        MenuGameModel game(fake, win.handle, c.start);
        fake.foreground_window = 0;  // the launcher had the focus: the Space press takes it first
        const double t0 = clock.now();
        EXPECT_EQ(return_to_title(fake, win, log), ReturnResult::AtTitle);
        EXPECT_EQ(lines(), (Texts{c.exit_line, "  [Menu] Results screen - Done"}));
        EXPECT_EQ(game.taken, (Texts{c.exit_taken, "results:done"}));
        EXPECT_EQ(game.state.screen, Screen::Title);

        // The Space has its own 0.5 s wait, then come the 0.3 s between looks. With the click's
        // 0.12 s settle and 0.15 s hold the whole call takes 0.2 + 0.8 + 0.27 + 1.0 + 0.3 = 2.57
        // s.
        ExpectedInputs x(fake.client_region(win.handle));
        x.wait(0.2);  // one focus try
        x.key("space");
        x.wait(0.5 + 0.3);
        x.click({797, 838}, 1.0);  // the results screen's done button
        x.wait(0.3);
        EXPECT_EQ(timed_inputs(fake, t0), x.events);
        EXPECT_NEAR(clock.now() - t0, x.t, 1e-6);  // the title was seen on the next look
        EXPECT_EQ(fake.grabbers_open, 0);
    }
}

TEST_F(ReturnToTitle, TheTitleAlreadyShowingEndsTheCallAtOnce) {
    MenuGameModel game(fake, win.handle, Screen::Title);
    EXPECT_EQ(return_to_title(fake, win, log), ReturnResult::AtTitle);
    // One frame and no sleep: the title is recognised on the first look, before any focus try or
    // wait.
    EXPECT_EQ(game.frames_served, 1);
    EXPECT_TRUE(fake.events.empty());
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(clock.total_slept(), 0.0);
}

TEST_F(ReturnToTitle, AMinimisedGameGivesUpWithItsLineAfterTwentySeconds) {
    // With no width or height there is no picture to recognise, so there is no screen to act on
    // and no event is expected; only the deadline ends the loop.
    fake.regions[win.handle] = {-1640, -260, 0, 0};  // a minimised window's client area
    EXPECT_EQ(return_to_title(fake, win, log), ReturnResult::TimedOut);
    EXPECT_EQ(lines(), (Texts{"  [Abort] Could not return to title from the results screen."}));
    EXPECT_GE(logged.back().t - T0, 20.0);
    // A pass without a recognised screen costs just the 0.3 s between looks, so the deadline is
    // overrun by one pass at the most; 1e-9 takes up rounding in the summed times.
    EXPECT_LT(logged.back().t - T0, 20.0 + 0.3 + 1e-9);
    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(fake.grabbers_open, 0);
}

TEST_F(ReturnToTitle, AGameThatNeverReachesTheTitleGivesUpAfterTwentySeconds) {
    MenuGameModel game(fake, win.handle, Screen::GameOver);
    game.frozen = true;  // every Space is lost
    EXPECT_EQ(return_to_title(fake, win, log), ReturnResult::TimedOut);
    EXPECT_EQ(logged.back().text, "  [Abort] Could not return to title from the results screen.");
    EXPECT_GE(logged.back().t - T0, 20.0);
    EXPECT_LT(logged.back().t - T0, 20.0 + 0.8);
    // A press on every pass, 0.8 s apart: the repeated press is how a lost one is made good.
    const Texts got = lines();
    const auto presses = std::count(got.begin(), got.end(), "  [Menu] GAME OVER screen - pressing Space to exit");
    // Presses fall at 0, 0.8, 1.6 s and so on, which makes 25 up to 19.2 s. The 26th would fall at
    // 20.0 s, right on the deadline, so rounding in the summed times decides whether it is sent.
    EXPECT_GE(presses, 25);
    EXPECT_LE(presses, 26);
    // The model must have received and refused as many presses as were logged, so a line in the
    // log stands for a press really sent.
    EXPECT_EQ(game.ignored.size(), static_cast<std::size_t>(presses));
}
