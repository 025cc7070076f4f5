// The maps' loops for any processor the build targets.

#define BRAKKEN_LOOPS_BUILD build_generic
#include "steering/map_loops.hpp"
