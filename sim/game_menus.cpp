// What each screen does with a held click, a key and the wheel: the menus, the pause screen and
// the screens after death or victory. Pop-ups keep their own rules (level-up, chests, arcana).
#include <algorithm>

#include "sim/game_impl.hpp"
#include "sim/rules.hpp"
#include "sim/layout.hpp"
#include "sim/names.hpp"

namespace brakken::sim {

namespace {

// Buttons and list windows where the screens draw them.
const cv::Size MENU_BUTTON{240, 54};
const cv::Size TITLE_BUTTON{260, 60};
const cv::Rect CHAR_LIST{455, 172, 670, 563};
const cv::Rect STAGE_LIST{480, 300, 640, 450};
const cv::Rect START_ACQUIRE{1125 - 105, 587 - 25, 210, 50};
const cv::Rect DEATH_BUTTON{690, 757, 220, 43};  // revive, and the final game over's exit
const cv::Point CLEARED_EXIT{800, 700};
const cv::Rect ZOOM_IN{751 - 20, 760 - 20, 40, 40};
const cv::Rect ZOOM_OUT{751 + 88, 760 - 20, 40, 40};
const cv::Rect RESUME{1375, 560, 180, 52};
constexpr int WHEEL_STEP = 80;  // list pixels per notch
constexpr int CHAR_LIST_MAX_SCROLL = 400;
constexpr int STAGE_LIST_MAX_SCROLL = 300;
// Where the lists stand when their screens open.
constexpr int CHAR_LIST_ENTRY_SCROLL = 310;
constexpr int STAGE_LIST_ENTRY_SCROLL = 150;

bool on_button(cv::Point p, cv::Point center, cv::Size size) {
    return cv::Rect(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height).contains(p);
}

// Starting arcana: two rows of eleven cards, 62 x 100, centred 72 pixels apart.
std::optional<int> card_at(cv::Point p) {
    for (int i = 0; i < ARCANA_COUNT; ++i) {
        const cv::Point c(632 + 72 * (i % 11), ARCANA_IV.y + 125 * (i / 11));
        if (cv::Rect(c.x - 31, c.y - 50, 62, 100).contains(p)) return i;
    }
    return std::nullopt;
}

std::optional<int> character_at(cv::Point p, int scroll) {
    if (!CHAR_LIST.contains(p)) return std::nullopt;
    for (int i = 0; i < 16; ++i) {
        const cv::Point c(CHAR_COL_X[static_cast<std::size_t>(i % 4)], CHAR_ROW_Y[0] + (i / 4) * CHAR_ROW_PITCH - scroll);
        if (cv::Rect(c.x - 75, c.y - 70, 150, 140).contains(p)) return i;
    }
    return std::nullopt;
}

std::optional<int> stage_at(cv::Point p, int scroll) {
    if (!STAGE_LIST.contains(p)) return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        const cv::Point c = STAGE_POINTS[static_cast<std::size_t>(i)] - cv::Point(0, scroll);
        if (cv::Rect(c.x - 300, c.y - 60, 600, 120).contains(p)) return i;
    }
    return std::nullopt;
}

}  // namespace

void Game::Impl::on_click(cv::Point at, double hold, const std::string& described) {
    if (screen == Screen::LevelUp) {
        // Option boxes take a plain click: no hold needed, unlike the menus' buttons.
        const bool taken = levelup_click(at);
        return note_input(described, taken, taken ? "" : "nothing there");
    }
    if (hold < options.min_hold) return note_input(described, false, "no hold");
    bool taken = false;
    switch (screen) {
        case Screen::Treasure: taken = treasure_click(at); break;
        case Screen::InRunArcana: taken = arcana_click(at); break;
        case Screen::Pause:
            if (ZOOM_IN.contains(at)) {
                run->zoom = std::min(ZOOM_STEPS, run->zoom + 1);
                taken = true;
            } else if (ZOOM_OUT.contains(at)) {
                run->zoom = std::max(0, run->zoom - 1);
                taken = true;
            } else if (RESUME.contains(at)) {
                go_to(Screen::Running);
                taken = true;
            }
            break;
        default: taken = menu_click(at); break;
    }
    if (taken) ++version;
    note_input(described, taken, taken ? "" : "nothing there");
}

bool Game::Impl::menu_click(cv::Point p) {
    switch (screen) {
        case Screen::Title:
            if (!on_button(p, TITLE_START, TITLE_BUTTON)) return false;
            go_to(Screen::CharacterSelect);
            return true;
        case Screen::CharacterSelect:
            if (on_button(p, CONFIRM_BTN, MENU_BUTTON)) {
                // The same button first confirms the character, then (reading "start") moves on.
                if (!menus.char_confirmed) {
                    menus.char_confirmed = true;
                } else {
                    go_to(Screen::StageSelect);
                }
                return true;
            }
            if (const auto i = character_at(p, menus.char_scroll)) {
                menus.char_selected = *i;
                menus.char_confirmed = false;
                return true;
            }
            return false;
        case Screen::StageSelect:
            if (on_button(p, CONFIRM_BTN, MENU_BUTTON)) {
                if (options.stage_start_focus_first && !menus.stage_lit) {
                    menus.stage_lit = true;  // only focused: the next press starts
                } else {
                    go_to(Screen::StartArcana);
                }
                return true;
            }
            if (const auto i = stage_at(p, menus.stage_scroll)) {
                menus.stage_selected = *i;
                return true;
            }
            return false;
        case Screen::StartArcana:
            if (START_ACQUIRE.contains(p)) {
                start_run();
                return true;
            }
            if (const auto card = card_at(p); card && *card < options.owned_arcana) {
                menus.card_selected = *card;
                return true;
            }
            return false;
        case Screen::Revive:
            if (!DEATH_BUTTON.contains(p)) return false;
            revive();
            return true;
        case Screen::GameOver:
            if (!DEATH_BUTTON.contains(p)) return false;
            go_to(Screen::Results);
            return true;
        case Screen::StageCleared:
            if (!on_button(p, CLEARED_EXIT, MENU_BUTTON)) return false;
            go_to(Screen::Results);
            return true;
        case Screen::Results:
            if (!on_button(p, RESULT_DONE, MENU_BUTTON)) return false;
            go_to(Screen::Title);
            return true;
        default:
            return false;
    }
}

void Game::Impl::enter_menu(Screen s) {
    if (s == Screen::CharacterSelect) {
        // The remembered character comes back selected, its button already reading "start".
        menus.char_selected = last_character;
        menus.char_confirmed = true;
        menus.char_scroll = CHAR_LIST_ENTRY_SCROLL;
    } else if (s == Screen::StageSelect) {
        menus.stage_selected = last_stage;
        menus.stage_scroll = STAGE_LIST_ENTRY_SCROLL;
        menus.stage_lit = false;
    } else if (s == Screen::StartArcana) {
        menus.card_selected = last_card;
    }
}

void Game::Impl::on_key(const std::string& key) {
    const std::string what = "key_down " + key;
    bool taken = true;
    std::string reason;
    if (key == "space") {
        // Space presses the preselected button of the screens that have one.
        switch (screen) {
            case Screen::Title: go_to(Screen::CharacterSelect); break;
            case Screen::GameOver: go_to(Screen::Results); break;
            case Screen::StageCleared: go_to(Screen::Results); break;
            case Screen::Results: go_to(Screen::Title); break;
            case Screen::Revive: revive(); break;
            case Screen::Treasure: return treasure_key(key);
            default: taken = false; break;
        }
    } else if (key == "escape") {
        switch (screen) {
            case Screen::Running: go_to(Screen::Pause); break;
            case Screen::Pause: go_to(Screen::Running); break;
            case Screen::Treasure: return treasure_key(key);
            case Screen::LevelUp:
                taken = false;
                reason = "level-up pop-up";
                break;
            default: taken = false; break;
        }
    } else if (key == "enter") {
        if (screen == Screen::StageSelect) {
            go_to(Screen::StartArcana);
        } else if (screen == Screen::Title) {
            go_to(Screen::CharacterSelect);
        } else {
            taken = false;
        }
    } else {
        taken = false;
    }
    if (!taken && reason.empty()) reason = "nothing to do";
    note_input(what, taken, reason);
}

void Game::Impl::on_wheel(int notches) {
    const std::string what = notches >= 0 ? "wheel +" + std::to_string(notches) : "wheel " + std::to_string(notches);
    int* scroll = nullptr;
    int max_scroll = 0;
    if (screen == Screen::CharacterSelect && CHAR_LIST.contains(pointer.pos)) {
        scroll = &menus.char_scroll;
        max_scroll = CHAR_LIST_MAX_SCROLL;
    } else if (screen == Screen::StageSelect && STAGE_LIST.contains(pointer.pos)) {
        scroll = &menus.stage_scroll;
        max_scroll = STAGE_LIST_MAX_SCROLL;
    }
    if (!scroll) return note_input(what, false, "no list under the cursor");
    // Positive notches scroll up, towards the top of the list.
    *scroll = std::clamp(*scroll - notches * WHEEL_STEP, 0, max_scroll);
    ++version;
    note_input(what, true);
}

void Game::Impl::start_run() {
    ++runs_started;
    last_character = menus.char_selected;
    last_stage = menus.stage_selected;
    last_card = menus.card_selected;
    run.emplace(hash_mix(options.seed, static_cast<std::uint64_t>(runs_started), 0x52554E));
    detail::Run& r = *run;
    r.character = last_character;
    r.stage = last_stage;
    r.card = last_card;
    r.arcana = {last_card};
    const Rules& rs = rules();
    const CharacterRule& ch = rs.character(r.character);
    const StageRule& stage = rs.stage(r.stage);
    r.stage_seconds = options.stage_seconds.value_or(stage.minutes * 60.0);
    r.revives_left = options.revives.value_or(rs.default_revives);
    r.fixed_revivals = options.revives.has_value();
    r.weapons.push_back({ch.weapon, 1, 0.5});
    r.max_hp = ch.max_hp;
    detail::refresh_stats(r);
    r.hp = r.max_hp;
    // What lies on the stage from the start: its items and the odd experience gem.
    for (const StageItemRule& it : stage.items) r.items.push_back({it.at, it.name});
    for (const StagePickupRule& p : stage.pickups) r.gems.push_back({p.at, rs.gem_for(p.xp), p.xp, false});
    emit("run_start", {{"character", std::string(CHARACTER_NAMES[static_cast<std::size_t>(r.character)])},
                       {"stage", std::string(STAGE_NAMES[static_cast<std::size_t>(r.stage)])},
                       {"card", std::to_string(r.card + 1)}});
    go_to(Screen::Running);
}

}  // namespace brakken::sim
