#include "menus/menu_waits.hpp"

#include "core/clock.hpp"

namespace brakken::menus {

bool _wait_while_paused(const core::RunSignals& run_signals, const std::function<void()>& deadline_reset) {
    while (run_signals.paused()) {
        if (run_signals.stop_requested()) return true;
        if (deadline_reset) deadline_reset();
        core::sleep(PAUSE_TICK);
    }
    return false;
}

}  // namespace brakken::menus
