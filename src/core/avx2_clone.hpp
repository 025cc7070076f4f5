#pragma once
// Marks a function with loops that are worth twice as much built for AVX2: where the toolchain
// can choose between builds when the program loads (GNU indirect functions), it is built twice
// and the processor picks; elsewhere it is built once, for the baseline.

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define BRAKKEN_WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define BRAKKEN_WITH_AVX2_CLONE
#endif
