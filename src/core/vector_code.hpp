#pragma once
// Helps for loops meant to become vector code.
//
// BRAKKEN_RESTRICT: a pointer whose values no other pointer of the loop reaches.
//
// BRAKKEN_WITH_AVX2_CLONE: marks a function whose loops are worth twice as much built for AVX2.
// Where the toolchain can choose between builds when the program loads (GNU indirect
// functions), it is built twice and the processor picks; elsewhere it is built once, for the
// baseline.

#if defined(_MSC_VER)
#define BRAKKEN_RESTRICT __restrict
#else
#define BRAKKEN_RESTRICT __restrict__
#endif

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define BRAKKEN_WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define BRAKKEN_WITH_AVX2_CLONE
#endif
