#pragma once
// Counts heap allocations of the whole process (C and C++, OpenCV's own included) while
// counting is switched on, by standing in for the C allocator's entry points.

#include <cstddef>

namespace brakken::bench_alloc {

// Whether this build counts at all (with glibc only).
bool available();
void start();
// Allocations since start(); counting stops.
std::size_t stop();

}  // namespace brakken::bench_alloc
