#pragma once
// The inner loops of the correlation's statistics and of the colour-axis bound, built once per
// instruction set (core/correlation_loops.hpp): correlation_kernels() gives the build this
// processor runs.

#include <cstddef>
#include <cstdint>

namespace brakken::core {

// Of a row of placements: how many pass the axis bound's open test, and how many are too flat
// along the axis for it.
struct OpenCount {
    int open = 0, nearly_flat = 0;
};

struct CorrelationKernels {
    // out = sum over three channels (or one) of a x conj(b), the channels' spectra `n` values
    // apart (core/conj_product.hpp).
    void (*conj_product3)(std::size_t n, const float* a_re, const float* a_im, const float* b_re, const float* b_im,
                          float* out_re, float* out_im);
    void (*conj_product1)(std::size_t n, const float* a_re, const float* a_im, const float* b_re, const float* b_im,
                          float* out_re, float* out_im);
    // sum[i] += add[i] - sub[i] and sq[i] += add[i]^2 - sub[i]^2 for i < count (sub may be null).
    void (*column_sums)(const std::uint8_t* add, const std::uint8_t* sub, std::size_t count, std::int32_t* sum,
                        std::int32_t* sq);
    // Per channel, the sum and the sum of squares of `pixels` pixels of three channels: out[c] and
    // out[3 + c].
    void (*channel_sums)(const std::uint8_t* row, std::size_t pixels, std::int32_t* out);
    // Of a window of `width` x `height` pixels and a template of the same size (three channels
    // each, rows `window_step` and `templ_step` bytes apart): per channel the window's sum
    // (out[c]) and its products with the template (out[3 + c]), and the window's sum of squares
    // over all channels (out[6]).
    void (*window_sums)(const std::uint8_t* window, std::size_t window_step, const std::uint8_t* templ,
                        std::size_t templ_step, std::size_t width, std::size_t height, std::int64_t* out);
    // matchTemplate's last step for `n` placements: r = num x inverse x scale, kept where
    // |r| < 1; up to 1.125 (a window flat or nearly so, or rounding) it counts as +-1, beyond
    // (and for an infinite or undefined ratio) as 0. `out` may be `num`.
    void (*normalise)(std::size_t n, const float* num, const float* inverse, float scale, float* out);
    // From the sums over `n` windows (six planes of n: three channels' sums, then their sums of
    // squares): one over the window's spread as matchTemplate works the spread out, infinite
    // where it takes the window as flat.
    void (*inverse_spread)(std::size_t n, const std::int32_t* sums, double inv_area, float* out);

    // The colour-axis bound (core/axis_bound.hpp). The axis values (weights w0, w1, w2 of the
    // three channels) of a row of `w` pixels into `out`; returns their sum.
    std::int32_t (*axis_row)(const std::uint8_t* row, int w, int w0, int w1, int w2, std::int16_t* out);
    // Column sums and sums of squares of axis values: row `add` comes in, row `remove` (if any)
    // goes out.
    void (*move_columns)(const std::int16_t* add, const std::int16_t* remove, std::size_t cols, std::int32_t* sum,
                         std::int64_t* sq);
    // The summed squared deviations of `n` windows of `tw` columns from running sums along a row
    // (the sums wrap around; their differences are exact where a window's sum fits, and a
    // window's sum of squares must stay below 2^52).
    void (*window_deviations)(const std::uint32_t* rs, const std::int64_t* rq, std::size_t n, std::size_t tw,
                              double inv_area, float* out);
    // Of `n` placements with correlations c and spreads s2: those with c > 0, c^2 >= need x s2
    // and s2 >= flat are open; those with s2 < flat are nearly flat.
    OpenCount (*count_open)(const float* c, const float* s2, std::size_t n, float need, float flat);
};

const CorrelationKernels& correlation_kernels();

}  // namespace brakken::core
