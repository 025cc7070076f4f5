#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/win32/win32_entry.hpp"
#include "support/desktop_fixture.hpp"

namespace brakken::win32_test {
namespace {

struct ExpectedKey {
    const char* name;
    long long vk;
    long long scan;
    long long extended;
};

void expect_key(const RecordLine& line, const ExpectedKey& key) {
    SCOPED_TRACE(key.name);
    EXPECT_EQ(line.values.at("vk"), key.vk);
    EXPECT_EQ(line.values.at("scan"), key.scan);
    EXPECT_EQ(line.values.at("extended"), key.extended);
}

void press_and_check(platform::Input& input, const TestWindowProcess& game, std::initializer_list<ExpectedKey> keys) {
    for (const auto& key : keys) input.press(key.name);
    const auto downs = game.wait_for("key_down", keys.size());
    const auto ups = game.wait_for("key_up", keys.size());
    ASSERT_EQ(downs.size(), keys.size());
    ASSERT_EQ(ups.size(), keys.size());
    std::size_t i = 0;
    for (const auto& key : keys) {
        expect_key(downs[i], key);
        expect_key(ups[i], key);
        ++i;
    }
}

using Input = DesktopTest;

TEST_F(Input, ArrowKeysArriveWithTheirScanCodesAndTheExtendedFlag) {
    press_and_check(desktop->input(), *game,
                    {{"up", VK_UP, 0x48, 1}, {"down", VK_DOWN, 0x50, 1}, {"left", VK_LEFT, 0x4B, 1},
                     {"right", VK_RIGHT, 0x4D, 1}});
}

TEST_F(Input, SpaceEscapeAndEnterArrive) {
    press_and_check(desktop->input(), *game,
                    {{"space", VK_SPACE, 0x39, 0}, {"escape", VK_ESCAPE, 0x01, 0}, {"enter", VK_RETURN, 0x1C, 0}});
}

TEST_F(Input, AHeldClickLandsAtTheClientPoint) {
    auto& input = desktop->input();
    input.move_to(region.left + 815, region.top + 600);
    input.mouse_down();
    Sleep(150);
    input.mouse_up();
    const auto downs = game->wait_for("button_down", 1);
    const auto ups = game->wait_for("button_up", 1);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].values.at("x"), 815);
    EXPECT_EQ(downs[0].values.at("y"), 600);
    EXPECT_EQ(ups[0].values.at("x"), 815);
    EXPECT_EQ(ups[0].values.at("y"), 600);
}

TEST_F(Input, TheCursorLandsOnTheExactPixelAnywhereOnTheDesktop) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const POINT targets[] = {{left, top},
                             {left + width - 1, top + height - 1},
                             {left + 1, top + height - 2},
                             {region.left, region.top},
                             {region.left + 1599, region.top + 899},
                             {left + width / 2 + 1, top + height / 3}};
    for (const auto& target : targets) {
        SCOPED_TRACE(::testing::Message() << target.x << "," << target.y);
        desktop->input().move_to(target.x, target.y);
        POINT at{};
        for (int i = 0; i < 100 && GetCursorPos(&at) && (at.x != target.x || at.y != target.y); ++i) Sleep(10);
        EXPECT_EQ(at.x, target.x);
        EXPECT_EQ(at.y, target.y);
    }
}

TEST_F(Input, WheelNotchesArriveOneDeltaEach) {
    auto& input = desktop->input();
    input.move_to(region.left + 800, region.top + 450);
    input.wheel(3);
    input.wheel(-2);
    input.wheel(0);
    const auto turns = game->wait_for("wheel", 5);
    ASSERT_EQ(turns.size(), 5u);
    const long long expected[] = {120, 120, 120, -120, -120};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(turns[i].values.at("delta"), expected[i]) << i;
}

TEST_F(Input, KeyStateFollowsHeldKeys) {
    auto& input = desktop->input();
    EXPECT_FALSE(desktop->is_key_down("right"));
    input.key_down("right");
    ASSERT_EQ(game->wait_for("key_down", 1).size(), 1u);
    EXPECT_TRUE(desktop->is_key_down("right"));
    EXPECT_FALSE(desktop->is_key_down("left"));
    input.key_up("right");
    ASSERT_EQ(game->wait_for("key_up", 1).size(), 1u);
    EXPECT_FALSE(desktop->is_key_down("right"));
}

TEST_F(Input, ReleasingHeldInputLetsGoOfEveryKeyAndTheButton) {
    auto& input = desktop->input();
    input.key_down("up");
    input.key_down("right");
    input.key_up("right");
    input.key_down("left");
    input.move_to(region.left + 100, region.top + 100);
    input.mouse_down();
    platform::win32::release_held_input();
    const auto ups = game->wait_for("key_up", 3);
    ASSERT_EQ(ups.size(), 3u);
    EXPECT_EQ(ups[0].values.at("vk"), VK_RIGHT);
    // Then up and left, in either order, and nothing more once released.
    EXPECT_EQ(ups[1].values.at("vk") + ups[2].values.at("vk"), VK_UP + VK_LEFT);
    EXPECT_EQ(game->wait_for("button_up", 1).size(), 1u);
    platform::win32::release_held_input();
    input.press("enter");
    ASSERT_EQ(game->wait_for("key_up", 4).size(), 4u);
    EXPECT_EQ(game->wait_for("key_up", 4)[3].values.at("vk"), VK_RETURN);
    EXPECT_EQ(game->wait_for("button_up", 1).size(), 1u);
}

TEST_F(Input, AnUnknownKeyNameSendsNothing) {
    auto& input = desktop->input();
    EXPECT_THROW(input.key_down("tab"), std::invalid_argument);
    EXPECT_THROW(input.key_up("F9"), std::invalid_argument);
    input.press("space");
    const auto downs = game->wait_for("key_down", 1);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].values.at("vk"), VK_SPACE);
}

}  // namespace
}  // namespace brakken::win32_test
