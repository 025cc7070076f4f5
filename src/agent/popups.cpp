// The level-up pop-up: recognition and the decision turned into one click, the pick recorded in
// the inventory belief, and the pause screen read at once when the belief cannot follow the pick.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "agent/agent.hpp"
#include "core/clock.hpp"
#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "core/log_format.hpp"
#include "core/tee.hpp"
#include "items/identify.hpp"
#include "recognition/popups.hpp"
#include "recognition/regions.hpp"

namespace brakken::agent {

using core::say;

namespace {

// The pop-up as the game showed it, for cutting the templates that were missing.
void save_unknown_popup(const BgrFrame& frame, int popups) {
    const std::filesystem::path dir = std::filesystem::path("captures") / "unknown";
    std::filesystem::create_directories(dir);
    const auto t = static_cast<long long>(std::floor(core::epoch_seconds()));
    const auto path = dir / fmt::format("popup_{}_{:03d}.png", t, popups);
    if (!core::write_png(path, frame.mat)) throw std::runtime_error("cannot write " + core::path_utf8(path));
}

}  // namespace

void Agent::handle_popup(platform::ScreenGrabber& grabber, const BgrFrame& frame) {
    hands->release();
    ++tally.popups;  // also when nothing can be chosen: the next tick sees the pop-up again
    to_rgb(frame, _scratch.rgb);
    const int count = recognition::count_option_boxes(_scratch.rgb);
    if (count == 0) return;

    const auto options = items::identify_all(frame, count, knowledge.pop_tpl);
    const bool panel = recognition::has_resource_buttons(_scratch.rgb);
    std::vector<bool> evo_flags;
    for (int i = 0; i < count; ++i) evo_flags.push_back(recognition::has_evo_marker(_scratch.rgb, i));
    const decision::Resources resources = panel ? decision::Resources{{"skip", 1}, {"banish", 1}} : decision::Resources{};
    const decision::Decision choice = decision::decide(options, inventory.items, knowledge.db, resources, std::nullopt, knowledge.known, evo_flags);

    std::vector<std::string> names;
    for (const auto& o : options) names.push_back(o.name.value_or("?"));
    const bool any_unknown = std::any_of(options.begin(), options.end(), [](const auto& o) { return !o.name; });
    if (switches.save_debug_screenshots && any_unknown) save_unknown_popup(frame, tally.popups);
    const std::string target = choice.target ? choice.target->result : "없음";

    // The resource buttons are never pressed: a skip or banish still takes an option, the one
    // the choice names or else the top one.
    const int index = choice.action == "pick" ? choice.index.value() : choice.index.value_or(0);
    click_option(index);
    const std::optional<std::string> picked = options.at(static_cast<std::size_t>(index)).name;

    const bool new_weapon = picked && decision::_is_weapon(*picked, knowledge.db) && !inventory.holds(*picked);
    inventory.note_pick(picked);
    inventory.picks.push_back(picked);

    if (choice.action == "pick")
        say(fmt::format("  [레벨업#{}] {} -> {} ({}) / 목표={}", tally.popups, core::format_text_list(names), core::or_none(picked),
                        choice.reason, target));
    else
        say(fmt::format("  [레벨업#{}] {} -> {} (원래 판단: {} - {}) / 목표={}", tally.popups, core::format_text_list(names),
                        core::or_none(picked), choice.action, choice.reason, target));
    core::sleep(0.35);

    if (!picked || new_weapon) {
        const std::string why = picked ? fmt::format("신규 무기({})", *picked) : std::string("미인식 픽업");
        say(fmt::format("  [즉시확인] {} - 다음 판단 전에 바로 일시정지해서 상태 갱신", why));
        refresh_inventory(grabber);
    }
}

void Agent::click_option(int index) {
    const recognition::Point centre = recognition::box_center(index);
    auto& input = plat.input();
    input.move_to(session.region.left + centre.x, session.region.top + centre.y);
    core::sleep(0.05);
    input.click();
}

}  // namespace brakken::agent
