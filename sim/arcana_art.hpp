#pragma once
// Pieces shared by the two arcana screens: the "RANDOMAZZO" title plate and the cards.

#include <opencv2/core.hpp>

namespace brakken::sim {

// The title on its own opaque plate, identical on both screens.
void paint_randomazzo_title(cv::Mat& out);
// One card of arcana number `arcana` (0..21) filling `rect`.
void paint_arcana_card(cv::Mat& out, cv::Rect rect, int arcana, bool selected, bool locked);

}  // namespace brakken::sim
