#include "menus/menu_nav.hpp"

#include "core/clock.hpp"
#include "recognition/popups.hpp"
#include "recognition/screens.hpp"

namespace brakken::menus {

bool _looks_like_arcana(const BgrFrame& frame_bgr) {
    const cv::Vec3b px = frame_bgr.mat.at<cv::Vec3b>(RESTART_BUTTONS.arcana_acquire.y, RESTART_BUTTONS.arcana_acquire.x);
    const int b = px[0], g = px[1], r = px[2];
    return g > RESTART_ARCANA_GREEN_MIN && g > r + RESTART_ARCANA_GREEN_MARGIN && g > b + RESTART_ARCANA_GREEN_MARGIN;
}

RestartResult start_new_run(platform::Platform& desktop, platform::ScreenGrabber& grabber, const window::CaptureRegion& region,
                   const LogFn& log) {
    auto& input = desktop.input();

    _emit(log, "  [재시작] 메인메뉴 - 시작(Space)");
    input.press("space");
    core::sleep(RESTART_TITLE_SPACE_WAIT);

    _emit(log, "  [재시작] 캐릭터선택 - 확인(클릭)");
    click(desktop, region, RESTART_BUTTONS.confirm.x, RESTART_BUTTONS.confirm.y, RESTART_CLICK_HOLD, RESTART_CHAR_CONFIRM_SETTLE);

    // A click on the stage screen's start button may only highlight it.
    _emit(log, "  [재시작] 스테이지선택 - 시작(클릭 시도)");
    click(desktop, region, RESTART_BUTTONS.confirm.x, RESTART_BUTTONS.confirm.y, RESTART_CLICK_HOLD, RESTART_STAGE_START_SETTLE);
    if (!_looks_like_arcana(grab_bgr(grabber, region))) {
        _emit(log, "  [재시작] 넘어가지 않음 - Enter로 재시도");
        input.press("enter");
        core::sleep(RESTART_ENTER_RETRY_WAIT);
    }

    // Card IV's three extra revives give the agent time to complete evolutions.
    _emit(log, "  [재시작] 아르카나선택 - IV(각성) 시도 후 획득하기");
    click(desktop, region, RESTART_ARCANA_IV.x, RESTART_ARCANA_IV.y, RESTART_CLICK_HOLD, RESTART_ARCANA_IV_SETTLE);
    click(desktop, region, RESTART_BUTTONS.arcana_acquire.x, RESTART_BUTTONS.arcana_acquire.y, RESTART_CLICK_HOLD,
          RESTART_ARCANA_ACQUIRE_SETTLE);

    const RgbFrame img = to_rgb(grab_bgr(grabber, region));
    const RestartResult result =
        recognition::is_levelup_popup(img) || recognition::is_treasure_popup(img) || recognition::is_revive_screen(img)
            ? RestartResult::StillInMenu
            : RestartResult::InGame;
    _emit(log, result == RestartResult::InGame ? "  [재시작] 게임 진입 확인됨"
                                               : "  [재시작] 아직 메뉴에 있는 것으로 보임(확인 필요)");
    return result;
}

}  // namespace brakken::menus
