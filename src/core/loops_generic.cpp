// The core's loops (the transform's passes, the correlation's statistics) for any processor the
// build targets.

#define BRAKKEN_LOOPS_BUILD build_generic
#include "core/correlation_loops.hpp"
#include "core/fft_stages.hpp"

namespace brakken::core::build_generic {
template FftKernels<float> fft_kernel_table<float>();
template FftKernels<double> fft_kernel_table<double>();
}  // namespace brakken::core::build_generic
