#pragma once
// The inner loops of core/fft.hpp, built once per instruction set (core/fft_stages.hpp):
// fft_kernels() gives the build this processor runs.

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
};

template <class T>
const FftKernels<T>& fft_kernels();

namespace build_generic {
template <class T>
FftKernels<T> fft_kernel_table();
}  // namespace build_generic

namespace build_avx2 {
template <class T>
FftKernels<T> fft_kernel_table();
}  // namespace build_avx2

}  // namespace brakken::core
