#pragma once
// The drawing pieces every chart of played runs shares: captions, a value axis with its grid,
// a run-time axis, tick steps a person reads at a glance. Drawn with OpenCV, no display needed.

#include <string>

#include <opencv2/core.hpp>

namespace brakken::play {

void chart_text(cv::Mat& img, const std::string& s, cv::Point at, double scale = 0.5,
                cv::Scalar colour = {30, 30, 30});

// The frame of one panel and ticks every `step` on its value axis with their numbers.
void value_axis(cv::Mat& img, cv::Rect area, double top, double step, const std::string& unit);

// Ticks of run time (min:s) under a panel spanning 0 to `t_end` seconds, with its caption.
void time_axis(cv::Mat& img, cv::Rect area, double t_end);

// A step for about eight ticks up to `top`: 1, 2, 5, 10, 20, 25, 50, ...
double nice_step(double top);

}  // namespace brakken::play
