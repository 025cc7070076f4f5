// The inventory belief: read on the pause screen at the start of a run, every few seconds and
// after a pick the belief cannot follow; in between it follows the agent's own picks.

#include <algorithm>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/tee.hpp"
#include "items/inventory.hpp"

namespace brakken::agent {

using core::say;

namespace {

std::string listed(const std::vector<items::InventoryItem>& entries) {
    std::string text;
    for (const auto& e : entries) {
        if (!text.empty()) text += ", ";
        text += fmt::format("{}({})", e.name.value_or("?"), e.level);
    }
    return text;
}

}  // namespace

void Agent::refresh_inventory(platform::ScreenGrabber& grabber) {
    inventory.last_refresh = core::now();  // the next refresh falls due from the start of this one
    if (!switches.use_pause_refresh) return;
    hands->release();
    auto& input = plat.input();

    // A pause screen already open is read as it is; pressing would close it.
    grab_bgr(grabber, session.region, _scratch.bgr);
    auto entries = items::parse_inventory(_scratch.bgr, knowledge.inv_tpl_full, 0.6);
    if (entries.empty()) {
        input.press("escape");
        core::sleep(0.7);
        grab_bgr(grabber, session.region, _scratch.bgr);
        entries = items::parse_inventory(_scratch.bgr, knowledge.inv_tpl_full, 0.6);
    }
    const bool entries_read = !entries.empty();
    if (entries_read) {
        inventory.items = std::move(entries);
        say(fmt::format("  [보유] {}개: {}", inventory.items.size(), listed(inventory.items)));
    } else {
        say("  [보유] 일시정지 화면을 읽지 못함");
    }
    // The map on the same picture: a chest or items there are targets even when no entry was read.
    pause_map_steps(_scratch.bgr, entries_read);

    // Escape toggles the pause screen: a press that opened it again is seen as an open screen
    // and answered by the next press. Whether it is open needs the pips only, not the names.
    for (int attempt = 0; attempt < 3; ++attempt) {
        input.press("escape");
        core::sleep(0.6);
        grab_bgr(grabber, session.region, _scratch.bgr);
        if (items::parse_inventory(_scratch.bgr).empty()) return;
    }
    say("  [경고] 일시정지가 풀리지 않았을 수 있습니다");
}

}  // namespace brakken::agent
