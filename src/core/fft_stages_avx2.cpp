// The butterfly passes for x86-64 processors with AVX2 and FMA; built with those instructions
// enabled and only called after the processor has been asked (core/fft.cpp).

#define BRAKKEN_FFT_STAGES_NAMESPACE fft_avx2
#include "core/fft_stages.hpp"

namespace brakken::core::fft_avx2 {
template FftKernels<float> kernels<float>();
template FftKernels<double> kernels<double>();
}  // namespace brakken::core::fft_avx2
