// The correlation's statistics for x86-64 processors with AVX2; built with those instructions
// enabled (no contraction into fused multiply-adds) and only called after the processor has been
// asked (core/vector_builds.cpp).

#define BRAKKEN_LOOPS_BUILD build_avx2
#include "core/correlation_loops.hpp"
