// Which build of the loops this processor runs (core/vector_code.hpp).

#include "core/correlation_kernels.hpp"
#include "core/fft_kernels.hpp"
#include "core/vector_code.hpp"

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_AMD64))
#include <immintrin.h>
#include <intrin.h>
#endif

namespace brakken::core {

namespace build_generic {
CorrelationKernels correlation_kernel_table();
}  // namespace build_generic
namespace build_avx2 {
CorrelationKernels correlation_kernel_table();
}  // namespace build_avx2

bool runs_avx2() {
#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_AMD64))
    int info[4];
    __cpuid(info, 1);
    const bool fma = (info[2] & (1 << 12)) != 0, osxsave = (info[2] & (1 << 27)) != 0, avx = (info[2] & (1 << 28)) != 0;
    if (!(fma && osxsave && avx) || (_xgetbv(0) & 6) != 6) return false;  // the system saves the vector registers
    __cpuidex(info, 7, 0);
    return (info[1] & (1 << 5)) != 0;
#elif defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// The AVX2 builds exist only where the build system made them (x86-64).
#if defined(BRAKKEN_AVX2_BUILDS)
#define BRAKKEN_AVX2_TABLE(name) &build_avx2::name
#else
#define BRAKKEN_AVX2_TABLE(name) nullptr
#endif

template <class T>
const FftKernels<T>& fft_kernels() {
    static const FftKernels<T> chosen =
        pick_build(&build_generic::fft_kernel_table<T>, BRAKKEN_AVX2_TABLE(fft_kernel_table<T>));
    return chosen;
}

template const FftKernels<float>& fft_kernels<float>();
template const FftKernels<double>& fft_kernels<double>();

const CorrelationKernels& correlation_kernels() {
    static const CorrelationKernels chosen =
        pick_build(&build_generic::correlation_kernel_table, BRAKKEN_AVX2_TABLE(correlation_kernel_table));
    return chosen;
}

}  // namespace brakken::core
