#pragma once
// The launcher's colours, sizes and fonts.

#include <QFont>
#include <QSize>

namespace brakken::launcher {

inline constexpr const char* BG = "#f3f3f3";          // window, body, note, frames, stage buttons
inline constexpr const char* PANEL = "#ffffff";       // character board, plain cells, status bar
inline constexpr const char* TOOLBAR_BG = "#fafafa";  // toolbar and hotkey hint
inline constexpr const char* LINE = "#d3d3d3";        // 1-pixel borders
inline constexpr const char* TXT = "#1a1a1a";
inline constexpr const char* DIMTXT = "#6b6b6b";      // hint, note and status text
inline constexpr const char* ACCENT = "#0078d4";      // border of the selected cell
inline constexpr const char* SEL_FILL = "#e5f1fb";    // fill of the selected cell

inline constexpr int CELL_W = 116;
inline constexpr int CELL_H = 118;

inline constexpr const char* WINDOW_TITLE = "Brakken - Vampire Survivors";

// Tried in this order; the first style the toolkit has is kept.
inline constexpr const char* THEMES[] = {"windowsvista", "windows", "fusion"};

// "맑은 고딕" where Windows has it, else the system's Korean font.
QFont ui_font(int point_size, bool bold = false);
// The log pane's fixed-width font.
QFont log_font(int point_size);

// Size and place of the finished window: its requested size, the height cut to the screen's
// height less 90 pixels; that is also the smallest size the window can be made.
struct Placement {
    QSize size;
    QSize minimum;
    int x = 40;
    int y = 20;
};
Placement place_window(QSize requested, int screen_height);

}  // namespace brakken::launcher
