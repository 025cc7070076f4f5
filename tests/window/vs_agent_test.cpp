#include <gtest/gtest.h>

#include "platform/fake/fake_platform.hpp"
#include "window/vs_agent.hpp"

using namespace brakken;
using platform::Region;
using platform::fake::FakePlatform;

TEST(FindGameWindow, KeywordWidthAndOwnership) {
    struct Case {
        const char* title;
        int outer_width;
        bool own;
        bool found;
    };
    const Case cases[] = {
        {"Vampire Survivors", 1616, false, true},
        {"VAMPIRE SURVIVORS", 1616, false, true},
        {"vampire", 1616, false, true},
        {"Vampire Survivors", 100, false, false},  // 100 wide is skipped
        {"Vampire Survivors", 101, false, true},
        {"Brakken - Vampire Survivors", 900, true, false},  // our own launcher
        {"Notepad", 1616, false, false},
    };
    for (const auto& c : cases) {
        FakePlatform fake;
        fake.add_window(c.title, Region{0, 0, 1600, 900}, c.outer_width, 939, c.own ? fake.pid : 77);
        EXPECT_EQ(window::find_game_window(fake).has_value(), c.found) << c.title << " " << c.outer_width;
    }
}

TEST(FindGameWindow, FirstQualifyingInEnumeratorOrder) {
    FakePlatform fake;
    fake.add_window("Brakken - Vampire Survivors", Region{0, 0, 800, 600}, 816, 639, fake.pid);
    fake.add_window("Vampire Survivors", Region{0, 0, 1600, 900}, 60, 60, 5);  // a narrow helper
    const auto first = fake.add_window("Vampire Survivors", Region{-1600, 30, 1600, 900}, -1, -1, 6);
    fake.add_window("Vampire Survivors", Region{10, 10, 1600, 900}, -1, -1, 7);
    const auto win = window::find_game_window(fake);
    ASSERT_TRUE(win);
    EXPECT_EQ(win->handle, first);
    EXPECT_EQ(window::make_region(fake, *win), (Region{-1600, 30, 1600, 900}));
}

TEST(MakeRegion, VanishedWindowGivesZeroedRegion) {
    FakePlatform fake;
    const auto h = fake.add_window("Vampire Survivors", Region{5, 6, 1600, 900});
    const auto win = *window::find_game_window(fake);
    fake.regions.erase(h);
    EXPECT_EQ(window::make_region(fake, win), Region{});
}

TEST(DescribeWindow, LinesWarningAndMinimised) {
    const window::GameWindow win{1, "Vampire Survivors", 1616, 939};
    std::vector<std::string> lines;
    auto print = [&](std::string_view l) { lines.emplace_back(l); };

    EXPECT_TRUE(window::describe_window(win, Region{-5, 20, 1600, 899}, print));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "  제목       : Vampire Survivors");
    EXPECT_EQ(lines[1], "  창 전체    : 1616 x 939  (제목표시줄·테두리 포함)");
    EXPECT_EQ(lines[2], "  캡처 영역  : 1600 x 899  @ x=-5, y=20");
    EXPECT_EQ(lines[3], "  [주의] 해상도가 1600x900이 아닙니다. 템플릿은 해상도에 종속되므로");
    EXPECT_EQ(lines[4], "         한 번 정한 해상도를 이후로 바꾸지 마세요.");

    lines.clear();
    EXPECT_FALSE(window::describe_window(win, Region{0, 0, 0, 0}, print));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "  [오류] 게임 창이 최소화된 상태입니다. 창을 복원한 뒤 다시 실행하세요.");

    lines.clear();
    EXPECT_TRUE(window::describe_window(win, Region{0, 0, 1600, 900}, print));
    EXPECT_EQ(lines.size(), 3u);
}
