/*
 * Plays the game's menus against the fake platform: it serves rendered frames and turns the mouse,
 * key and wheel events it is sent into screen changes. Input goes through on_input, which checks
 * focus, hold time and whether the game is busy, then hands over to on_click, on_key or on_wheel.
 * Those change the state that frame() draws and record accepted actions in `taken`; most refused
 * input is recorded in `ignored`. go_to makes the screen changes and starts the black transition,
 * during which input is refused. timed_trace separately prints the sent events as text.
 */
#include "menus/menu_game_model.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/clock.hpp"

namespace brakken::menu_test {

namespace {

using sim::Screen;

// Buttons and list windows as the simulator draws them.
const cv::Size MENU_BUTTON{240, 54};
const cv::Size TITLE_BUTTON{260, 60};
const cv::Rect CHAR_LIST{455, 172, 670, 563};
const cv::Rect STAGE_LIST{480, 300, 640, 450};
// Written as centre minus half the size: centred on (1125, 587), it covers x 1020 to 1229 and y
// 562 to 611.
const cv::Rect START_ACQUIRE{1125 - 105, 587 - 25, 210, 50};
const cv::Rect GAMEOVER_EXIT{690, 757, 220, 43};
const cv::Point CLEARED_EXIT{800, 700};

// cv::Rect::contains counts the left and top edges but not the right and bottom ones. A 240 x 54
// button centred on (800, 700) takes x 680 to 919 and y 673 to 726.
bool on_button(cv::Point p, cv::Point center, cv::Size size) {
    return cv::Rect(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height).contains(p);
}

// The start arcana cards: two rows of eleven, 62 x 100, centred 72 pixels apart.
std::optional<int> card_at(cv::Point p) {
    for (int i = 0; i < sim::ARCANA_COUNT; ++i) {
        // Card 13 falls in column 2 of the second row, so its centre is x = 632 + 144 = 776, 125
        // below the first row. A point in the 10 pixel gap between neighbours hits no card.
        const cv::Point c(632 + 72 * (i % 11), sim::ARCANA_IV.y + 125 * (i / 11));
        if (cv::Rect(c.x - 31, c.y - 50, 62, 100).contains(p)) return i;
    }
    return std::nullopt;
}

std::optional<int> character_at(cv::Point p, int scroll) {
    // Entries scrolled partly out of the list window still have rectangles reaching beyond it, so
    // the window is tested first and a click outside it picks nothing.
    if (!CHAR_LIST.contains(p)) return std::nullopt;
    for (int i = 0; i < 16; ++i) {
        // Four entries to a row: entry 6 is in column 2 of row 1, one row pitch below the first
        // row, moved up by the scroll.
        const cv::Point c(sim::CHAR_COL_X[static_cast<std::size_t>(i % 4)],
                          sim::CHAR_ROW_Y[0] + (i / 4) * sim::CHAR_ROW_PITCH - scroll);
        if (cv::Rect(c.x - 75, c.y - 70, 150, 140).contains(p)) return i;
    }
    return std::nullopt;
}

std::optional<int> stage_at(cv::Point p, int scroll) {
    if (!STAGE_LIST.contains(p)) return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        const cv::Point c = sim::STAGE_POINTS[static_cast<std::size_t>(i)] - cv::Point(0, scroll);
        if (cv::Rect(c.x - 300, c.y - 60, 600, 120).contains(p)) return i;
    }
    return std::nullopt;
}

}  // namespace

MenuGameModel::MenuGameModel(platform::fake::FakePlatform& fake, platform::WindowHandle window, Screen start)
    : fake_(fake), window_(window) {
    state = sim::sample_state(Screen::Running, 5);
    go_to(start);
    // Must follow go_to, which stamps the current time and would otherwise start with a black
    // transition.
    changed_at_ = -1e9;  // the first screen is already settled
    // Both callbacks capture this object, and it holds the platform by reference, so the platform
    // must outlive the model and the destructor has to unhook them.
    fake_.frame_source = [this](const platform::Region&) { return frame(); };
    fake_.on_input = [this](const platform::fake::InputEvent& e) { on_input(e); };
}

MenuGameModel::~MenuGameModel() {
    fake_.frame_source = nullptr;
    fake_.on_input = nullptr;
}

void MenuGameModel::go_to(Screen screen) {
    state.screen = screen;
    changed_at_ = core::now();
    // Each visit to the stage screen starts unlit, so the extra press is asked for again when it
    // is enabled.
    stage_lit_ = false;
    if (screen == Screen::CharacterSelect) {
        // The remembered character comes back selected, its button already reading "start".
        state.char_select = {.selected = last_character, .confirmed = true, .scroll = char_list_entry_scroll};
    } else if (screen == Screen::StageSelect) {
        state.stage_select = {.selected = last_stage, .scroll = stage_list_entry_scroll};
    } else if (screen == Screen::StartArcana) {
        // Only the selection is replaced; the number of owned cards stays as the state had it.
        state.start_arcana.selected = last_card;
    }
}

bool MenuGameModel::focused() const { return fake_.foreground_window == window_; }

// Events carry desktop coordinates, which can be negative. With the window's client area at
// (-1640, -260), desktop point (-840, 440) becomes client point (800, 700).
cv::Point MenuGameModel::to_client(int x, int y) const {
    const platform::Region r = fake_.client_region(window_);
    return {x - r.left, y - r.top};
}

cv::Mat MenuGameModel::frame() {
    ++frames_served;
    if (core::now() < changed_at_ + transition) return cv::Mat(sim::HEIGHT, sim::WIDTH, CV_8UC3, cv::Scalar::all(0));
    // The key lists the state fields that trigger a new rendering. Changing any other field alone
    // keeps the old picture, so a test that varies one needs it added here.
    const std::string key = fmt::format(
        "{} {} {} {} {} {} {} {} {} {} {}", static_cast<int>(state.screen), state.seed, state.character,
        state.world.stage, state.char_select.selected, state.char_select.confirmed, state.char_select.scroll,
        state.stage_select.selected, state.stage_select.scroll, state.start_arcana.selected, state.start_arcana.owned);
    if (key != cache_key_) {
        sim::render_into(state, cache_);
        cache_key_ = key;
    }
    // Copying a cv::Mat shares its pixels, so writing into the returned frame would also change
    // later frames served from the cache.
    return cache_;
}

void MenuGameModel::on_input(const platform::fake::InputEvent& e) {
    const bool in_transition = core::now() < changed_at_ + transition;
    if (e.kind == "mouse_down") {
        // A press does nothing yet; its place, time and focus are kept and judged on release. The
        // click lands where the button went down, even if the cursor has moved since.
        down_ = e;
        down_focused_ = focused();
        return;
    }
    if (e.kind == "mouse_up") {
        if (!down_) return;
        const platform::fake::InputEvent down = *down_;
        down_.reset();
        const cv::Point p = to_client(down.x, down.y);
        // The first failed check names the reason: focus at both press and release, then hold
        // time, then busy. Busy is judged at release only, so a press made during a transition
        // counts if the release comes after it.
        if (!down_focused_ || !focused())
            ignored.push_back(fmt::format("click without focus at ({}, {})", p.x, p.y));
        else if (e.t - down.t < min_hold)
            ignored.push_back(fmt::format("click without hold at ({}, {})", p.x, p.y));
        else if (frozen || in_transition)
            ignored.push_back(fmt::format("click while busy at ({}, {})", p.x, p.y));
        else
            on_click(p);
        return;
    }
    if (e.kind == "key_down") {
        if (!focused())
            ignored.push_back("key without focus: " + e.key);
        else if (frozen || in_transition)
            ignored.push_back("key while busy: " + e.key);
        else
            on_key(e.key);
        return;
    }
    if (e.kind == "wheel") {
        // A wheel turn while frozen or in transition is dropped without an entry in `ignored`,
        // unlike clicks and keys.
        if (!focused())
            ignored.push_back("wheel without focus");
        else if (!frozen && !in_transition)
            on_wheel(to_client(e.x, e.y), e.notches);
    }
}

void MenuGameModel::on_click(cv::Point p) {
    switch (state.screen) {
        case Screen::Title:
            if (on_button(p, sim::TITLE_START, TITLE_BUTTON)) {
                taken.push_back("title:start");
                go_to(Screen::CharacterSelect);
            }
            break;
        case Screen::CharacterSelect: {
            auto& cs = state.char_select;
            if (on_button(p, sim::CONFIRM_BTN, MENU_BUTTON)) {
                // The button works in two steps: the first press confirms, the next starts.
                // Picking an entry clears the confirmation, while a remembered character arrives
                // confirmed and needs one press.
                if (!cs.confirmed) {
                    taken.push_back("char:confirm");
                    cs.confirmed = true;
                } else {
                    taken.push_back("char:start");
                    go_to(Screen::StageSelect);
                }
            } else if (const auto i = character_at(p, cs.scroll)) {
                taken.push_back(fmt::format("char:pick {}", sim::CHARACTER_NAMES[static_cast<std::size_t>(*i)]));
                cs.selected = *i;
                cs.confirmed = false;
            }
            break;
        }
        case Screen::StageSelect: {
            auto& ss = state.stage_select;
            if (on_button(p, sim::CONFIRM_BTN, MENU_BUTTON)) {
                if (stage_needs_second_press && !stage_lit_) {
                    taken.push_back("stage:highlight");
                    stage_lit_ = true;
                } else {
                    taken.push_back("stage:start");
                    go_to(Screen::StartArcana);
                }
            } else if (const auto i = stage_at(p, ss.scroll)) {
                taken.push_back(fmt::format("stage:pick {}", sim::STAGE_NAMES[static_cast<std::size_t>(*i)]));
                ss.selected = *i;
            }
            break;
        }
        case Screen::StartArcana:
            if (START_ACQUIRE.contains(p)) {
                taken.push_back("arcana:acquire");
                // Choices become the remembered ones only here, when the run is started, and go_to
                // brings them back on the next visit to each screen.
                last_character = state.char_select.selected;
                last_stage = state.stage_select.selected;
                last_card = state.start_arcana.selected;
                state.character = last_character;
                state.world.stage = last_stage;
                go_to(after_acquire);
            } else if (const auto card = card_at(p); card && *card < state.start_arcana.owned) {
                taken.push_back(fmt::format("arcana:card {}", sim::roman_numeral(*card)));
                // Reached only for owned cards: with 5 owned, indices 0 to 4 can be picked and a
                // click on card 5 changes nothing.
                state.start_arcana.selected = *card;
            }
            break;
        case Screen::GameOver:
            if (GAMEOVER_EXIT.contains(p)) {
                taken.push_back("gameover:exit");
                go_to(Screen::Results);
            }
            break;
        case Screen::StageCleared:
            if (on_button(p, CLEARED_EXIT, MENU_BUTTON)) {
                taken.push_back("cleared:exit");
                go_to(Screen::Results);
            }
            break;
        case Screen::Results:
            if (on_button(p, sim::RESULT_DONE, MENU_BUTTON)) {
                taken.push_back("results:done");
                go_to(Screen::Title);
            }
            break;
        default:
            break;
    }
}

// Revive can be left only by key, as on_click has no case for it. Keys without a meaning on the
// current screen leave no entry in either list.
void MenuGameModel::on_key(const std::string& key) {
    const Screen s = state.screen;
    if (key == "space" && s == Screen::Title) {
        taken.push_back("title:start");
        go_to(Screen::CharacterSelect);
    } else if (key == "space" && s == Screen::GameOver) {
        taken.push_back("gameover:exit");
        go_to(Screen::Results);
    } else if (key == "space" && s == Screen::StageCleared) {
        taken.push_back("cleared:exit");
        go_to(Screen::Results);
    } else if (key == "space" && s == Screen::Results) {
        taken.push_back("results:done");
        go_to(Screen::Title);
    } else if (key == "space" && s == Screen::Revive) {
        taken.push_back("revive:take");
        go_to(Screen::Running);
    } else if (key == "enter" && s == Screen::StageSelect) {
        // Enter starts the stage at once, even when the button would need a second press.
        taken.push_back("stage:start");
        go_to(Screen::StartArcana);
    }
}

void MenuGameModel::on_wheel(cv::Point p, int notches) {
    int* scroll = nullptr;
    int max_scroll = 0;
    if (state.screen == Screen::CharacterSelect && CHAR_LIST.contains(p)) {
        scroll = &state.char_select.scroll;
        max_scroll = CHAR_LIST_MAX_SCROLL;
    } else if (state.screen == Screen::StageSelect && STAGE_LIST.contains(p)) {
        scroll = &state.stage_select.scroll;
        max_scroll = STAGE_LIST_MAX_SCROLL;
    }
    if (!scroll) return;
    // Positive notches scroll up, towards the top of the list.
    const int moved = std::clamp(*scroll - notches * WHEEL_STEP, 0, max_scroll);
    // A list already at its end stays put and adds no entry: at scroll 0, a notch of +1 clamps
    // back to 0.
    if (moved == *scroll) return;
    *scroll = moved;
    taken.push_back(fmt::format("list:scroll {}", moved));
}

std::string timed_trace(const platform::fake::FakePlatform& fake, const platform::Region& region, double t0,
                        const std::vector<std::pair<double, std::string>>& notes) {
    std::string out;
    auto note = notes.begin();
    const auto notes_until = [&](double t) {
        // The iterator only moves forward, so notes must be sorted by time. A note with the same
        // time as an event is printed before it.
        for (; note != notes.end() && note->first <= t; ++note)
            out += fmt::format("  {:+8.3f} s  | {}\n", note->first - t0, note->second);
    };
    for (const auto& e : fake.events) {
        notes_until(e.t);
        std::string what = e.kind;
        if (!e.key.empty()) what += " " + e.key;
        if (e.kind == "wheel") what += fmt::format(" {:+}", e.notches);
        const bool pointed = e.kind == "move" || e.kind == "mouse_down" || e.kind == "mouse_up" || e.kind == "wheel";
        out += fmt::format("  {:+8.3f} s  {:<14}", e.t - t0, what);
        if (pointed) out += fmt::format("client ({}, {})", e.x - region.left, e.y - region.top);
        out += "\n";
    }
    // A limit beyond any real time prints the notes left after the last event.
    notes_until(1e300);
    return out;
}

}  // namespace brakken::menu_test
