#pragma once
// Pieces every chart of played runs is drawn with.

#include <string>

#include <opencv2/core.hpp>

namespace brakken::play {

// Latin text in the charts' font.
void text(cv::Mat& img, const std::string& s, cv::Point at, double scale = 0.5, cv::Scalar colour = {30, 30, 30});

// The axes of one panel: a frame, ticks every `step` on the value axis with their numbers.
void value_axis(cv::Mat& img, cv::Rect area, double top, double step, const std::string& unit);

// Ticks of run time (min:s) under a panel spanning 0 to `t_end` seconds, with its caption.
void time_axis(cv::Mat& img, cv::Rect area, double t_end);

// A round tick step that puts at most eight ticks under `top`.
double nice_step(double top);

}  // namespace brakken::play
