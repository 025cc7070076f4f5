#pragma once
// The game's characters and stages with the menu points (from the coordinate table) that select
// them. The points hold only while their list is scrolled to the top, which is why every
// selection starts with a list reset.

#include <array>
#include <string>
#include <string_view>

#include "recognition/regions.hpp"

namespace brakken::menus {

using recognition::Point;

using recognition::CHAR_COL_X;
using recognition::CHAR_ROW_Y;

struct CharacterEntry {
    std::string_view name;  // as the game shows it
    int column = 0;
    int row = 0;
};

// Also the order of the launcher's character board.
inline constexpr std::array<CharacterEntry, 16> CHARACTERS{{
    {"안토니오", 0, 0},
    {"이멜다", 1, 0},
    {"파스칼리나", 2, 0},
    {"젠나로", 3, 0},
    {"아르카", 0, 1},
    {"포르타", 1, 1},
    {"라마", 2, 1},
    {"포", 3, 1},
    {"클레리씨", 0, 2},
    {"돔마리오", 1, 2},
    {"크로치", 2, 2},
    {"크리스틴", 3, 2},
    {"푸날라", 0, 3},
    {"지오반나", 1, 3},
    {"포페아", 2, 3},
    {"콘체타", 3, 3},
}};

struct Label {
    std::string_view name;
    std::string_view english;
};

// English labels, for display only (launcher and log lines).
inline constexpr std::array<Label, 16> CHAR_EN{{
    {"안토니오", "Antonio"},
    {"이멜다", "Imelda"},
    {"파스칼리나", "Pasqualina"},
    {"젠나로", "Gennaro"},
    {"아르카", "Arca"},
    {"포르타", "Porta"},
    {"라마", "Lama"},
    {"포", "Poe"},
    {"클레리씨", "Clerici"},
    {"돔마리오", "Dommario"},
    {"크로치", "Krochi"},
    {"크리스틴", "Christine"},
    {"푸날라", "Punala"},
    {"지오반나", "Giovanna"},
    {"포페아", "Poppea"},
    {"콘체타", "Concetta"},
}};

struct MapEntry {
    std::string_view name;
    Point point;
};

inline constexpr std::array<MapEntry, 3> MAPS{{
    {"화려한 도서관", recognition::STAGE_POINTS[0]},
    {"유제품 공장", recognition::STAGE_POINTS[1]},
    {"갈로의 탑", recognition::STAGE_POINTS[2]},
}};

inline constexpr std::array<Label, 3> MAP_EN{{
    {"화려한 도서관", "Grand Library"},
    {"유제품 공장", "Dairy Factory"},
    {"갈로의 탑", "Gallo Tower"},
}};

inline constexpr int ZOOM_MAX_CLICKS = 12;  // from any zoom level to the maximum
inline constexpr int LIST_SCROLL_RESET_NOTCHES = 20;

// Click points; a name outside the tables throws std::invalid_argument
// ("모르는 캐릭터: {name}", "모르는 맵: {name}").
Point char_pos(std::string_view name);
Point map_pos(std::string_view name);

// The English label of a character or stage, or the name itself when it has none.
std::string char_label(std::string_view name);
std::string map_label(std::string_view name);

}  // namespace brakken::menus
