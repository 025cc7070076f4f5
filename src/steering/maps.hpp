#pragma once
// Threat and gem maps: one frame turned into two coarse grids around the always-centred
// character. The threat map measures enemy-like detail (edges and saturation of a single frame:
// the floor is smooth, enemies are busy), the gem map the share of blue and cyan gems.

#include <array>

#include <opencv2/core.hpp>

#include "core/frame.hpp"

namespace brakken::steering {

struct Extent {
    int width = 0;
    int height = 0;
};

inline constexpr Extent SMALL{320, 180};  // working image; a 1600 x 900 frame shrinks by exactly 5
inline constexpr Extent GRID{32, 18};     // columns and rows of both maps
inline constexpr double HUD_TOP = 0.14;   // share of the working height blanked at top and bottom
inline constexpr double DANGER_LO = 45.0;
inline constexpr double DANGER_HI = 100.0;

// 18 rows by 32 columns; row 0 is the top of the screen, column 0 its left edge.
using CellMap = std::array<std::array<float, 32>, 18>;

struct ThreatGemMaps {
    CellMap threat{};
    CellMap gems{};
};

// Both maps from one pass over a frame (blue-green-red). Every value lies in [0, 1] and the
// largest cell is exactly 1 unless the map is all zero. A frame that is not three 8-bit
// channels, or is empty, gives two zero maps.
ThreatGemMaps maps(const BgrFrame& frame);
CellMap threat_map(const BgrFrame& frame);
CellMap gem_map(const BgrFrame& frame);

// How crowded the screen is, 0 (quiet) to 1 (surrounded), from the normalised threat map.
float danger_level(const CellMap& threat, double lo = DANGER_LO, double hi = DANGER_HI);

// A map as an 18 x 32 single-channel float matrix over the same memory (no copy).
inline cv::Mat as_mat(CellMap& map) { return cv::Mat(18, 32, CV_32F, map.data()->data()); }
inline cv::Mat as_mat(const CellMap& map) {
    return cv::Mat(18, 32, CV_32F, const_cast<float*>(map.data()->data()));
}

// Cell offsets from the character, as fractions of the screen's width (x, to the right) and of
// its height (y, downwards), and their length plus 0.001 so that it is never zero.
struct CellOffsets {
    CellMap ox{};
    CellMap oy{};
    CellMap dist{};
};
CellOffsets _cell_offsets();
namespace detail {
extern const CellMap OX;
extern const CellMap OY;
extern const CellMap DIST;
}  // namespace detail

// Internal step, open for tests: the 320 x 180 working image (blue-green-red, 8-bit) written
// into `small`; with a row range, at least those rows of it.
void _small(const BgrFrame& frame, cv::Mat& small);
void _small(const BgrFrame& frame, cv::Mat& small, int first_row, int end_row);

}  // namespace brakken::steering
