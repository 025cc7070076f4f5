#pragma once
// The per-pixel loops of the threat and gem maps (steering/map_kernels.hpp), a header of loops
// compiled once per instruction set (core/vector_code.hpp).

#include <cstdint>

#include "core/vector_code.hpp"
#include "steering/map_kernels.hpp"
#include "steering/pixel_formulas.hpp"

#ifndef BRAKKEN_LOOPS_BUILD
#error "define BRAKKEN_LOOPS_BUILD before including steering/map_loops.hpp"
#endif

namespace brakken::steering::BRAKKEN_LOOPS_BUILD {

namespace {

constexpr int FACTOR = 5;
constexpr int SMALL_WIDTH = 320;
constexpr int ROW_VALUES = SMALL_WIDTH * FACTOR * 3;

void shrink_row(const std::uint8_t* const* rows, std::uint8_t* out) {
    // The five rows summed down each column, then five neighbouring pixels of each channel summed
    // along the row and rounded to their mean. Both loops run over plain arrays without gaps, so
    // that they become vector code; every fifth mean is then picked out.
    constexpr int SPAN = (FACTOR - 1) * 3;  // from a block's first pixel to its last, in values
    std::uint16_t column_sums[ROW_VALUES];
    std::uint8_t means[ROW_VALUES];
    const std::uint8_t *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3], *r4 = rows[4];
    for (int i = 0; i < ROW_VALUES; ++i)
        column_sums[i] = static_cast<std::uint16_t>(r0[i] + r1[i] + r2[i] + r3[i] + r4[i]);
    const std::uint16_t* cs = column_sums;
    for (int i = 0; i < ROW_VALUES - SPAN; ++i)
        means[i] = static_cast<std::uint8_t>(
            static_cast<std::uint16_t>(cs[i] + cs[i + 3] + cs[i + 6] + cs[i + 9] + cs[i + 12] + 12) / 25);
    for (int sx = 0; sx < SMALL_WIDTH; ++sx) {
        out[sx * 3] = means[sx * FACTOR * 3];
        out[sx * 3 + 1] = means[sx * FACTOR * 3 + 1];
        out[sx * 3 + 2] = means[sx * FACTOR * 3 + 2];
    }
}

void colour_row(const std::uint8_t* BRAKKEN_RESTRICT in, std::uint8_t* BRAKKEN_RESTRICT grey,
                float* BRAKKEN_RESTRICT gem, float* BRAKKEN_RESTRICT saturation) {
    for (int x = 0; x < SMALL_WIDTH; ++x) {
        const int b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2];
        grey[x] = _grey(b, g, r);
        gem[x] = (b > 130 && b > r + 35 && g > 60) ? 1.0f : 0.0f;
        saturation[x] = static_cast<float>(_saturation(b, g, r));
    }
}

void threat_row(const float* BRAKKEN_RESTRICT gem, const float* BRAKKEN_RESTRICT edge,
                float* BRAKKEN_RESTRICT saturation_then_threat) {
    for (int x = 0; x < SMALL_WIDTH; ++x)
        saturation_then_threat[x] = gem[x] > 0.0f ? 0.0f : edge[x] + 0.6f * saturation_then_threat[x];
}

}  // namespace

MapLoops map_loop_table() { return {&shrink_row, &colour_row, &threat_row}; }

}  // namespace brakken::steering::BRAKKEN_LOOPS_BUILD
