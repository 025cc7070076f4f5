#pragma once
// The resident memory of this process, for the benchmark that plays for hours.

#include <cstddef>

namespace brakken::play {

// Bytes of this process held in physical memory now; 0 where it cannot be read.
std::size_t resident_bytes();

}  // namespace brakken::play
