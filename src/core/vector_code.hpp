#pragma once
// Loops meant to become vector code, and the one way they are built for AVX2 as well.
//
// A unit's hot loops live in a header of loops (core/fft_stages.hpp, core/correlation_loops.hpp,
// steering/map_loops.hpp) that is compiled twice: once for the build's target, once with AVX2
// and FMA, each time in a namespace of its own (the header reads BRAKKEN_LOOPS_BUILD). Each build
// gives a table of function pointers; pick_build() takes the AVX2 table when the processor and
// the operating system run those instructions. Everything in such a header has internal linkage
// and calls no library function: a copy built for the wider instruction set must never be
// picked up by the linker for code that runs anywhere.
//
// BRAKKEN_RESTRICT: a pointer whose values no other pointer of the loop reaches.
// BRAKKEN_IVDEP: the loop that follows carries no dependence between iterations (restrict
// qualifiers do not survive inlining everywhere).

#if defined(_MSC_VER)
#include <math.h>
#define BRAKKEN_RESTRICT __restrict
#define BRAKKEN_INLINE __forceinline
#define BRAKKEN_IVDEP __pragma(loop(ivdep))
#define BRAKKEN_SQRTF(x) sqrtf(x)
#define BRAKKEN_INFINITYF HUGE_VALF
#elif defined(__clang__)
#define BRAKKEN_RESTRICT __restrict__
#define BRAKKEN_INLINE inline __attribute__((always_inline))
#define BRAKKEN_IVDEP _Pragma("clang loop vectorize(assume_safety)")
#define BRAKKEN_SQRTF(x) __builtin_sqrtf(x)
#define BRAKKEN_INFINITYF __builtin_huge_valf()
#else
#define BRAKKEN_RESTRICT __restrict__
#define BRAKKEN_INLINE inline __attribute__((always_inline))
#define BRAKKEN_IVDEP _Pragma("GCC ivdep")
#define BRAKKEN_SQRTF(x) __builtin_sqrtf(x)
#define BRAKKEN_INFINITYF __builtin_huge_valf()
#endif

#include <type_traits>

namespace brakken::core {

// Whether this processor and its operating system run AVX2 and FMA (false off x86-64).
bool runs_avx2();

// The table of the build this processor runs. `avx2` is null where there is no such build.
template <class Table>
Table pick_build(Table (*generic)(), std::type_identity_t<Table (*)()> avx2) {
    return avx2 && runs_avx2() ? avx2() : generic();
}

}  // namespace brakken::core
