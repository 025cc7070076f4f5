#pragma once
// Where the game draws its things on the 1600 x 900 client area. The recognisers measure these
// places on the game's screens, so the simulator puts its pictures exactly here.

#include <array>

#include <opencv2/core.hpp>

namespace brakken::sim {

inline constexpr int WIDTH = 1600;
inline constexpr int HEIGHT = 900;
inline const cv::Point SCREEN_CENTER{800, 450};

// Level-up and treasure pop-up.
inline const cv::Rect POPUP_OUTER{536, 95, 1063 - 536, 805 - 95};
inline constexpr int BOX_X0 = 541;
inline constexpr int BOX_X1 = 1058;  // exclusive
inline constexpr std::array<std::array<int, 2>, 4> BOX_Y_RANGES{{{223, 347}, {355, 478}, {486, 608}, {616, 739}}};
inline constexpr int ICON_X0 = 548;           // icon's left edge; its top is 4 rows below the box top
inline constexpr int ICON_TOP_OFFSET = 4;
inline constexpr int TEXT_X0 = 628;
inline constexpr int TEXT_X1 = 1050;
inline constexpr int NAME_Y_OFFSET = 12;      // name and tag line: box top + 12 .. + 45
inline constexpr int DESC_Y_OFFSET = 55;      // description lines: box top + 55 .. + 118
inline constexpr int RIBBON_ICON_SHIFT = 10;  // a ribbon pushes the icon this far to the right
inline const std::array<cv::Rect, 3> RESOURCE_BUTTONS{
    cv::Rect{1183, 210, 235, 60}, cv::Rect{1183, 348, 235, 60}, cv::Rect{1183, 490, 235, 60}};
inline const std::array<cv::Point, 5> HEADER_SAMPLES{
    cv::Point{600, 150}, cv::Point{700, 150}, cv::Point{800, 150}, cv::Point{900, 150}, cv::Point{1000, 150}};
inline const cv::Point RESOURCE_SAMPLE{1300, 240};

// The HP bar under the character: 60 columns by 3 rows.
inline const cv::Rect HP_BAR{770, 454, 60, 3};

// In-run arcana.
inline const std::array<cv::Point, 4> ARCANA_CARDS{
    cv::Point{527, 375}, cv::Point{712, 375}, cv::Point{897, 375}, cv::Point{1081, 375}};
inline const cv::Point ARCANA_ACQUIRE{797, 570};
inline const cv::Point ARCANA_REROLL{1062, 570};
inline const cv::Rect ARCANA_ICON_PANEL{445, 755, 1160 - 445, 870 - 755};

// Pause screen.
inline const cv::Rect PAUSE_INVENTORY_BOX{95, 45, 350 - 95, 700 - 45};
inline const cv::Rect PAUSE_STAT_PANEL{95, 285, 350 - 95, 790 - 285};
inline const cv::Rect PAUSE_TIMER{700, 45, 200, 35};
inline const cv::Rect PAUSE_MAP_BOX{519, 152, 1090 - 519, 723 - 152};
inline const cv::Point PAUSE_MAP_CENTER{805, 437};
inline const cv::Point ZOOM_IN_BTN{751, 760};
inline constexpr int ZOOM_STEPS = 12;
// Inventory list: item columns, 7 x 7 pips three to a row, shelves of SHELF_ITEMS items.
inline constexpr int PIP_SIZE = 7;
inline constexpr int COLUMN_PITCH = 38;
inline constexpr int COLUMN_ORIGIN = 8;  // x of a column's first pip inside the inventory box
inline constexpr std::array<int, 3> PIP_DX{0, 11, 23};
inline constexpr int PIP_ROW_PITCH = 12;
inline constexpr int ICON_SIZE = 34;
inline constexpr int ICON_PIP_GAP = 3;  // icon bottom is this far above the first pip row
inline constexpr int SHELF_ITEMS = 6;
inline constexpr int FIRST_PIP_Y = 52;  // first shelf's first pip row, inside the inventory box
inline constexpr int SHELF_PITCH = 96;  // first pip row to the next shelf's first pip row

// Menus.
inline constexpr std::array<int, 4> CHAR_COL_X{548, 710, 870, 1032};
inline constexpr std::array<int, 4> CHAR_ROW_Y{255, 410, 565, 690};  // click points; the last row is cut by the list's edge
inline constexpr int CHAR_ROW_PITCH = 155;
inline const std::array<cv::Point, 3> STAGE_POINTS{cv::Point{800, 388}, cv::Point{800, 532}, cv::Point{800, 670}};
inline const cv::Point TITLE_START{797, 585};
inline const cv::Point CONFIRM_BTN{1315, 838};
inline const cv::Point START_ARCANA_ACQUIRE{1125, 587};
inline const cv::Point ARCANA_IV{848, 320};
inline const cv::Rect ARCANA_COUNTER_BOX{1070, 195, 90, 27};
inline const cv::Point RESULT_DONE{797, 838};
inline const cv::Rect REVIVE_AREA{700, 765, 200, 27};

// Title pictures: their spots (top-left corners) and sizes; the menu templates are cut here.
struct TitleSpot {
    const char* name;
    cv::Rect rect;
};
inline const std::array<TitleSpot, 7> TITLE_SPOTS{{
    {"title_main", {600, 150, 400, 130}},
    {"title_char", {680, 105, 240, 48}},
    {"title_stage", {660, 100, 280, 48}},
    {"title_randomazzo", {690, 190, 340, 50}},
    {"title_result", {700, 65, 200, 50}},
    {"title_gameover", {600, 230, 400, 80}},
    {"title_stage_cleared", {600, 195, 400, 60}},
}};
const TitleSpot& title_spot(const char* name);

}  // namespace brakken::sim
