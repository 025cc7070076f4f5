#include "sim/popup_frame.hpp"

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/layout.hpp"
#include "sim/noise.hpp"
#include "sim/screens.hpp"
#include "sim/text.hpp"

namespace brakken::sim {

void paint_popup_frame(cv::Mat& out, const State& s, std::string_view header) {
    paint_battle(out, s);
    paint_damage_numbers(out, s);
    paint_hud(out, s);
    darken(out, 0.42);
    const cv::Rect panel = POPUP_OUTER;
    cv::rectangle(out, panel + cv::Size(2, 2) - cv::Point(1, 1), rgb(16, 16, 26), 1);
    out(panel).setTo(SLATE);
    cv::rectangle(out, panel, rgb(150, 156, 200), 3);
    // The header keeps clear of the background's sample row (y 150).
    cv::rectangle(out, cv::Rect(panel.x + 3, panel.y + 3, panel.width - 6, 44), rgb(62, 64, 98), cv::FILLED);
    cv::line(out, {panel.x + 3, panel.y + 47}, {panel.x + panel.width - 4, panel.y + 47}, rgb(150, 156, 200), 1);
    draw_text_centered(out, header, {800, panel.y + 26}, {.height = 32, .color = rgb(255, 236, 150), .outline = rgb(40, 30, 20)});
}

}  // namespace brakken::sim
