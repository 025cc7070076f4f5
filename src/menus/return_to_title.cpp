#include "menus/return_to_title.hpp"

#include "core/clock.hpp"
#include "menus/menu_input.hpp"
#include "menus/menu_shot.hpp"
#include "menus/menu_waits.hpp"
#include "recognition/screens.hpp"

namespace brakken::menus {

ReturnResult return_to_title(platform::Platform& desktop, const window::GameWindow& win, const LogFn& log,
                             double timeout, const core::RunSignals& run_signals) {
    const window::CaptureRegion region = window::make_region(desktop.windows(), win);
    double deadline = core::now() + timeout;
    const auto reset_deadline = [&] { deadline = core::now() + timeout; };

    const auto grabber = desktop.open_grabber();
    while (core::now() < deadline) {
        if (run_signals.stop_requested()) return ReturnResult::Stopped;
        if (run_signals.paused()) {
            _emit(log, "  [Paused] Waiting");
            if (_wait_while_paused(run_signals, reset_deadline)) return ReturnResult::Stopped;
            _emit(log, "  [Resumed] Continuing");
        }
        const RgbFrame img = _shot(*grabber, region);
        if (recognition::is_title_screen(img)) return ReturnResult::AtTitle;
        if (recognition::is_stage_cleared(img)) {
            _press_exit(desktop, win, log, "  [Menu] STAGE COMPLETED - pressing Space to exit");
        } else if (recognition::is_game_over_exit(img)) {
            _press_exit(desktop, win, log, "  [Menu] GAME OVER screen - pressing Space to exit");
        } else if (recognition::is_result_screen(img)) {
            _emit(log, "  [Menu] Results screen - Done");
            click(desktop, win, RESULT_DONE.x, RESULT_DONE.y, CLICK_HOLD, RESULT_DONE_SETTLE);
        }
        core::sleep(ACTION_WAIT);
    }
    _emit(log, "  [Abort] Could not return to title from the results screen.");
    return ReturnResult::TimedOut;
}

}  // namespace brakken::menus
