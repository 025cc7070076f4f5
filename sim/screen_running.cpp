// The running game: the battle, damage numbers, the HUD and whatever flies over it.
#include "sim/noise.hpp"
#include "sim/screens.hpp"

namespace brakken::sim {

void paint_running(cv::Mat& out, const State& s) {
    paint_battle(out, s);
    paint_damage_numbers(out, s);
    paint_hud(out, s);
    paint_particles(out, s, cv::Rect(0, 0, out.cols, out.rows));
    paint_weapon_found(out, s);
}

}  // namespace brakken::sim
