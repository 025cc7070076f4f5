#pragma once
// Pixel kernels of the threat and gem maps. They give exactly what OpenCV's `resize` (area, by
// a whole factor), `cvtColor` (grey and HSV saturation, 8-bit) and `Laplacian` (aperture 3)
// give, without the temporary buffers those calls allocate on every tick.

#include <cstdint>

#include <opencv2/core.hpp>

#include "steering/pixel_formulas.hpp"

namespace brakken::steering {

// 5 x 5 block means of a 1600 x 900 frame into rows [first_row, end_row) of a 320 x 180
// picture, rounded to nearest.
void _shrink_by_five(const cv::Mat& frame, cv::Mat& small, int first_row, int end_row);

// The loops of the maps, built once per instruction set (steering/map_loops.hpp); map_loops()
// gives the build this processor runs.
struct MapLoops {
    // One row of 5 x 5 block means (320 pixels) from the five rows r[0..4] of a 1600-pixel-wide
    // frame, rounded to nearest.
    void (*shrink_row)(const std::uint8_t* const* rows, std::uint8_t* out);
    // Per pixel of a 320-pixel working row: its grey value, whether it is a gem (1 or 0), and
    // its saturation.
    void (*colour_row)(const std::uint8_t* in, std::uint8_t* grey, float* gem, float* saturation);
    // A working row's threat: edges and saturation, none where a gem is (written over the
    // saturation).
    void (*threat_row)(const float* gem, const float* edge, float* saturation_then_threat);
};
const MapLoops& map_loops();

// |Laplacian| with aperture 3 (kernel 2 0 2 / 0 -8 0 / 2 0 2, mirrored border without
// repeating the edge) of a rows x cols grey picture, into `out` (rows x cols); with a row range,
// only those rows (their neighbours are read).
void _abs_laplacian3(const std::uint8_t* grey, int rows, int cols, float* out);
void _abs_laplacian3(const std::uint8_t* grey, int rows, int cols, int first_row, int end_row, float* out);

}  // namespace brakken::steering
