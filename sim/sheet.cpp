#include "sim/sheet.hpp"

#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "sim/draw.hpp"
#include "sim/sim.hpp"
#include "sim/text.hpp"

namespace brakken::sim {

cv::Mat contact_sheet(std::uint64_t seed) {
    constexpr int TILE_W = 400, TILE_H = 225, LABEL = 26, COLS = 4;
    std::vector<std::pair<std::string, State>> tiles;
    std::uint64_t n = seed;  // consecutive seeds show all three stages
    for (Screen screen : all_screens()) tiles.emplace_back(screen_name(screen), sample_state(screen, n++));
    for (Screen screen : {Screen::Running, Screen::LevelUp, Screen::StageCleared}) {
        State s = sample_state(screen, seed + 1);
        s.noise.enabled = true;
        if (screen == Screen::Running) {
            s.noise.weapon_found = true;
            s.hud.hp = 0.45;
        }
        if (screen == Screen::LevelUp) {
            s.levelup.options.push_back({.item = "치킨", .kind = OptionKind::Always, .ribbon = true});
            s.levelup.resource_panel = false;
        }
        tiles.emplace_back(std::string(screen_name(screen)) + " + noise", s);
    }
    const int rows = (static_cast<int>(tiles.size()) + COLS - 1) / COLS;
    cv::Mat sheet(rows * (TILE_H + LABEL), COLS * TILE_W, CV_8UC3, rgb(24, 24, 28));
    cv::Mat frame, small;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int col = static_cast<int>(i) % COLS, row = static_cast<int>(i) / COLS;
        const cv::Point at(col * TILE_W, row * (TILE_H + LABEL));
        render_into(tiles[i].second, frame);
        cv::resize(frame, small, cv::Size(TILE_W, TILE_H), 0, 0, cv::INTER_AREA);
        small.copyTo(sheet(cv::Rect(at.x, at.y + LABEL, TILE_W, TILE_H)));
        draw_text(sheet, tiles[i].first, {at.x + 8, at.y + 1}, {.height = 18, .color = rgb(230, 230, 240), .font = Font::Regular});
        cv::rectangle(sheet, cv::Rect(at.x, at.y + LABEL, TILE_W, TILE_H), rgb(70, 70, 80), 1);
    }
    return sheet;
}

}  // namespace brakken::sim
