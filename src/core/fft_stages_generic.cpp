// The butterfly passes for any processor the build targets.

#define BRAKKEN_FFT_STAGES_NAMESPACE fft_generic
#include "core/fft_stages.hpp"

namespace brakken::core::fft_generic {
template FftKernels<float> kernels<float>();
template FftKernels<double> kernels<double>();
}  // namespace brakken::core::fft_generic
