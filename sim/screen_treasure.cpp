// The treasure pop-up of an opened chest: the chest and the open button, then what it held.
#include <string>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/icons.hpp"
#include "sim/noise.hpp"
#include "sim/popup_frame.hpp"
#include "sim/screens.hpp"
#include "sim/text.hpp"
#include "sim/world_art.hpp"

namespace brakken::sim {

void paint_treasure(cv::Mat& out, const State& s) {
    paint_popup_frame(out, s, "보물 상자!");
    const TreasurePopup& t = s.treasure;
    // The chest stays between the rows where option boxes would start, so no gold row
    // of it looks like a box's top edge.
    cv::Mat big;
    cv::resize(chest_sprite(t.opened), big, cv::Size(138, 120), 0, 0, cv::INTER_NEAREST);
    cv::circle(out, {800, 420}, 95, rgb(96, 100, 146), cv::FILLED, cv::LINE_AA);
    blit(out, big, {800 - 69, 362});
    if (!t.opened) {
        draw_text_centered(out, "상자를 발견했습니다!", {800, 190}, {.height = 22, .color = rgb(240, 240, 250), .font = Font::Regular});
        button(out, cv::Rect(700, 535, 200, 50), rgb(60, 110, 220), rgb(24, 40, 100));
        draw_text_centered(out, "열기", {800, 560}, {.height = 24, .color = rgb(255, 255, 255)});
    } else {
        draw_text_centered(out, "획득한 아이템", {800, 190}, {.height = 22, .color = rgb(240, 240, 250), .font = Font::Regular});
        const int n = static_cast<int>(t.items.size());
        for (int i = 0; i < n; ++i) {
            const int x = 800 - (n * 70 - 8) / 2 + i * 70;
            levelup_icon(t.items[static_cast<size_t>(i)], rgb(48, 50, 86)).copyTo(out(cv::Rect(x, 495, LEVELUP_ICON, LEVELUP_ICON)));
        }
        draw_text_centered(out, fmt::format("금화 +{}", t.coins), {800, 590}, {.height = 22, .color = rgb(255, 226, 120)});
        button(out, cv::Rect(700, 640, 200, 50), rgb(60, 110, 220), rgb(24, 40, 100));
        draw_text_centered(out, "완료", {800, 665}, {.height = 24, .color = rgb(255, 255, 255)});
    }
    paint_particles(out, s, cv::Rect(0, 0, out.cols, out.rows));
}

}  // namespace brakken::sim
