#include "menus/start_run.hpp"

#include <fmt/format.h>

#include "core/clock.hpp"
#include "menus/menu_input.hpp"
#include "menus/menu_shot.hpp"
#include "menus/menu_waits.hpp"
#include "recognition/screens.hpp"

namespace brakken::menus {

namespace {

constexpr std::string_view STOP_LINE = "  [Stop] Stopping at user's request";

// One attempt's marks: they last for the whole call, so a character screen seen again later
// only gets its confirm button.
struct StartAttempt {
    platform::Platform& desktop;
    const window::GameWindow& win;
    const LogFn& log;
    std::string_view character;
    std::string_view stage;
    Point char_point;
    Point stage_point;
    bool char_picked = false;
    bool stage_picked = false;
};

void click_at(StartAttempt& a, Point p, double settle) { click(a.desktop, a.win, p.x, p.y, CLICK_HOLD, settle); }

// A selection screen: the first time the list reset and the pick, afterwards only its button.
void pick_or_confirm(StartAttempt& a, bool& picked, std::string_view what, const std::string& label, Point point,
                     double confirm_settle) {
    if (picked) {
        click_at(a, CHOOSING_START_BUTTONS.confirm, confirm_settle);
        return;
    }
    _emit(a.log, "  [Menu] Resetting list scroll to top");
    reset_list_scroll(a.desktop, a.win);
    _emit(a.log, fmt::format("  [Menu] Selecting {} - {}", what, label));
    click_at(a, point, PICK_SETTLE);
    picked = true;
}

// Acts on the first menu screen that `img` shows; false when it shows none.
bool act_on_menu(StartAttempt& a, const RgbFrame& img) {
    if (recognition::is_game_over_exit(img)) {
        _press_exit(a.desktop, a.win, a.log, "  [Menu] Previous GAME OVER screen still showing - pressing Space to exit");
    } else if (recognition::is_result_screen(img)) {
        _emit(a.log, "  [Menu] Previous results screen still showing - Done");
        click_at(a, RESULT_DONE, RESULT_DONE_SETTLE);
    } else if (recognition::is_title_screen(img)) {
        _emit(a.log, "  [Menu] Title - Start");
        click_at(a, TITLE_START, TITLE_START_SETTLE);
    } else if (recognition::is_character_select(img)) {
        pick_or_confirm(a, a.char_picked, "character", char_label(a.character), a.char_point, CHAR_CONFIRM_SETTLE);
    } else if (recognition::is_stage_select(img)) {
        pick_or_confirm(a, a.stage_picked, "stage", map_label(a.stage), a.stage_point, STAGE_CONFIRM_SETTLE);
    } else if (recognition::is_start_arcana(img)) {
        // The game offers the card of the previous run; the acquire button takes it.
        _emit(a.log, "  [Menu] Arcana - keeping previous pick, claiming reward");
        click_at(a, CHOOSING_START_BUTTONS.arcana_acquire, ACQUIRE_SETTLE);
    } else {
        return false;
    }
    return true;
}

}  // namespace

StartResult start_run(platform::Platform& desktop, const window::GameWindow& win, std::string_view character,
                      std::string_view stage, const LogFn& log, double timeout, const core::RunSignals& run_signals) {
    const window::CaptureRegion region = window::make_region(desktop.windows(), win);
    if (region.width != window::EXPECTED_WIDTH || region.height != window::EXPECTED_HEIGHT) {
        _emit(log, fmt::format("[Abort] Game window is {}x{}. Please set it to {}x{}.", region.width, region.height,
                               window::EXPECTED_WIDTH, window::EXPECTED_HEIGHT));
        return StartResult::WrongWindowSize;
    }
    StartAttempt attempt{desktop, win, log, character, stage, char_pos(character), map_pos(stage)};
    int in_game_streak = 0;
    double deadline = core::now() + timeout;
    const auto reset_deadline = [&] { deadline = core::now() + timeout; };

    const auto grabber = desktop.open_grabber();
    while (core::now() < deadline) {
        if (run_signals.stop_requested()) {
            _emit(log, STOP_LINE);
            return StartResult::Stopped;
        }
        if (run_signals.paused()) {
            _emit(log, "  [Paused] Waiting");
            if (_wait_while_paused(run_signals, reset_deadline)) {
                _emit(log, STOP_LINE);
                return StartResult::Stopped;
            }
            _emit(log, "  [Resumed] Continuing");
        }
        const RgbFrame img = _shot(*grabber, region);
        if (!act_on_menu(attempt, img)) {
            if (++in_game_streak >= IN_GAME_STREAK) {
                _emit(log, "  [Menu] Game start confirmed");
                return StartResult::Started;
            }
            core::sleep(IN_GAME_LOOK_WAIT);
            continue;
        }
        in_game_streak = 0;
        core::sleep(ACTION_WAIT);
    }
    _emit(log, "  [Abort] Game did not start in time.");
    return StartResult::TimedOut;
}

}  // namespace brakken::menus
