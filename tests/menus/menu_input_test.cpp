// Held clicks, the wheel, the list reset, the map zoom and the focus, on the fake desktop.

#include <algorithm>

#include <fmt/format.h>

#include "menus/expected_inputs.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/menu_input.hpp"

using namespace brakken;
using namespace brakken::menus;
using MenuInput = brakken::menu_test::MenuFixture;
using brakken::menu_test::timed_inputs;

namespace {

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(MenuInput, ClickHoldsTheButtonAtTheWindowsScreenPoint) {
    // Client (797, 585) of a window whose client area starts at (-1640, -260).
    click(fake, win, 797, 585);
    EXPECT_EQ(timed_inputs(fake, T0), (Texts{"move:-843,325 @0.00", "mouse_down @0.12", "mouse_up @0.27"}));
    EXPECT_NEAR(clock.now() - T0, 0.12 + 0.15 + 0.6, 1e-9);

    fake.events.clear();
    const double t1 = clock.now();
    click(fake, win, 10, 20, 0.4, 0.0);
    EXPECT_EQ(timed_inputs(fake, t1), (Texts{"move:-1630,-240 @0.00", "mouse_down @0.12", "mouse_up @0.52"}));
}

TEST_F(MenuInput, ClickTakesTheFocusFirstAndFollowsAMovedWindow) {
    fake.foreground_window = 0;  // another program has the keyboard
    click(fake, win, 100, 100);
    EXPECT_EQ(fake.foreground_window, win.handle);
    EXPECT_NEAR(fake.events.front().t - T0, 0.2, 1e-9);  // one focus try before the move

    // Dragged onto the primary monitor between two clicks: the second lands in the new place.
    fake.regions[win.handle] = platform::Region{300, 40, 1600, 900};
    click(fake, win, 100, 100);
    EXPECT_EQ(fake.event_texts(),
              (Texts{"move:-1540,-160", "mouse_down", "mouse_up", "move:400,140", "mouse_down", "mouse_up"}));
}

TEST_F(MenuInput, FocusTriesThreeTimesOnlyWhenNeeded) {
    EXPECT_TRUE(focus(fake, win));
    EXPECT_EQ(clock.total_slept(), 0.0);  // already in front: nothing to wait for

    fake.foreground_window = 0;
    EXPECT_TRUE(focus(fake, win));
    EXPECT_NEAR(clock.total_slept(), 0.2, 1e-9);

    fake.foreground_window = 0;
    fake.foreground_allowed = false;
    EXPECT_FALSE(focus(fake, win));
    EXPECT_NEAR(clock.total_slept(), 0.2 + 3 * 0.2, 1e-9);
    // A click goes out all the same: the next look at the screen decides.
    click(fake, win, 5, 5);
    EXPECT_EQ(fake.event_texts(), (Texts{"move:-1635,-255", "mouse_down", "mouse_up"}));
}

TEST_F(MenuInput, WheelTurnsOverTheListWithoutTakingTheFocus) {
    fake.foreground_window = 0;
    fake.foreground_allowed = false;
    _wheel(fake, win, 3);
    _wheel(fake, win, -2);
    EXPECT_EQ(timed_inputs(fake, T0), (Texts{"move:-840,140 @0.00", "wheel:+3 @0.05", "move:-840,140 @0.10",
                                      "wheel:-2 @0.15"}));
    EXPECT_NEAR(clock.now() - T0, 0.2, 1e-9);
}

TEST_F(MenuInput, ListResetIsTwentyNotchesUpAfterOneFocus) {
    fake.foreground_window = 0;
    reset_list_scroll(fake, win);
    for (const auto& e : fake.events) {
        if (e.kind == "wheel") {
            EXPECT_EQ(e.notches, 1);
            EXPECT_EQ(e.x, -1640 + 800);
            EXPECT_EQ(e.y, -260 + 400);
        }
    }
    const auto texts = fake.event_texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "wheel:+1"), 20);
    EXPECT_EQ(texts.size(), 40u);
    // One focus try (0.2 s), 20 turns of 0.1 s, then 0.2 s.
    EXPECT_NEAR(clock.now() - T0, 0.2 + 2.0 + 0.2, 1e-9);
    EXPECT_NEAR(fake.events.front().t - T0, 0.2, 1e-9);
}

TEST_F(MenuInput, MapZoomIsTwelveShortHeldClicksOnTheZoomButton) {
    zoom_map_to_max(fake, win);
    ASSERT_EQ(fake.events.size(), 36u);
    for (std::size_t i = 0; i < 36; i += 3) {
        EXPECT_EQ(platform::fake::describe(fake.events[i]), "move:-889,500");
        EXPECT_NEAR(fake.events[i + 2].t - fake.events[i + 1].t, 0.05, 1e-9);  // still a held click
    }
    EXPECT_NEAR(clock.now() - T0, 12 * (0.12 + 0.05 + 0.05), 1e-9);
}

TEST_F(MenuInput, NothingIsSentIntoAWindowWithoutClientArea) {
    // Minimised (0 x 0 at its corner) and closed (the zeroed rectangle): a click would land in
    // whatever program lies there.
    for (const platform::Region gone : {platform::Region{-1640, -260, 0, 0}, platform::Region{}}) {
        fake.regions[win.handle] = gone;
        click(fake, win, 797, 585);
        _wheel(fake, win, 1);
        reset_list_scroll(fake, win);
        zoom_map_to_max(fake, win);
    }
    fake.regions.erase(win.handle);
    click(fake, win, 797, 585);
    EXPECT_TRUE(fake.events.empty());
}
