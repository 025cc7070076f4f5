#include "steering/map_kernels.hpp"

#include "core/vector_code.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace brakken::pilot {

namespace {

constexpr int FACTOR = 5;
constexpr int FRAME_W = 1600;
constexpr int FRAME_H = 900;
constexpr int ROW_VALUES = FRAME_W * 3;

int reflect101(int i, int n) {
    if (i < 0) return -i;
    if (i >= n) return 2 * n - 2 - i;
    return i;
}

}  // namespace

BRAKKEN_WITH_AVX2_CLONE
void _shrink_by_five(const cv::Mat& frame, cv::Mat& small, int first_row, int end_row) {
    small.create(FRAME_H / FACTOR, FRAME_W / FACTOR, CV_8UC3);
    // Per output row: the five rows summed down each column, then five neighbouring pixels of
    // each channel summed along the row and rounded to their mean. Both loops run over plain
    // arrays without gaps, so that they become vector code; every fifth mean is then picked out.
    constexpr int SPAN = (FACTOR - 1) * 3;  // from a block's first pixel to its last, in values
    std::array<std::uint16_t, ROW_VALUES> column_sums;
    std::array<std::uint8_t, ROW_VALUES> means;
    for (int sy = std::max(first_row, 0); sy < std::min(end_row, FRAME_H / FACTOR); ++sy) {
        const std::uint8_t* r0 = frame.ptr<std::uint8_t>(sy * FACTOR);
        const std::uint8_t* r1 = frame.ptr<std::uint8_t>(sy * FACTOR + 1);
        const std::uint8_t* r2 = frame.ptr<std::uint8_t>(sy * FACTOR + 2);
        const std::uint8_t* r3 = frame.ptr<std::uint8_t>(sy * FACTOR + 3);
        const std::uint8_t* r4 = frame.ptr<std::uint8_t>(sy * FACTOR + 4);
        std::uint16_t* cs = column_sums.data();
        for (int i = 0; i < ROW_VALUES; ++i)
            cs[i] = static_cast<std::uint16_t>(r0[i] + r1[i] + r2[i] + r3[i] + r4[i]);
        std::uint8_t* m = means.data();
        for (int i = 0; i < ROW_VALUES - SPAN; ++i)
            m[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(cs[i] + cs[i + 3] + cs[i + 6] + cs[i + 9] + cs[i + 12] + 12) / 25);
        std::uint8_t* out = small.ptr<std::uint8_t>(sy);
        for (int sx = 0; sx < FRAME_W / FACTOR; ++sx) {
            out[sx * 3] = m[sx * FACTOR * 3];
            out[sx * 3 + 1] = m[sx * FACTOR * 3 + 1];
            out[sx * 3 + 2] = m[sx * FACTOR * 3 + 2];
        }
    }
}

void _abs_laplacian3(const std::uint8_t* grey, int rows, int cols, float* out) {
    _abs_laplacian3(grey, rows, cols, 0, rows, out);
}

void _abs_laplacian3(const std::uint8_t* grey, int rows, int cols, int first_row, int end_row, float* out) {
    for (int y = std::max(first_row, 0); y < std::min(end_row, rows); ++y) {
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

}  // namespace brakken::pilot
