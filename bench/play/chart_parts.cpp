#include "play/chart_parts.hpp"

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

namespace brakken::play {

void text(cv::Mat& img, const std::string& s, cv::Point at, double scale, cv::Scalar colour) {
    cv::putText(img, s, at, cv::FONT_HERSHEY_SIMPLEX, scale, colour, 1, cv::LINE_AA);
}

void value_axis(cv::Mat& img, cv::Rect area, double top, double step, const std::string& unit) {
    cv::rectangle(img, area, {90, 90, 90}, 1);
    for (double v = 0; v <= top + 1e-9; v += step) {
        const int y = area.y + area.height - static_cast<int>(v / top * area.height);
        cv::line(img, {area.x - 4, y}, {area.x + area.width, y}, {225, 225, 225}, 1);
        text(img, fmt::format("{:g}", v), {area.x - 46, y + 5}, 0.42);
    }
    text(img, unit, {area.x, area.y - 8}, 0.5);
}

void time_axis(cv::Mat& img, cv::Rect area, double t_end) {
    const auto px = [&](double t) { return area.x + static_cast<int>(t / t_end * area.width); };
    double step = 1800.0;
    for (double s : {5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0})
        if (t_end / s <= 10) {
            step = s;
            break;
        }
    for (double t = 0; t <= t_end + 1e-9; t += step) {
        cv::line(img, {px(t), area.y + area.height}, {px(t), area.y + area.height + 4}, {90, 90, 90});
        text(img, fmt::format("{}:{:02}", static_cast<int>(t) / 60, static_cast<int>(t) % 60),
             {px(t) - 16, area.y + area.height + 20}, 0.42);
    }
    text(img, "run time (min:s)", {area.x + area.width / 2 - 60, area.y + area.height + 45}, 0.5);
}

double nice_step(double top) {
    for (double s : {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 500.0, 1000.0})
        if (top / s <= 8) return s;
    return top / 8;
}

}  // namespace brakken::play
