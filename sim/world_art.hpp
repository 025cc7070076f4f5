#pragma once
// The battle's art: stage floors, enemies, gems, chests, food, characters and furniture. Sprites
// are premultiplied blue-green-red-alpha pictures made once and kept.

#include <opencv2/core.hpp>

#include "sim/state.hpp"

namespace brakken::sim {

inline constexpr int FLOOR_PERIOD = 512;  // the floor repeats every this many world pixels
inline constexpr int FLOOR_TILE = 64;     // faint tile lines

struct StagePalette {
    cv::Scalar floor;      // blue-green-red
    cv::Scalar line;
    cv::Scalar furniture;  // main colour of its walls and furniture
};
const StagePalette& stage_palette(int stage);

// FLOOR_PERIOD x FLOOR_PERIOD blue-green-red floor of a stage.
const cv::Mat& floor_tile(int stage);
// Paints the floor as seen with the top-left screen pixel at world point `origin`.
void paint_floor(cv::Mat& dst, int stage, cv::Point origin);

// frame 0 or 1 (a wing beat, a step); `scale` to a tenth; `flash` white after a hit; `flip`
// faces it left.
const cv::Mat& enemy_sprite(EnemyKind kind, int frame, double scale = 1.0, bool flash = false, bool flip = false);
const cv::Mat& coin_sprite(bool bag);
const cv::Mat& brazier_sprite(int frame);  // frame 0 or 1: the flames flicker
const cv::Mat& gem_sprite(GemKind kind);
const cv::Mat& chest_sprite(bool open);
const cv::Mat& arcana_chest_sprite();
const cv::Mat& chicken_sprite();
const cv::Mat& floor_item_sprite(const std::string& name);
const cv::Mat& character_sprite(int character);

// Furniture and walls, clipped to `dst`; `at` is the obstacle's top-left corner on screen.
void paint_obstacle(cv::Mat& dst, const Obstacle& obstacle, cv::Point at, int stage);

// The colours that mark a character: robe, hair, skin (blue-green-red).
struct CharacterLook {
    cv::Scalar robe, hair, skin, accent;
};
const CharacterLook& character_look(int character);

}  // namespace brakken::sim
