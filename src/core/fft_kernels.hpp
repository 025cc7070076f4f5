#pragma once
// The inner loops of core/fft.hpp, built once per instruction set (core/fft_stages.hpp):
// fft_kernels() gives the widest build the processor runs.

#include <cstddef>
#include <cstdint>

namespace brakken::core {

// Each pass works on a strip of this many columns: one cache line of each plane per row.
template <class T>
constexpr std::size_t FFT_STRIP = 64 / sizeof(T);

template <class T>
struct FftKernels {
    // One butterfly pass over a strip (see core/fft_stages.hpp).
    void (*pass)(bool inverse, int radix, std::size_t m, std::size_t s, const T* xr, const T* xi, std::size_t in_stride,
                 T* yr, T* yi, std::size_t out_stride, const T* w);
    // A square tile of FFT_STRIP rows of FFT_STRIP values, rows one after the other, into its
    // transpose.
    void (*transpose)(const T* in, T* out);
    // A strip of an 8-bit three-channel picture (FFT_STRIP pixels of `rows` rows, `step` bytes
    // apart) into three strips of its channels, each less its offset.
    void (*split)(const std::uint8_t* pixels, std::size_t step, std::size_t rows, const T* offset, T* out0, T* out1,
                  T* out2);
    // out = sum over three channels of a x conj(b), the channels' spectra `n` values apart.
    void (*correlation_spectrum)(std::size_t n, const T* a_re, const T* a_im, const T* b_re, const T* b_im, T* out_re,
                                 T* out_im);
    // sum[i] += add[i] - sub[i] and sq[i] += add[i]^2 - sub[i]^2 for i < count (sub may be null).
    void (*column_sums)(const std::uint8_t* add, const std::uint8_t* sub, std::size_t count, std::int32_t* sum,
                        std::int32_t* sq);
    // Per channel, the sum and the sum of squares of `pixels` pixels of three channels: out[c] and
    // out[3 + c].
    void (*channel_sums)(const std::uint8_t* row, std::size_t pixels, std::int32_t* out);
    // matchTemplate's last step for `n` placements: r = num x inverse x scale, kept where
    // |r| < 1; up to 1.125 (a window flat or nearly so, or rounding) it counts as +-1, beyond
    // (and for an infinite or undefined ratio) as 0. `out` may be `num`.
    void (*normalise)(std::size_t n, const float* num, const float* inverse, float scale, float* out);
    // From the sums over `n` windows (six planes of n: three channels' sums, then their sums of
    // squares): one over the window's spread as matchTemplate works the spread out, infinite
    // where it takes the window as flat.
    void (*inverse_spread)(std::size_t n, const std::int32_t* sums, double inv_area, float* out);
};

template <class T>
const FftKernels<T>& fft_kernels();

namespace fft_generic {
template <class T>
FftKernels<T> kernels();
}  // namespace fft_generic

#if defined(BRAKKEN_FFT_AVX2)
namespace fft_avx2 {
template <class T>
FftKernels<T> kernels();
}  // namespace fft_avx2
#endif

}  // namespace brakken::core
