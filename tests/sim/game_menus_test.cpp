// The game model's menus: held clicks, lost clicks, focus, the lists and their wheel, memory.
#include <gtest/gtest.h>

#include "sim/game_driver.hpp"
#include "sim/names.hpp"

namespace brakken::sim_test {
namespace {

using sim::Screen;

const cv::Point TITLE_START{797, 585};
const cv::Point CONFIRM{1315, 838};
const cv::Point ACQUIRE{1125, 587};
const cv::Point CARD_IV{848, 320};
const cv::Point LIST_HOVER{800, 400};

TEST(GameMenus, HeldClicksLeadFromTheTitleIntoARunWithTheChosenCharacterStageAndCard) {
    Driver d;
    EXPECT_EQ(d.screen(), Screen::Title);
    d.click(TITLE_START);
    ASSERT_EQ(d.screen(), Screen::CharacterSelect);
    d.game.mouse_move(LIST_HOVER.x, LIST_HOVER.y);
    for (int i = 0; i < 20; ++i) d.game.wheel(1);
    d.click({710, 410});  // 포르타, row 1, column 1, with the list at its top
    EXPECT_EQ(d.game.state().char_select.selected, 5);
    EXPECT_FALSE(d.game.state().char_select.confirmed);
    d.click(CONFIRM);
    EXPECT_EQ(d.screen(), Screen::CharacterSelect) << "the first press confirms the character";
    d.click(CONFIRM);
    ASSERT_EQ(d.screen(), Screen::StageSelect);
    d.game.mouse_move(LIST_HOVER.x, LIST_HOVER.y);
    for (int i = 0; i < 20; ++i) d.game.wheel(1);
    d.click({800, 670});  // 갈로의 탑
    EXPECT_EQ(d.game.state().stage_select.selected, 2);
    d.click(CONFIRM);
    EXPECT_EQ(d.screen(), Screen::StageSelect) << "a first press of the start button only focuses it";
    d.click(CONFIRM);
    ASSERT_EQ(d.screen(), Screen::StartArcana);
    d.click({920, 320});  // card V
    d.click(ACQUIRE);
    ASSERT_EQ(d.screen(), Screen::Running);
    EXPECT_EQ(d.game.state().character, 5);
    EXPECT_EQ(d.game.state().world.stage, 2);
    const auto starts = d.events("run_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].field("character"), "포르타");
    EXPECT_EQ(starts[0].field("stage"), "갈로의 탑");
    EXPECT_EQ(starts[0].field("card"), "5");
}

TEST(GameMenus, TheLastCharacterStageAndCardComePreselected) {
    // With no revive given the first death is final: Space to results, Space to the title.
    Driver d0({.revives = 0, .start_running = true, .character = 9, .stage = 1, .arcana_card = 5});
    d0.game.set_hp(0.0);
    d0.wait(0.1);
    ASSERT_EQ(d0.screen(), Screen::GameOver);
    d0.press("space", 1.2);
    ASSERT_EQ(d0.screen(), Screen::Results);
    d0.press("space", 1.5);
    ASSERT_EQ(d0.screen(), Screen::Title);
    d0.press("space", 1.0);
    ASSERT_EQ(d0.screen(), Screen::CharacterSelect);
    EXPECT_EQ(d0.game.state().char_select.selected, 9);
    EXPECT_TRUE(d0.game.state().char_select.confirmed) << "the remembered character needs no confirming";
    d0.click(CONFIRM);
    ASSERT_EQ(d0.screen(), Screen::StageSelect);
    EXPECT_EQ(d0.game.state().stage_select.selected, 1);
    d0.click(CONFIRM);
    d0.press("enter", 1.2);
    ASSERT_EQ(d0.screen(), Screen::StartArcana);
    EXPECT_EQ(d0.game.state().start_arcana.selected, 5);
    d0.click(CARD_IV, 0.15, 0.3);
    d0.click(ACQUIRE);
    ASSERT_EQ(d0.screen(), Screen::Running);
    EXPECT_EQ(d0.game.last_character(), 9);
    EXPECT_EQ(d0.game.last_stage(), 1);
    EXPECT_EQ(d0.game.last_arcana_card(), 3);
}

TEST(GameMenus, ClicksWithoutHoldOrFocusAndInputDuringAChangeOfScreenAreLost) {
    struct Case {
        const char* name;
        double hold;
        bool focus;
        double after_change;  // seconds between the screen change and the click's press
    };
    for (const Case& c : {Case{"no hold", 0.0, true, 1.0}, Case{"no focus", 0.15, false, 1.0},
                          Case{"during the fade", 0.15, true, 0.0}}) {
        SCOPED_TRACE(c.name);
        Driver d;
        d.press("space", c.after_change);
        ASSERT_EQ(d.screen(), Screen::CharacterSelect);
        d.game.set_focus(c.focus);
        d.game.mouse_move(CONFIRM.x, CONFIRM.y);
        d.game.mouse_down();
        d.wait(c.hold);
        d.game.mouse_up();
        d.wait(0.5);
        EXPECT_EQ(d.screen(), Screen::CharacterSelect);
        const auto inputs = d.events("input");
        ASSERT_FALSE(inputs.empty());
        EXPECT_EQ(inputs.back().field("taken"), "no");
        // The same click held, with the focus, after the fade, is taken.
        d.game.set_focus(true);
        d.click(CONFIRM);
        EXPECT_EQ(d.screen(), Screen::StageSelect);
    }
}

TEST(GameMenus, KeysWithoutFocusAreIgnored) {
    Driver d;
    d.game.set_focus(false);
    d.press("space");
    EXPECT_EQ(d.screen(), Screen::Title);
    d.game.set_focus(true);
    d.press("space");
    EXPECT_EQ(d.screen(), Screen::CharacterSelect);
}

TEST(GameMenus, ListsOpenScrolledAndTwentyNotchesUpBringThemToTheTop) {
    Driver d;
    d.press("space", 1.0);
    ASSERT_GT(d.game.state().char_select.scroll, 0);
    // Scrolled away, the point of the first row is on another character.
    d.click({548, 255});
    EXPECT_NE(d.game.state().char_select.selected, 0);
    d.game.mouse_move(LIST_HOVER.x, LIST_HOVER.y);
    for (int i = 0; i < 3; ++i) d.game.wheel(-1);
    for (int i = 0; i < 20; ++i) d.game.wheel(1);
    EXPECT_EQ(d.game.state().char_select.scroll, 0);
    for (const auto& [point, index] : {std::pair{cv::Point{548, 255}, 0}, std::pair{cv::Point{1032, 690}, 15},
                                       std::pair{cv::Point{870, 565}, 10}}) {
        d.click(point);
        EXPECT_EQ(d.game.state().char_select.selected, index) << sim::CHARACTER_NAMES[static_cast<std::size_t>(index)];
    }
    // The wheel away from the list does nothing.
    d.game.mouse_move(1400, 850);
    d.game.wheel(-5);
    EXPECT_EQ(d.game.state().char_select.scroll, 0);
}

TEST(GameMenus, AMenuChangeShowsBlackFramesFirst) {
    Driver d;
    d.press("space", 0.05);
    EXPECT_EQ(d.game.state().fade, 1.0);
    d.wait(0.5);
    EXPECT_EQ(d.game.state().fade, 0.0);
    EXPECT_EQ(d.screen(), Screen::CharacterSelect);
}

}  // namespace
}  // namespace brakken::sim_test
