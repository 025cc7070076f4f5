#include "menus/menu_waits.hpp"

#include "core/clock.hpp"

namespace brakken::menu_flow {

bool _wait_while_paused(const core::Event* pause_event, const core::Event* stop_event,
                        const std::function<void()>& deadline_reset) {
    while (pause_event && pause_event->is_set()) {
        if (stop_event && stop_event->is_set()) return true;
        if (deadline_reset) deadline_reset();
        core::sleep(PAUSE_TICK);
    }
    return false;
}

}  // namespace brakken::menu_flow
