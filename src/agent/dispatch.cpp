// The screen-state dispatch of one tick: the screens that interrupt the running game are tested
// in a fixed order, the earlier test winning; only a tick that none takes, and that is not due
// for a pause-screen refresh, goes on to the movement step.

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/tee.hpp"
#include "recognition/popups.hpp"
#include "recognition/screens.hpp"

namespace brakken::agent {

using core::say;

TickOutcome Agent::dispatch(platform::ScreenGrabber& grabber, const BgrFrame& frame, const RgbFrame& rgb) {
    // A single frame that looks like the final game-over screen must not end the run.
    if (recognition::is_game_over_exit(rgb)) {
        if (!screen.game_over_confirmed()) {
            // Nothing else happens while it is confirmed, but no arrow stays down on a menu
            // screen, where it would move the selection off the preselected button.
            hands->release();
            core::sleep(TICK);
            return TickOutcome::NextIteration;
        }
        hands->release();
        if (screen.first_menu()) say("  [메뉴] 게임오버(나가기) 화면 감지 - 주행을 멈추고 대기합니다");
        tally.ended_reason = RunEnd::Menu;
        return TickOutcome::EndLoop;
    }
    screen.game_over_gone();

    if (recognition::is_menu_screen(rgb)) {
        hands->release();
        if (screen.first_menu()) say("  [메뉴] 메뉴 화면 감지 - 주행을 멈추고 대기합니다");
        tally.ended_reason = RunEnd::Menu;
        return TickOutcome::EndLoop;
    }
    if (recognition::is_levelup_popup(rgb)) {
        if (_answered_popup_stands(frame)) return _end_frozen();
        handle_popup(grabber, frame);
        return TickOutcome::NextIteration;
    }
    if (recognition::is_treasure_popup(rgb)) {
        if (_answered_popup_stands(frame)) return _end_frozen();
        handle_treasure(grabber);
        return TickOutcome::NextIteration;
    }
    if (recognition::is_arcana_screen(rgb)) {
        if (_answered_popup_stands(frame)) return _end_frozen();
        handle_arcana(grabber);
        return TickOutcome::NextIteration;
    }
    // The pop-ups' own streak counts only pop-ups answered one after the other.
    screen.popup_gone();
    if (recognition::is_stage_cleared(rgb)) {
        hands->release();
        say("  [클리어] 스테이지 완료 - Space로 나가기");
        save_live_shot(frame, "cleared", hp_belief.last(), std::nullopt);
        plat.input().press("space");  // the exit button is already selected
        core::sleep(1.0);
        tally.ended_reason = RunEnd::Cleared;
        return TickOutcome::EndLoop;
    }
    if (recognition::is_revive_screen(rgb)) {
        hands->release();
        ++tally.deaths;
        say(fmt::format("  [부활#{}] 게임오버 감지 - Space로 이어서 진행", tally.deaths));
        save_live_shot(frame, "death", hp_belief.last(), std::nullopt);
        plat.input().press("space");  // the revive button is already selected
        core::sleep(1.0);
        targets.forget_chest_direction();
        return TickOutcome::NextIteration;
    }

    if (const TickOutcome frozen = _frozen_screen_check(grabber, frame); frozen != TickOutcome::Move) return frozen;

    const bool human = switches.enable_manual_override && _human_driving();
    if (inventory.refresh_due(core::now()) && !human) {
        refresh_inventory(grabber);
        return TickOutcome::NextIteration;
    }
    return TickOutcome::Move;
}

bool Agent::_answered_popup_stands(const BgrFrame& frame) {
    return screen.answered_popup_still_ticks(frame) > FROZEN_LIMIT;
}

TickOutcome Agent::_end_frozen() {
    hands->release();
    say("  [종료] 화면이 멈춰 있음(부활 소진 후 게임오버 또는 메인메뉴로 판단) - 억지로 진행하지 않고 종료합니다");
    tally.ended_reason = RunEnd::NoReviveOrMenu;
    return TickOutcome::EndLoop;
}

TickOutcome Agent::_frozen_screen_check(platform::ScreenGrabber& grabber, const BgrFrame& frame) {
    if (screen.still_ticks(frame) <= FROZEN_LIMIT) return TickOutcome::Move;

    // Particles over a button can hide a screen the agent knows how to leave; one more look.
    core::sleep(1.0);
    grab_bgr(grabber, session.region, _scratch.bgr);
    to_rgb(_scratch.bgr, _scratch.rgb);
    if (recognition::is_revive_screen(_scratch.rgb) || recognition::is_levelup_popup(_scratch.rgb) ||
        recognition::is_treasure_popup(_scratch.rgb)) {
        say("  [재확인] 처리 가능한 화면으로 다시 판명됨 - 계속 진행");
        hands->release();  // a pop-up or the revive screen is showing: no arrow stays down on it
        screen.moved_again();
        return TickOutcome::NextIteration;
    }
    return _end_frozen();
}

bool Agent::_human_driving() {
    // The keyboard state shows the agent's own synthetic presses too; those are not a human's,
    // or the refresh would wait for ever while the agent steers.
    for (const char* key : {"up", "down", "left", "right"})
        if (plat.is_key_down(key) && !hands->held.count(key)) return true;
    return false;
}

}  // namespace brakken::agent
