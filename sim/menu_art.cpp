#include "sim/menu_art.hpp"

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/layout.hpp"
#include "sim/text.hpp"

namespace brakken::sim {

void paint_menu_backdrop(cv::Mat& out) {
    vertical_gradient(out, cv::Rect(0, 0, out.cols, out.rows), rgb(34, 28, 52), rgb(10, 8, 18));
    for (int y = 20; y < out.rows; y += 48) {
        for (int x = (y / 48) % 2 * 24; x < out.cols; x += 48) {
            cv::circle(out, {x, y}, 2, rgb(52, 44, 76), cv::FILLED);
        }
    }
}

void paint_title_plate(cv::Mat& out, const char* spot_name, std::string_view text, const PlateLook& look, int height) {
    const cv::Rect plate = title_spot(spot_name).rect;
    vertical_gradient(out, plate, look.top, look.bottom);
    cv::rectangle(out, plate, look.rim, 2);
    draw_text_centered(out, text, {plate.x + plate.width / 2, plate.y + plate.height / 2 + 2},
                       {.height = height, .color = look.text, .outline = rgb(16, 12, 24), .outline_width = 3});
}

void labelled_button(cv::Mat& out, cv::Point center, cv::Size size, std::string_view label, const cv::Scalar& fill,
                     const cv::Scalar& rim) {
    button(out, cv::Rect(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height), fill, rim);
    draw_text_centered(out, label, center, {.height = std::min(26, size.height / 2), .color = rgb(255, 255, 255), .outline = rim, .outline_width = 2});
}

}  // namespace brakken::sim
