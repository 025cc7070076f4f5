#pragma once
// What the screen-state dispatch remembers between ticks: how long the final game-over
// screen has shown, whether a menu was already reported, and how long the picture (or an
// answered pop-up) has stood still.

#include <optional>

#include <opencv2/core.hpp>

#include "core/frame.hpp"

namespace brakken::agent {

inline constexpr int GAMEOVER_EXIT_CONFIRM = 5;
inline constexpr int FROZEN_LIMIT = 30;  // still comparisons in a row that a frozen picture exceeds

class ScreenWatch {
public:
    // One more frame that looks like the final game-over screen; true once GAMEOVER_EXIT_CONFIRM
    // have been seen in a row (a single frame must not end the run).
    bool game_over_confirmed() { return ++game_over_streak_ >= GAMEOVER_EXIT_CONFIRM; }
    void game_over_gone() { game_over_streak_ = 0; }
    int game_over_streak() const { return game_over_streak_; }

    // True the first time a menu shows (the line saying so is written once per run).
    bool first_menu() {
        if (on_menu_) return false;
        on_menu_ = true;
        return true;
    }

    // The number of ticks in a row, this one included, whose shrunken grey picture hardly
    // differs from the one before.
    int still_ticks(const BgrFrame& frame) { return count_still(frame, screen_); }
    void moved_again() { screen_.streak = 0; }

    // The same count over the pop-ups (level-up, treasure, arcana) answered one after the other:
    // a hung game keeps its pop-up up whatever is answered, and only this count can see it,
    // since those ticks never reach the frozen-screen test.
    int answered_popup_still_ticks(const BgrFrame& frame) { return count_still(frame, popup_); }
    void popup_gone() { popup_ = {}; }

private:
    struct Stillness {
        std::optional<cv::Mat> prev;
        int streak = 0;
    };
    int count_still(const BgrFrame& frame, Stillness& s);

    int game_over_streak_ = 0;
    bool on_menu_ = false;
    Stillness screen_;
    Stillness popup_;
    cv::Mat small_scratch_;  // the tick's shrunken picture before it becomes a `prev`
    cv::Mat grey_scratch_;
};

}  // namespace brakken::agent
