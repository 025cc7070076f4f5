#pragma once
// The thin HP bar under the always-centred character: red for the HP left, then black for the
// HP lost; not drawn at full HP.

#include "core/frame.hpp"

namespace brakken::recognition {

// Share of HP left, 0.0 to 1.0; 1.0 whenever no readable bar is there.
double hp_ratio(const RgbFrame& img);

}  // namespace brakken::recognition
