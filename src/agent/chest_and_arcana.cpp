// The treasure pop-up of an opened chest and the in-run arcana choice: two screens that wait
// for an answer and offer nothing to decide beyond which card helps the held weapons most.

#include <algorithm>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/log_format.hpp"
#include "core/tee.hpp"
#include "menus/menu_input.hpp"
#include "recognition/popups.hpp"
#include "recognition/regions.hpp"
#include "recognition/screens.hpp"

namespace brakken::agent {

using core::say;

void Agent::handle_treasure(platform::ScreenGrabber& grabber) {
    hands->release();
    ++tally.chests_opened;
    say(fmt::format("  [상자개봉#{}] 열기 -> 연출넘기기 -> 완료", tally.chests_opened));
    auto& input = plat.input();
    // Space first: an Escape before the chest is open makes its animation much longer.
    input.press("space");
    core::sleep(0.5);
    for (int i = 0; i < 3; ++i) {
        input.press("escape");
        core::sleep(0.5);
    }
    input.press("escape");
    input.press("space");
    core::sleep(0.4);

    grab_bgr(grabber, session.region, _scratch.bgr);
    to_rgb(_scratch.bgr, _scratch.rgb);
    if (recognition::is_treasure_popup(_scratch.rgb)) {
        input.press("space");
        core::sleep(0.4);
    }
    // Whichever chest this was, the goal pursued may be gone with it; the search finds it again.
    targets.drop_chest();
}

void Agent::handle_arcana(platform::ScreenGrabber& grabber) {
    hands->release();
    ++tally.arcanas;
    std::vector<int> hits;
    for (const recognition::Point card : recognition::ARCANA_CARDS) {
        menus::click(plat, session.win, card.x, card.y, menus::CLICK_HOLD, 0.35);
        grab_bgr(grabber, session.region, _scratch.bgr);
        to_rgb(_scratch.bgr, _scratch.rgb);
        if (!recognition::is_arcana_screen(_scratch.rgb)) break;
        hits.push_back(recognition::count_owned_arcana_icons(_scratch.rgb));
    }
    if (hits.empty()) {
        say("  [아르카나] 카드를 읽지 못함 - 건너뜀");
        return;
    }
    const auto best = static_cast<std::size_t>(std::max_element(hits.begin(), hits.end()) - hits.begin());
    say(fmt::format("  [아르카나#{}] 보유무기 적중수 {} -> {}번 카드 선택", tally.arcanas, core::format_int_list(hits), best + 1));
    const recognition::Point chosen = recognition::ARCANA_CARDS[best];
    menus::click(plat, session.win, chosen.x, chosen.y, menus::CLICK_HOLD, 0.35);
    menus::click(plat, session.win, recognition::ARCANA_ACQUIRE.x, recognition::ARCANA_ACQUIRE.y, menus::CLICK_HOLD, 0.9);
}

}  // namespace brakken::agent
