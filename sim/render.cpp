#include <array>
#include <stdexcept>

#include "sim/screens.hpp"
#include "sim/sim.hpp"

namespace brakken::sim {

void render_into(const State& state, cv::Mat& out) {
    out.create(HEIGHT, WIDTH, CV_8UC3);
    if (state.fade >= 1.0) {
        out.setTo(cv::Scalar::all(0));
        return;
    }
    switch (state.screen) {
        case Screen::Title: paint_title(out, state); break;
        case Screen::CharacterSelect: paint_character_select(out, state); break;
        case Screen::StageSelect: paint_stage_select(out, state); break;
        case Screen::StartArcana: paint_start_arcana(out, state); break;
        case Screen::Running: paint_running(out, state); break;
        case Screen::LevelUp: paint_levelup(out, state); break;
        case Screen::Treasure: paint_treasure(out, state); break;
        case Screen::InRunArcana: paint_inrun_arcana(out, state); break;
        case Screen::Pause: paint_pause(out, state); break;
        case Screen::Revive: paint_revive(out, state); break;
        case Screen::GameOver: paint_gameover(out, state); break;
        case Screen::Results: paint_results(out, state); break;
        case Screen::StageCleared: paint_stage_cleared(out, state); break;
    }
    if (state.fade > 0.0) out *= 1.0 - state.fade;
}

cv::Mat render(const State& state) {
    cv::Mat out;
    render_into(state, out);
    return out;
}

BgrFrame render_frame(const State& state) { return BgrFrame(render(state)); }

const std::array<Screen, 13>& all_screens() {
    static constexpr std::array<Screen, 13> screens{
        Screen::Title,   Screen::CharacterSelect, Screen::StageSelect, Screen::StartArcana, Screen::Running,
        Screen::LevelUp, Screen::Treasure,        Screen::InRunArcana, Screen::Pause,       Screen::Revive,
        Screen::GameOver, Screen::Results,        Screen::StageCleared};
    return screens;
}

const char* screen_name(Screen screen) {
    switch (screen) {
        case Screen::Title: return "title";
        case Screen::CharacterSelect: return "character_select";
        case Screen::StageSelect: return "stage_select";
        case Screen::StartArcana: return "start_arcana";
        case Screen::Running: return "running";
        case Screen::LevelUp: return "levelup";
        case Screen::Treasure: return "treasure";
        case Screen::InRunArcana: return "inrun_arcana";
        case Screen::Pause: return "pause";
        case Screen::Revive: return "revive";
        case Screen::GameOver: return "gameover";
        case Screen::Results: return "results";
        case Screen::StageCleared: return "stage_cleared";
    }
    throw std::invalid_argument("unknown screen");
}

}  // namespace brakken::sim
