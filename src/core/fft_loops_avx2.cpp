// The transform's passes for x86-64 processors with AVX2 and FMA; built with those instructions
// enabled and only called after the processor has been asked (core/vector_builds.cpp).

#define BRAKKEN_LOOPS_BUILD build_avx2
#include "core/fft_stages.hpp"

namespace brakken::core::build_avx2 {
template FftKernels<float> fft_kernel_table<float>();
template FftKernels<double> fft_kernel_table<double>();
}  // namespace brakken::core::build_avx2
