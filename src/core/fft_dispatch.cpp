// Which build of the butterfly passes this processor runs: the one for AVX2 and FMA where the
// processor and the operating system support them, else the one for the build's target.

#include "core/fft_kernels.hpp"

#if defined(BRAKKEN_FFT_AVX2) && defined(_MSC_VER)
#include <immintrin.h>
#include <intrin.h>
#endif

namespace brakken::core {

namespace {

bool has_avx2_fma() {
#if !defined(BRAKKEN_FFT_AVX2)
    return false;
#elif defined(_MSC_VER)
    int info[4];
    __cpuid(info, 1);
    const bool fma = (info[2] & (1 << 12)) != 0, osxsave = (info[2] & (1 << 27)) != 0, avx = (info[2] & (1 << 28)) != 0;
    if (!(fma && osxsave && avx) || (_xgetbv(0) & 6) != 6) return false;  // the system saves the vector registers
    __cpuidex(info, 7, 0);
    return (info[1] & (1 << 5)) != 0;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#endif
}

}  // namespace

template <class T>
const FftKernels<T>& fft_kernels() {
#if defined(BRAKKEN_FFT_AVX2)
    static const FftKernels<T> chosen = has_avx2_fma() ? fft_avx2::kernels<T>() : fft_generic::kernels<T>();
#else
    static const FftKernels<T> chosen = fft_generic::kernels<T>();
#endif
    return chosen;
}

template const FftKernels<float>& fft_kernels<float>();
template const FftKernels<double>& fft_kernels<double>();

}  // namespace brakken::core
