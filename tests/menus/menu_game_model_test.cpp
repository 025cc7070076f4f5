// The game model itself: it must be as strict as the game, or the menu tests prove nothing.

#include "menus/menu_fixture.hpp"
#include "menus/menu_game_model.hpp"
#include "recognition/popups.hpp"
#include "recognition/screens.hpp"

using namespace brakken;
using brakken::menu_test::MenuGameModel;
using sim::Screen;

namespace {

using Texts = std::vector<std::string>;

// Adds one input helper to the shared menu fixture, so that each test states a press by its client
// point and the time the button stays down.
struct GameModel : menu_test::MenuFixture {
    // x and y are client pixels. The window's current corner is added on each call, so the click
    // lands right wherever the fixture placed the window.
    void held_click(int x, int y, double hold) {
        const platform::Region r = fake.client_region(win.handle);
        fake.move_to(r.left + x, r.top + y);
        fake.mouse_down();
        // The press lasts exactly as long as the test clock is moved here, so a hold of 0.0 gives
        // down and up the same time.
        clock.advance(hold);
        fake.mouse_up();
    }
};

}  // namespace

TEST_F(GameModel, OnlyAHeldClickWithTheFocusPressesAButton) {
    MenuGameModel game(fake, win.handle, Screen::Title);
    held_click(797, 585, 0.0);  // down and up at the same instant
    // From here a click held well beyond min_hold and a key are both refused, which shows that the
    // focus alone decides.
    fake.foreground_window = 0;
    held_click(797, 585, 0.15);
    fake.press("space");
    EXPECT_EQ(game.state.screen, Screen::Title);
    EXPECT_EQ(game.ignored, (Texts{"click without hold at (797, 585)", "click without focus at (797, 585)",
                                   "key without focus: space"}));
    fake.foreground_window = win.handle;
    // Same x but 65 pixels lower: held and focused, so only the position can make this click miss.
    held_click(797, 650, 0.15);  // beside the button
    EXPECT_EQ(game.state.screen, Screen::Title);
    held_click(797, 585, 0.15);
    EXPECT_EQ(game.state.screen, Screen::CharacterSelect);
    EXPECT_EQ(game.taken, (Texts{"title:start"}));
}

// Each screen must give exactly its listed answers, so a recogniser that fires on a foreign screen
// fails the case just like one that misses its own. Running expects none at all.
TEST_F(GameModel, TheRecognisersSeeEachScreenTheWayTheMenuLoopsNeed) {
    // Which of the loops' tests answers true on each of the simulator's screens.
    struct Case {
        Screen screen;
        Texts seen;
    };
    const Case cases[] = {
        {Screen::Title, {"title"}},
        {Screen::CharacterSelect, {"character"}},
        {Screen::StageSelect, {"stage"}},
        {Screen::StartArcana, {"start_arcana"}},
        {Screen::Running, {}},
        {Screen::LevelUp, {"levelup"}},
        {Screen::Treasure, {"treasure"}},
        {Screen::Revive, {"revive"}},
        {Screen::GameOver, {"game_over_exit"}},
        {Screen::Results, {"result"}},
        {Screen::StageCleared, {"stage_cleared"}},
    };
    MenuGameModel game(fake, win.handle, Screen::Title);
    for (const Case& c : cases) {
        // With the default transition of 0 there is no black frame after the change, so the grab
        // just below already shows the new screen.
        game.go_to(c.screen);
        auto grabber = fake.open_grabber();
        const platform::ImageView v = grabber->grab(fake.client_region(win.handle));
        // Wraps the grabber's buffer without copying; the cast is needed because cv::Mat takes a
        // non-const pointer. The clone on the next line gives the frame its own pixels.
        const cv::Mat bgr(v.height, v.width, CV_8UC3, const_cast<std::uint8_t*>(v.data), v.stride);
        const RgbFrame img = to_rgb(BgrFrame(bgr.clone()));
        Texts seen;
        if (recognition::is_title_screen(img)) seen.push_back("title");
        if (recognition::is_character_select(img)) seen.push_back("character");
        if (recognition::is_stage_select(img)) seen.push_back("stage");
        if (recognition::is_start_arcana(img)) seen.push_back("start_arcana");
        if (recognition::is_levelup_popup(img)) seen.push_back("levelup");
        if (recognition::is_treasure_popup(img)) seen.push_back("treasure");
        if (recognition::is_revive_screen(img)) seen.push_back("revive");
        if (recognition::is_game_over_exit(img)) seen.push_back("game_over_exit");
        if (recognition::is_result_screen(img)) seen.push_back("result");
        if (recognition::is_stage_cleared(img)) seen.push_back("stage_cleared");
        EXPECT_EQ(seen, c.seen) << sim::screen_name(c.screen);
    }
}

TEST_F(GameModel, TheWheelMovesOnlyTheListUnderTheCursor) {
    MenuGameModel game(fake, win.handle, Screen::CharacterSelect);
    EXPECT_EQ(game.state.char_select.scroll, 310);
    const platform::Region r = fake.client_region(win.handle);
    fake.move_to(r.left + 1300, r.top + 400);  // over the details panel
    fake.wheel(5);
    EXPECT_EQ(game.state.char_select.scroll, 310);
    fake.move_to(r.left + 800, r.top + 400);
    fake.wheel(1);
    // The turn before went from 310 to 230 (80 pixels a notch). Twenty notches would take off
    // 1600, so the position is held at 0, the top.
    fake.wheel(20);
    EXPECT_EQ(game.state.char_select.scroll, 0);
    // Negative notches move down the list: 0 + 80 = 80.
    fake.wheel(-1);
    EXPECT_EQ(game.state.char_select.scroll, 80);
    // The five notches over the details panel leave no entry; each turn over the list records the
    // position after clamping.
    EXPECT_EQ(game.taken, (Texts{"list:scroll 230", "list:scroll 0", "list:scroll 80"}));
}
