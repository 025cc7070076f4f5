#pragma once
// The game simulator's headless face: a `State` describes one moment of the game (which screen
// and everything drawn on it); `render` paints the 1600 x 900 blue-green-red frame the game
// would show. The same state gives the same frame, byte for byte.
//
//   #include "sim/sim.hpp"
//   namespace sim = brakken::sim;
//
//   sim::State s = sim::sample_state(sim::Screen::LevelUp, 7);   // a plausible pop-up, seed 7
//   s.levelup.options = {{.item = "빈책", .evo = true}, {.item = "채찍", .is_new = false, .level = 3}};
//   s.levelup.resource_panel = false;
//   cv::Mat frame = sim::render(s);                 // CV_8UC3, 1600 x 900, BGR
//   BgrFrame f = sim::render_frame(s);              // the same as the grabber's frame type
//
//   s = sim::sample_state(sim::Screen::Running, 3);
//   s.hud.hp = 0.5;                                 // HP bar under the character, half red
//   s.world.chests.push_back({.pos = s.world.camera + cv::Point2d(200, -120)});
//   s.noise.enabled = true;                         // particles, damage numbers, ... placed by s.seed
//
// `sample_state` fills every screen's part with typical content; change fields to build a case.
// World positions are relative to nothing in particular: the character stands at
// `s.world.camera`, drawn at (800, 450). Item names are the catalogue's (sim/items.hpp); an
// unknown name raises std::invalid_argument. The template pack that matches these pictures is
// written by `export_templates` (sim/template_pack.hpp); `contact_sheet` (sim/sheet.hpp) shows
// every screen at once. The game that moves these pictures (menus, battle, pop-ups) is
// `Game` (sim/game.hpp); sim/inprocess/ puts it on the platform seam for in-process runs.

#include "core/frame.hpp"
#include "sim/layout.hpp"
#include "sim/names.hpp"
#include "sim/state.hpp"

namespace brakken::sim {

// Paints the frame; `out` is reused when it already has the right size and type.
void render_into(const State& state, cv::Mat& out);
cv::Mat render(const State& state);
BgrFrame render_frame(const State& state);

// A typical state of the given screen: a battle with enemies, gems and a chest, a held
// inventory, a pop-up with three options, ... The seed varies the battle.
State sample_state(Screen screen, std::uint64_t seed = 1);
// The same with a quiet battle: floor and furniture only, no enemies, gems, chests, food or
// items, for a test that places its own.
State sample_quiet_state(Screen screen, std::uint64_t seed = 1);

// The screens in the order of a game's life, and a short English name of each ("levelup").
const std::array<Screen, 13>& all_screens();
const char* screen_name(Screen screen);

}  // namespace brakken::sim
