#pragma once
// The butterfly passes of core/fft.hpp, built once per instruction set (core/fft_stages.hpp);
// fft_passes() picks the widest the processor runs.

#include <cstddef>

namespace brakken::core {

template <class T>
using FftPassFn = void (*)(bool inverse, int radix, std::size_t m, std::size_t s, const T* xr, const T* xi,
                           std::size_t in_stride, T* yr, T* yi, std::size_t out_stride, const T* w);

// Each pass works on a strip of this many columns: one cache line of each plane per row.
template <class T>
constexpr std::size_t FFT_STRIP = 64 / sizeof(T);

template <class T>
FftPassFn<T> fft_pass();

namespace fft_generic {
template <class T>
void run_pass(bool inverse, int radix, std::size_t m, std::size_t s, const T* xr, const T* xi, std::size_t in_stride,
              T* yr, T* yi, std::size_t out_stride, const T* w);
}  // namespace fft_generic

}  // namespace brakken::core
