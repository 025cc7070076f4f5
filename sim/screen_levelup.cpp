// The level-up pop-up: up to four gold-framed option boxes and the resource buttons.
#include <string>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/icons.hpp"
#include "sim/items.hpp"
#include "sim/layout.hpp"
#include "sim/noise.hpp"
#include "sim/popup_frame.hpp"
#include "sim/screens.hpp"
#include "sim/text.hpp"

namespace brakken::sim {

namespace {

const cv::Scalar BOX_NORMAL = rgb(48, 50, 86);
const cv::Scalar BOX_ALWAYS = rgb(150, 150, 40);
const cv::Scalar BOX_GOLD = rgb(226, 178, 58);
const cv::Scalar EVO_GOLD = rgb(246, 188, 36);

void paint_ribbon(cv::Mat& out, int top) {
    // A bookmark ribbon hanging over the box's left edge; it hides the left end of the top row.
    const cv::Scalar red = rgb(196, 30, 44), dark = rgb(110, 12, 24);
    cv::rectangle(out, cv::Rect(BOX_X0, top - 8, 16, 74), red, cv::FILLED);
    const std::vector<cv::Point> tail{{BOX_X0, top + 66}, {BOX_X0 + 16, top + 66}, {BOX_X0 + 16, top + 80},
                                      {BOX_X0 + 8, top + 73}, {BOX_X0, top + 80}};
    cv::fillPoly(out, std::vector<std::vector<cv::Point>>{tail}, red);
    cv::line(out, {BOX_X0 + 3, top - 8}, {BOX_X0 + 3, top + 72}, dark, 1);
    cv::line(out, {BOX_X0 + 12, top - 8}, {BOX_X0 + 12, top + 72}, dark, 1);
}

void paint_option(cv::Mat& out, int index, const LevelUpOption& option) {
    const ItemInfo& info = item_info(option.item);
    const int top = BOX_Y_RANGES[static_cast<size_t>(index)][0];
    const int bottom = BOX_Y_RANGES[static_cast<size_t>(index)][1];
    const cv::Rect box(BOX_X0, top, BOX_X1 - BOX_X0, bottom - top);
    const bool always = option.kind == OptionKind::Always;
    const cv::Scalar bg = always ? BOX_ALWAYS : BOX_NORMAL;
    out(box).setTo(bg);
    cv::rectangle(out, box, BOX_GOLD, 2);
    const int shift = option.ribbon ? RIBBON_ICON_SHIFT : 0;
    levelup_icon(option.item, bg).copyTo(out(cv::Rect(ICON_X0 + shift, top + ICON_TOP_OFFSET, LEVELUP_ICON, LEVELUP_ICON)));

    // Name line: a new item's name is yellow, a held one's white.
    // On the bright olive of an "always" box the letters are dark: light letters blend with
    // olive into gold.
    const cv::Scalar name_col = always ? rgb(40, 30, 10) : option.is_new ? rgb(252, 222, 92) : rgb(255, 255, 255);
    const TextStyle name_style{.height = 24, .color = name_col, .outline = always ? rgb(170, 170, 70) : rgb(20, 20, 30), .outline_width = 2};
    draw_text(out, info.name, {TEXT_X0, top + NAME_Y_OFFSET}, name_style);
    const std::string tag = option.is_new ? std::string("신규!") : fmt::format("레벨: {}", option.level);
    const TextStyle tag_style{.height = 20, .color = always ? rgb(60, 40, 10) : option.is_new ? rgb(255, 196, 80) : rgb(230, 230, 240),
                              .outline = always ? rgb(170, 170, 70) : rgb(20, 20, 30), .outline_width = 2};
    draw_text(out, tag, {TEXT_X1 - 8 - text_width(tag, tag_style), top + NAME_Y_OFFSET + 3}, tag_style);

    // Description; an option that completes an evolution starts it with a gold "evo:".
    int x = TEXT_X0;
    if (option.evo) {
        const TextStyle evo{.height = 26, .color = EVO_GOLD, .font = Font::Bold};
        draw_text(out, "evo:", {x, top + DESC_Y_OFFSET - 4}, evo);
        x += text_width("evo:", evo) + 8;
    }
    const TextStyle desc{.height = 19, .color = always ? rgb(36, 32, 16) : rgb(226, 226, 236), .font = Font::Regular};
    draw_text(out, info.description, {x, top + DESC_Y_OFFSET}, desc);
    const std::string second = info.cls == ItemClass::Consumable ? "즉시 사용됩니다."
                               : option.is_new                    ? "새로 얻습니다."
                                                                  : fmt::format("최대 레벨 {}", info.max_level);
    draw_text(out, second, {TEXT_X0, top + DESC_Y_OFFSET + 28}, desc);
    if (option.ribbon) paint_ribbon(out, top);
}

void paint_resource_panel(cv::Mat& out, const LevelUpPopup& p) {
    const cv::Rect panel(1168, 190, 265, 380);
    out(panel).setTo(rgb(44, 46, 72));
    cv::rectangle(out, panel, rgb(150, 156, 200), 2);
    const char* labels[3] = {"새로고침", "건너뛰기", "제외"};
    const int counts[3] = {p.rerolls, p.skips, p.banishes};
    for (size_t i = 0; i < 3; ++i) {
        const cv::Rect b = RESOURCE_BUTTONS[i];
        button(out, b, rgb(60, 110, 220), rgb(24, 40, 100));
        // The caption sits above the middle and the count low on the left, so the button's
        // colour shows at its centre.
        draw_text_centered(out, labels[i], {b.x + b.width / 2, b.y + 16}, {.height = 18, .color = rgb(255, 255, 255)});
        draw_text(out, fmt::format("x{}", counts[i]), {b.x + 14, b.y + 36}, {.height = 18, .color = rgb(255, 236, 140)});
    }
}

}  // namespace

void paint_levelup(cv::Mat& out, const State& s) {
    paint_popup_frame(out, s, "레벨 업!");
    const auto& options = s.levelup.options;
    for (size_t i = 0; i < options.size() && i < BOX_Y_RANGES.size(); ++i) paint_option(out, static_cast<int>(i), options[i]);
    if (s.levelup.resource_panel) paint_resource_panel(out, s.levelup);
    paint_particles(out, s, cv::Rect(0, 0, out.cols, out.rows));
}

}  // namespace brakken::sim
