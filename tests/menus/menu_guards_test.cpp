// The run start's and the return's checks before and between looks: wrong size, unknown names,
// stop, pause and its deadline, on screens that show no menu (black frames).

#include <stdexcept>

#include <fmt/format.h>

#include "core/event.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/menu_waits.hpp"
#include "menus/return_to_title.hpp"
#include "menus/start_run.hpp"

using namespace brakken;
using namespace brakken::menus;
using MenuGuards = brakken::menu_test::MenuFixture;

namespace {
using Texts = std::vector<std::string>;
// This character and the stage below are names start_run accepts. Pairing one of them with an
// unknown name leaves the other argument as the only possible cause of a refusal.
constexpr const char* ANTONIO = "안토니오";
constexpr const char* LIBRARY = "화려한 도서관";
}  // namespace

TEST_F(MenuGuards, WrongClientSizeIsRefusedBeforeAnyInput) {
    // No client area at all, and one a single pixel too low (899): the size must match exactly,
    // not roughly.
    for (const platform::Region region : {platform::Region{0, 0, 0, 0}, platform::Region{-1640, -260, 1600, 899}}) {
        logged.clear();
        fake.regions[win.handle] = region;
        EXPECT_EQ(start_run(fake, win, ANTONIO, LIBRARY, log), StartResult::WrongWindowSize);
        EXPECT_EQ(lines(), (Texts{fmt::format("[Abort] Game window is {}x{}. Please set it to 1600x900.",
                                              region.width, region.height)}));
    }
    // A vanished window gives the zeroed rectangle; an unknown name does not matter then.
    fake.regions.erase(win.handle);
    // The size is checked before the names: with the unknown character this returns a result
    // instead of throwing.
    EXPECT_EQ(start_run(fake, win, "리히터", LIBRARY, log), StartResult::WrongWindowSize);
    EXPECT_EQ(logged.back().text, "[Abort] Game window is 0x0. Please set it to 1600x900.");
    EXPECT_TRUE(fake.events.empty());
    // The refusal comes before the screen is even opened for grabbing, not just before the first
    // click.
    EXPECT_EQ(fake.grabbers_opened, 0);
}

// An unknown name is a caller's error, so it leaves as an exception and not as a StartResult or a
// log line.
TEST_F(MenuGuards, UnknownCharacterOrStageReachesTheCallerBeforeAnyInput) {
    EXPECT_THROW(
        {
            try {
                start_run(fake, win, "리히터", LIBRARY, log);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "모르는 캐릭터: 리히터");
                // The inner try checks the message; throwing again lets the outer EXPECT_THROW see
                // the exception and check its type.
                throw;
            }
        },
        std::invalid_argument);
    // The character is valid here, so the exception must come from the stage name.
    EXPECT_THROW(start_run(fake, win, ANTONIO, "Grand Library", log), std::invalid_argument);
    EXPECT_TRUE(fake.events.empty());
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(fake.grabbers_opened, 0);
}

TEST_F(MenuGuards, StopBeforeTheCallEndsBothLoopsWithoutInput) {
    core::Event stop, pause;
    stop.set();
    // If the pause were looked at first, the log would hold a paused line before the stop line.
    pause.set();  // the stop is tested first
    EXPECT_EQ(start_run(fake, win, ANTONIO, LIBRARY, log, START_TIMEOUT, {stop, pause}), StartResult::Stopped);
    EXPECT_EQ(lines(), (Texts{"  [Stop] Stopping at user's request"}));
    logged.clear();
    EXPECT_EQ(return_to_title(fake, win, log, RETURN_TIMEOUT, {stop, pause}), ReturnResult::Stopped);
    // Unlike start_run, return_to_title ends on a stop without a log line; the result alone tells
    // the caller.
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(fake.grabs, 0);
    // grabbers_open counts those still open, so this holds whether or not a grabber was opened
    // before the stop was seen.
    EXPECT_EQ(fake.grabbers_open, 0);
}

// One look without a menu is not enough to report Started; a second look 0.5 s later must agree.
TEST_F(MenuGuards, NoMenuOnTwoLooksHalfASecondApartIsARunningGame) {
    std::vector<double> grab_times;
    // Records the time of each grab relative to the start and supplies no picture, so no menu can
    // be recognised.
    fake.frame_source = [&](const platform::Region&) {
        grab_times.push_back(core::now() - T0);
        return cv::Mat();
    };
    EXPECT_EQ(start_run(fake, win, ANTONIO, LIBRARY, log), StartResult::Started);
    EXPECT_EQ(grab_times, (std::vector<double>{0.0, 0.5}));
    EXPECT_EQ(lines(), (Texts{"  [Menu] Game start confirmed"}));
    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(fake.grabbers_opened, 1);
    EXPECT_EQ(fake.grabbers_open, 0);
}

TEST_F(MenuGuards, PauseWaitResetsTheDeadlineEveryTickAndReportsAStop) {
    core::Event stop, pause;
    // Returns true only for a stop; false means that the caller may carry on.
    EXPECT_FALSE(_wait_while_paused({stop, pause}));  // no pause: back at once
    EXPECT_FALSE(_wait_while_paused({}));
    EXPECT_EQ(clock.total_slept(), 0.0);

    pause.set();
    int resets = 0;
    // The callback gets the time after the sleep. The small tolerance is for the sum of 0.2 s
    // steps, which may end a hair below 1.0.
    clock.on_sleep = [&](double t) {
        if (t - T0 >= 1.0 - 1e-9) pause.clear();
    };
    EXPECT_FALSE(_wait_while_paused({stop, pause}, [&] { ++resets; }));
    // One second in ticks of 0.2 s gives five resets, so a caller's deadline is moved along during
    // the whole pause.
    EXPECT_EQ(resets, 5);
    EXPECT_NEAR(clock.now() - T0, 1.0, 1e-9);

    pause.set();
    // The pause stays set, so only the stop arriving in the first tick can end this wait.
    clock.on_sleep = [&](double) { stop.set(); };
    EXPECT_TRUE(_wait_while_paused({stop, pause}));
    EXPECT_TRUE(_wait_while_paused({stop, pause}));  // a stop already set is seen before any wait
}

TEST_F(MenuGuards, StopDuringAPauseEndsTheRunStartWithItsLine) {
    core::Event stop, pause;
    pause.set();
    clock.on_sleep = [&](double t) {
        if (t - T0 > 30) stop.set();
    };
    EXPECT_EQ(start_run(fake, win, ANTONIO, LIBRARY, log, START_TIMEOUT, {stop, pause}), StartResult::Stopped);
    EXPECT_EQ(lines(), (Texts{"  [Paused] Waiting", "  [Stop] Stopping at user's request"}));
    // The pause is honoured before the first look, so a paused start never reads the screen.
    EXPECT_EQ(fake.grabs, 0);

    // The return says nothing about either.
    logged.clear();
    // Only the stop is cleared. The pause is still set from above, so the return also begins
    // paused.
    stop.clear();
    const double t1 = clock.now();
    clock.on_sleep = [&](double t) {
        // Ticks fall on multiples of 0.2 s: at 30.0 the stop is not yet set, at 30.2 it is, and
        // the wait ends there.
        if (t - t1 > 30.1) stop.set();
    };
    EXPECT_EQ(return_to_title(fake, win, log, RETURN_TIMEOUT, {stop, pause}), ReturnResult::Stopped);
    EXPECT_EQ(lines(), (Texts{"  [Paused] Waiting"}));
    EXPECT_NEAR(clock.now() - t1, 30.2, 1e-6);  // ended at the next 0.2 s tick
}

TEST_F(MenuGuards, AfterAPauseTheRunStartGoesOnWithTheSamePass) {
    core::Event stop, pause;  // the stop is never set
    pause.set();
    clock.on_sleep = [&](double t) {
        if (t - T0 >= 500 - 1e-6) pause.clear();
    };
    EXPECT_EQ(start_run(fake, win, ANTONIO, LIBRARY, log, START_TIMEOUT, {stop, pause}), StartResult::Started);
    EXPECT_EQ(lines(), (Texts{"  [Paused] Waiting", "  [Resumed] Continuing", "  [Menu] Game start confirmed"}));
    EXPECT_NEAR(logged[1].t - T0, 500, 1e-6);
    // The first look comes right at the resume (500 s) and the confirming one 0.5 s later; the
    // pause itself counts for neither.
    EXPECT_NEAR(logged[2].t - T0, 500.5, 1e-6);
}

TEST_F(MenuGuards, ReturnGivesUpAfterTwentySecondsOutsidePauses) {
    core::Event stop, pause;  // the stop is never set
    EXPECT_EQ(return_to_title(fake, win, log), ReturnResult::TimedOut);  // the default time-out
    ASSERT_EQ(lines(), (Texts{"  [Abort] Could not return to title from the results screen."}));
    // 66 passes end at 19.8 s, still within the 20 s; the 67th ends at 20.1 s and gives up, hence
    // 67 grabs.
    EXPECT_NEAR(logged[0].t - T0, 20.1, 1e-6);  // passes of 0.3 s until the deadline has passed
    EXPECT_EQ(fake.grabs, 67);
    EXPECT_TRUE(fake.events.empty());

    // Paused 100 s after 10 s of looking: the full 20 s are there again after the pause.
    logged.clear();
    const double t1 = clock.now();
    clock.on_sleep = [&](double t) {
        // The window is one 0.3 s pass wide, so one pass end falls into it: the 34th, at 10.2 s.
        if (t - t1 >= 10 && t - t1 < 10.3) pause.set();
        if (t - t1 >= 110 - 1e-6) pause.clear();
    };
    EXPECT_EQ(return_to_title(fake, win, log, RETURN_TIMEOUT, {stop, pause}), ReturnResult::TimedOut);
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[1], "  [Resumed] Continuing");
    const double resumed = logged[1].t;
    // Had the 10 s before the pause been counted, the abort would come about 10 s after the
    // resume. The margins allow for one pause tick (0.2 s) below and one pass (0.3 s) above.
    EXPECT_GE(logged[2].t - resumed, 20.0 - 0.2);
    EXPECT_LE(logged[2].t - resumed, 20.0 + 0.3);
}
