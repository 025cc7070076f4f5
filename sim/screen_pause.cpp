// The pause screen: held items with their level pips, statistics, the square map view of the
// surroundings, the zoom buttons and the held arcana.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "sim/arcana_art.hpp"
#include "sim/draw.hpp"
#include "sim/icons.hpp"
#include "sim/layout.hpp"
#include "sim/noise.hpp"
#include "sim/pause_layout.hpp"
#include "sim/screens.hpp"
#include "sim/text.hpp"
#include "sim/world_art.hpp"

namespace brakken::sim {

namespace {

const cv::Scalar SOCKET = rgb(62, 57, 82);
const cv::Scalar SOCKET_EMPTY = rgb(32, 29, 44);
const cv::Scalar PIP_GOLD = rgb(246, 190, 50);
const cv::Scalar MAP_BORDER = rgb(184, 192, 224);

void paint_inventory(cv::Mat& out, const State& s) {
    const cv::Rect panel(PAUSE_INVENTORY_BOX.x, PAUSE_INVENTORY_BOX.y, PAUSE_INVENTORY_BOX.width, 228);
    fill_translucent(out, panel, rgb(26, 22, 44), 0.45);
    cv::rectangle(out, panel, rgb(120, 110, 160), 1);
    for (const InventorySlot& slot : inventory_layout(s)) {
        blit(out, inventory_sprite(slot.name), slot.icon.tl());
        for (size_t i = 0; i < slot.pips.size(); ++i) {
            const cv::Point p = slot.pips[i];
            out(cv::Rect(p.x - 2, p.y - 2, PIP_SIZE + 4, PIP_SIZE + 4)).setTo(SOCKET);
            out(cv::Rect(p.x, p.y, PIP_SIZE, PIP_SIZE)).setTo(static_cast<int>(i) < slot.lit ? PIP_GOLD : SOCKET_EMPTY);
        }
    }
}

void paint_stats(cv::Mat& out, const State& s) {
    const cv::Rect panel = PAUSE_STAT_PANEL;
    fill_translucent(out, panel, rgb(26, 22, 44), 0.7);
    cv::rectangle(out, panel, rgb(120, 110, 160), 1);
    const int hp_max = 100 + 20 * static_cast<int>(std::count_if(s.passives.begin(), s.passives.end(),
                                                                   [](const HeldItem& h) { return h.name == "검은심장"; }));
    const std::array<std::pair<const char*, std::string>, 16> rows{{
        {"최대 체력", std::to_string(hp_max)},
        {"현재 체력", std::to_string(static_cast<int>(std::lround(hp_max * std::clamp(s.hud.hp, 0.0, 1.0))))},
        {"회복", "0.2"},
        {"방어력", "1"},
        {"이동 속도", "+10%"},
        {"힘", "+20%"},
        {"범위", "+10%"},
        {"속도", "-"},
        {"지속시간", "-"},
        {"투사체 수", "-"},
        {"쿨다운", "-8%"},
        {"행운", "-"},
        {"성장", "+8%"},
        {"탐욕", "-"},
        {"저주", "-"},
        {"부활", "1"},
    }};
    const TextStyle label{.height = 16, .color = rgb(220, 220, 232), .font = Font::Regular};
    const TextStyle value{.height = 16, .color = rgb(255, 255, 255), .font = Font::Bold};
    for (size_t i = 0; i < rows.size(); ++i) {
        const int y = panel.y + 14 + static_cast<int>(i) * 29;
        draw_text(out, rows[i].first, {panel.x + 14, y}, label);
        draw_text(out, rows[i].second, {panel.x + panel.width - 14 - text_width(rows[i].second, value), y}, value);
    }
}

cv::Mat scaled(const cv::Mat& sprite, double k, int min_side) {
    const int w = std::max(min_side, static_cast<int>(std::lround(sprite.cols * k)));
    const int h = std::max(min_side, static_cast<int>(std::lround(sprite.rows * k)));
    cv::Mat out;
    cv::resize(sprite, out, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    return out;
}

// Chests and food on the map: the live sprite, smaller, with a light rim and a dark edge like
// the items' map icons.
cv::Mat map_icon_of(const cv::Mat& sprite, cv::Size size, const cv::Scalar& rim) {
    cv::Mat small;
    cv::resize(sprite, small, size, 0, 0, cv::INTER_AREA);
    cv::Mat padded(size.height + 4, size.width + 4, CV_8UC4, cv::Scalar::all(0));
    small.copyTo(padded(cv::Rect(2, 2, size.width, size.height)));
    return outline_sprite(outline_sprite(padded, rim, 1), cv::Scalar(30, 20, 30), 1);
}

const cv::Mat& map_chest_icon() {
    static const cv::Mat icon = map_icon_of(chest_sprite(false), {30, 26}, cv::Scalar(200, 250, 255));
    return icon;
}

const cv::Mat& map_arcana_icon() {
    static const cv::Mat icon = map_icon_of(arcana_chest_sprite(), {30, 26}, cv::Scalar(255, 220, 250));
    return icon;
}

const cv::Mat& map_chicken_icon() {
    static const cv::Mat icon = map_icon_of(chicken_sprite(), {26, 22}, cv::Scalar(200, 250, 255));
    return icon;
}

void paint_map_floor(cv::Mat& view, const State& s, double k) {
    const cv::Mat& tile = floor_tile(s.world.stage);
    const cv::Point origin = PAUSE_MAP_BOX.tl();
    std::vector<int> tx(static_cast<size_t>(view.cols));
    auto wrap = [](double v) {
        const int i = static_cast<int>(std::floor(v));
        return ((i % FLOOR_PERIOD) + FLOOR_PERIOD) % FLOOR_PERIOD;
    };
    for (int x = 0; x < view.cols; ++x) tx[static_cast<size_t>(x)] = wrap(s.world.camera.x + (origin.x + x - PAUSE_MAP_CENTER.x) / k);
    for (int y = 0; y < view.rows; ++y) {
        const auto* src = tile.ptr<cv::Vec3b>(wrap(s.world.camera.y + (origin.y + y - PAUSE_MAP_CENTER.y) / k));
        auto* dst = view.ptr<cv::Vec3b>(y);
        for (int x = 0; x < view.cols; ++x) {
            const cv::Vec3b& p = src[tx[static_cast<size_t>(x)]];
            dst[x] = cv::Vec3b(static_cast<uchar>(p[0] * 3 / 4), static_cast<uchar>(p[1] * 3 / 4), static_cast<uchar>(p[2] * 3 / 4));
        }
    }
}

void paint_map(cv::Mat& out, const State& s) {
    const World& w = s.world;
    const double k = map_scale(s.pause.zoom);
    cv::Mat view = out(PAUSE_MAP_BOX);
    paint_map_floor(view, s, k);
    const cv::Point2d o(PAUSE_MAP_BOX.tl());
    auto local = [&](cv::Point2d world) {
        const cv::Point2d p = map_position(s, world) - o;
        return cv::Point(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    };
    for (const Obstacle& ob : w.obstacles) {
        bool clamped = false;
        const cv::Point2d a = map_position(s, ob.rect.tl(), &clamped);
        const cv::Point tl(static_cast<int>(std::lround(a.x - o.x)), static_cast<int>(std::lround(a.y - o.y)));
        const cv::Rect r(tl, cv::Size(static_cast<int>(std::lround(ob.rect.width * k)), static_cast<int>(std::lround(ob.rect.height * k))));
        if (clamped) continue;
        // Walls and furniture are dark shapes without outlines: only pickups should catch the eye.
        const cv::Rect inside = r & cv::Rect(0, 0, view.cols, view.rows);
        if (!inside.empty()) view(inside) *= 0.85;
    }
    for (const Gem& g : w.gems) {
        bool clamped = false;
        map_position(s, g.pos, &clamped);
        if (!clamped) cv::rectangle(view, cv::Rect(local(g.pos) - cv::Point(1, 1), cv::Size(3, 3)), rgb(150, 160, 186), cv::FILLED);
    }
    // Enemies, dimmed so that only items catch the eye.
    std::array<cv::Mat, ENEMY_KINDS> dimmed;
    for (const Enemy& e : w.enemies) {
        bool clamped = false;
        map_position(s, e.pos, &clamped);
        if (clamped) continue;
        cv::Mat& d = dimmed[static_cast<size_t>(e.kind)];
        if (d.empty()) d = scaled(dim_sprite(enemy_sprite(e.kind, 0), 0.9, 0.45), k, 6);
        blit_centered(view, d, local(e.pos));
    }
    // Things worth walking to; those beyond the view sit on its border, across the line.
    struct Mark {
        const cv::Mat* icon;
        cv::Point2d world;
    };
    std::vector<Mark> marks;
    for (const Chest& c : w.chests) marks.push_back({&map_chest_icon(), c.pos});
    for (const ArcanaChest& c : w.arcana_chests) marks.push_back({&map_arcana_icon(), c.pos});
    for (const Chicken& c : w.chickens) marks.push_back({&map_chicken_icon(), c.pos});
    for (const FloorItem& it : w.items) marks.push_back({&map_sprite(it.name), it.pos});
    std::vector<Mark> on_border;
    for (const Mark& m : marks) {
        bool clamped = false;
        map_position(s, m.world, &clamped);
        if (clamped) {
            on_border.push_back(m);
        } else {
            blit_centered(view, *m.icon, local(m.world));
        }
    }
    cv::rectangle(out, PAUSE_MAP_BOX, MAP_BORDER, 2);
    for (const Mark& m : on_border) blit_centered(out, *m.icon, local(m.world) + PAUSE_MAP_BOX.tl());
    cv::Mat hero = scaled(character_sprite(s.character), 0.62, 8);
    blit_centered(view, hero, PAUSE_MAP_CENTER - PAUSE_MAP_BOX.tl() - cv::Point(0, 6));
}

void paint_zoom(cv::Mat& out, const State& s) {
    const cv::Rect plus(ZOOM_IN_BTN.x - 20, ZOOM_IN_BTN.y - 20, 40, 40);
    const cv::Rect minus(ZOOM_IN_BTN.x + 88, ZOOM_IN_BTN.y - 20, 40, 40);
    for (const cv::Rect& b : {plus, minus}) button(out, b, rgb(80, 76, 110), rgb(30, 26, 46));
    cv::line(out, ZOOM_IN_BTN - cv::Point(9, 0), ZOOM_IN_BTN + cv::Point(9, 0), rgb(255, 255, 255), 3);
    cv::line(out, ZOOM_IN_BTN - cv::Point(0, 9), ZOOM_IN_BTN + cv::Point(0, 9), rgb(255, 255, 255), 3);
    const cv::Point m(minus.x + 20, minus.y + 20);
    cv::line(out, m - cv::Point(9, 0), m + cv::Point(9, 0), rgb(255, 255, 255), 3);
    // Zoom level dots between and beyond the buttons.
    for (int i = 0; i < ZOOM_STEPS; ++i) {
        const cv::Point d(ZOOM_IN_BTN.x + 150 + i * 12, ZOOM_IN_BTN.y);
        cv::circle(out, d, 4, i < s.pause.zoom ? rgb(230, 230, 250) : rgb(70, 66, 90), cv::FILLED, cv::LINE_AA);
    }
}

void paint_side(cv::Mat& out, const State& s) {
    const cv::Rect panel(1365, 150, 200, 300);
    fill_translucent(out, panel, rgb(26, 22, 44), 0.7);
    cv::rectangle(out, panel, rgb(120, 110, 160), 1);
    draw_text(out, "아르카나", {panel.x + 12, panel.y + 8}, {.height = 18, .color = rgb(230, 220, 250)});
    paint_arcana_card(out, cv::Rect(panel.x + 55, panel.y + 50, 90, 140), s.start_arcana.selected, false, false);
    const std::array<const char*, 3> labels{"계속", "옵션", "포기"};
    for (size_t i = 0; i < labels.size(); ++i) {
        const cv::Rect b(1375, 560 + static_cast<int>(i) * 70, 180, 52);
        button(out, b, i == 0 ? rgb(60, 110, 220) : rgb(80, 76, 110), rgb(30, 26, 46));
        draw_text_centered(out, labels[i], {b.x + b.width / 2, b.y + b.height / 2}, {.height = 22, .color = rgb(255, 255, 255)});
    }
}

}  // namespace

void paint_pause(cv::Mat& out, const State& s) {
    // The battle stands still behind a dark tint; the pause screen's panels replace the HUD.
    paint_battle(out, s);
    darken(out, pause_dim_factor(s), pause_tint(s));
    draw_text_centered(out, "일시 정지", {800, 22}, {.height = 26, .color = rgb(240, 236, 255), .outline = rgb(20, 16, 30), .outline_width = 2});
    draw_text_centered(out, fmt::format("{:02d}:{:02d}", s.hud.seconds / 60, s.hud.seconds % 60),
                       {PAUSE_TIMER.x + PAUSE_TIMER.width / 2, PAUSE_TIMER.y + PAUSE_TIMER.height / 2},
                       {.height = 28, .color = rgb(255, 255, 255), .outline = rgb(0, 0, 0), .outline_width = 2});
    paint_inventory(out, s);
    paint_stats(out, s);
    paint_map(out, s);
    paint_zoom(out, s);
    paint_side(out, s);
}

}  // namespace brakken::sim
