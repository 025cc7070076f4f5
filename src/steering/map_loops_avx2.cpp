// The maps' loops for x86-64 processors with AVX2; built with those instructions enabled and only
// called after the processor has been asked (steering/map_kernels.cpp).

#define BRAKKEN_LOOPS_BUILD build_avx2
#include "steering/map_loops.hpp"
