#pragma once
// The one table of screen coordinates of the game's 1600 x 900 client area. Every value was
// measured on the game at that size; nothing here scales, because at another size every value
// would have to be measured again.
//
// Rectangles (x0, y0, x1, y1) and ranges (a, b) are half-open: x0 <= x < x1, a <= v < b.
// Rows marked "reference only" are kept so the table stays whole; no operation reads them.

#include <array>
#include <string_view>

namespace brakken::recognition {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Range {
    int a = 0;  // first value
    int b = 0;  // one past the last value
    constexpr int size() const { return b - a; }
    bool operator==(const Range&) const = default;
};

struct Rect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    constexpr int width() const { return x1 - x0; }
    constexpr int height() const { return y1 - y0; }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct NamedRect {
    std::string_view name;
    Rect rect;
};

// Level-up pop-up.
inline constexpr Rect POPUP_OUTER{536, 95, 1063, 805};  // reference only
inline constexpr Range BOX_X{541, 1058};
inline constexpr std::array<Range, 4> BOX_Y_RANGES{{{223, 347}, {355, 478}, {486, 608}, {616, 739}}};
inline constexpr Range ICON_X{548, 610};
inline constexpr Range NAME_TAG_Y_OFFSET{12, 45};
inline constexpr Range DESC_Y_OFFSET{55, 118};
inline constexpr Range TEXT_X{628, 1050};
inline constexpr std::array<NamedRect, 3> RESOURCE_BUTTONS{{
    {"reroll", {1183, 210, 1418, 270}},
    {"skip", {1183, 348, 1418, 408}},
    {"banish", {1183, 490, 1418, 550}},
}};                                                          // reference only
inline constexpr Range RESOURCE_COUNT_Y_OFFSET{35, 62};      // reference only
inline constexpr Point HEADER_SAMPLE_POINT{800, 40};         // reference only

// Pause screen.
inline constexpr Rect PAUSE_INVENTORY_BOX{95, 45, 350, 700};
inline constexpr Rect PAUSE_STAT_PANEL{95, 285, 350, 790};  // reference only
inline constexpr Rect PAUSE_TIMER{700, 45, 900, 80};        // reference only

// Running game.
inline constexpr Rect HP_BAR{770, 454, 830, 457};

// In-run arcana screen.
inline constexpr std::array<Point, 4> ARCANA_CARDS{{{527, 375}, {712, 375}, {897, 375}, {1081, 375}}};
inline constexpr Point ARCANA_ACQUIRE{797, 570};
inline constexpr Point ARCANA_REROLL{1062, 570};  // reference only
inline constexpr Rect ARCANA_ICON_PANEL{445, 755, 1160, 870};

// Menus. The character points hold only while their list is scrolled to the top.
inline constexpr std::array<int, 4> CHAR_COL_X{548, 710, 870, 1032};
// The last gap is 125 pixels, not 155: the fourth row is cut by the list's lower edge.
inline constexpr std::array<int, 4> CHAR_ROW_Y{255, 410, 565, 690};
inline constexpr std::array<Point, 3> STAGE_POINTS{{{800, 388}, {800, 532}, {800, 670}}};  // top to bottom
inline constexpr Point TITLE_START{797, 585};
// On the character screen this button first confirms the character and then, with its caption
// changed, starts; on the stage screen it starts.
inline constexpr Point CONFIRM_BTN{1315, 838};
inline constexpr Point START_ARCANA_ACQUIRE{1125, 587};  // starting arcana screen
inline constexpr Point RESULT_DONE{797, 838};
inline constexpr Point ZOOM_IN_BTN{751, 760};  // under the pause screen's square view
inline constexpr Rect PAUSE_MAP_BOX{519, 152, 1090, 723};
inline constexpr Point PAUSE_MAP_CENTER{805, 437};  // the character in the square view
inline constexpr Point LIST_HOVER{800, 400};        // the cursor rests here while the wheel turns

// The console agent's restart after a spent last revive was measured apart: its buttons sit a
// few pixels from the ones above, and it clicks where it always has.
inline constexpr Point RESTART_CONFIRM_BTN{1313, 838};     // character screen's confirm, stage screen's start
inline constexpr Point RESTART_ARCANA_IV{848, 320};        // card IV on the starting arcana screen
inline constexpr Point RESTART_ARCANA_ACQUIRE{1122, 587};  // its acquire button, also the colour test's pixel

inline constexpr Size EXPECTED_SIZE{1600, 900};

// The click point at the centre of option box `index` (0 to 3; another index throws
// std::out_of_range, a fault of the caller).
constexpr Point box_center(int index) {
    const Range y = BOX_Y_RANGES.at(static_cast<std::size_t>(index));
    return {(BOX_X.a + BOX_X.b) / 2, (y.a + y.b) / 2};
}

}  // namespace brakken::recognition
