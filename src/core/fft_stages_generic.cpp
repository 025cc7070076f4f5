// The butterfly passes for any processor the build targets.

#define BRAKKEN_FFT_STAGES_NAMESPACE fft_generic
#include "core/fft_stages.hpp"

namespace brakken::core::fft_generic {
template void run_pass<float>(bool, int, std::size_t, std::size_t, const float*, const float*, std::size_t, float*,
                              float*, std::size_t, const float*);
template void run_pass<double>(bool, int, std::size_t, std::size_t, const double*, const double*, std::size_t,
                               double*, double*, std::size_t, const double*);
}  // namespace brakken::core::fft_generic
