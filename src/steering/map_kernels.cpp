/*
 * Shrinks frames and measures local contrast over bands of rows. The shrinking loop comes from a
 * table chosen once in map_loops, while the Laplacian is computed here directly. Both clip their
 * range to the picture and write at full-picture positions, so separate bands can fill one output.
 */
#include "steering/map_kernels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/vector_code.hpp"

namespace brakken::steering {

namespace build_generic {
MapLoops map_loop_table();
}  // namespace build_generic
namespace build_avx2 {
MapLoops map_loop_table();
}  // namespace build_avx2

const MapLoops& map_loops() {
#if defined(BRAKKEN_AVX2_BUILDS)
    static const MapLoops chosen = core::pick_build(&build_generic::map_loop_table, &build_avx2::map_loop_table);
#else
    static const MapLoops chosen = build_generic::map_loop_table();
#endif
    return chosen;
}

namespace {

constexpr int FACTOR = 5;
constexpr int FRAME_W = 1600;
constexpr int FRAME_H = 900;

// Mirrors an index one step outside without repeating the edge: with n = 5, -1 becomes 1 and 5
// becomes 3. It needs n of at least 2.
int reflect101(int i, int n) {
    if (i < 0) return -i;
    if (i >= n) return 2 * n - 2 - i;
    return i;
}

}  // namespace

void _shrink_by_five(const cv::Mat& frame, cv::Mat& small, int first_row, int end_row) {
    // A buffer already of this size and type is kept, so rows outside the range retain their
    // contents. Small row 10 is made from frame rows 50 to 54.
    small.create(FRAME_H / FACTOR, FRAME_W / FACTOR, CV_8UC3);
    const auto shrink_row = map_loops().shrink_row;
    for (int sy = std::max(first_row, 0); sy < std::min(end_row, FRAME_H / FACTOR); ++sy) {
        const std::uint8_t* rows[FACTOR];
        for (int i = 0; i < FACTOR; ++i) rows[i] = frame.ptr<std::uint8_t>(sy * FACTOR + i);
        shrink_row(rows, small.ptr<std::uint8_t>(sy));
    }
}

void _abs_laplacian3(const std::uint8_t* grey, int rows, int cols, float* out) {
    _abs_laplacian3(grey, rows, cols, 0, rows, out);
}

void _abs_laplacian3(const std::uint8_t* grey, int rows, int cols, int first_row, int end_row, float* out) {
    for (int y = std::max(first_row, 0); y < std::min(end_row, rows); ++y) {
        // Neighbour rows come from the whole picture, even outside the band, so a band gives the
        // same values as a full pass.
        const std::uint8_t* up = grey + reflect101(y - 1, rows) * cols;
        const std::uint8_t* mid = grey + y * cols;
        const std::uint8_t* down = grey + reflect101(y + 1, rows) * cols;
        float* o = out + y * cols;
        // Borders first, then the inner columns without index mirroring.
        for (int x : {0, cols - 1}) {
            const int l = reflect101(x - 1, cols), r = reflect101(x + 1, cols);
            o[x] = static_cast<float>(std::abs(2 * (up[l] + up[r] + down[l] + down[r]) - 8 * mid[x]));
        }
        for (int x = 1; x < cols - 1; ++x)
            o[x] = static_cast<float>(std::abs(2 * (up[x - 1] + up[x + 1] + down[x - 1] + down[x + 1]) - 8 * mid[x]));
    }
}

}  // namespace brakken::steering
