// The game model's frame: input as the window receives it, time in fixed sub-steps, the event
// record, and the `State` the renderer draws.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "sim/game_impl.hpp"
#include "sim/items.hpp"
#include "sim/layout.hpp"
#include "sim/names.hpp"
#include "sim/sim.hpp"

namespace brakken::sim {

namespace {

bool is_arrow(std::string_view key) { return key == "up" || key == "down" || key == "left" || key == "right"; }

bool is_game_key(std::string_view key) {
    return is_arrow(key) || key == "space" || key == "escape" || key == "enter";
}

}  // namespace

std::string GameEvent::field(std::string_view key) const {
    for (const auto& [k, v] : fields) {
        if (k == key) return v;
    }
    return {};
}

Game::Impl::Impl(GameOptions o) : options(std::move(o)) {
    rules();  // a broken rule file stops the game before it is made
    options.character = std::clamp(options.character, 0, 15);
    options.stage = std::clamp(options.stage, 0, 2);
    options.owned_arcana = std::clamp(options.owned_arcana, 1, ARCANA_COUNT);
    options.arcana_card = std::clamp(options.arcana_card, 0, options.owned_arcana - 1);
    if (options.revives) options.revives = std::max(0, *options.revives);
    if (options.stage_seconds && !(*options.stage_seconds > 0)) options.stage_seconds.reset();
    last_character = options.character;
    last_stage = options.stage;
    last_card = options.arcana_card;
    if (options.start_running) {
        menus.char_selected = last_character;
        menus.stage_selected = last_stage;
        menus.card_selected = last_card;
        start_run();
        black_until = -1.0;
    } else {
        screen = Screen::Title;
    }
}

void Game::Impl::emit(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
    GameEvent e;
    e.time = time;
    e.run_time = in_run() ? run->seconds : 0.0;
    e.kind = std::move(kind);
    e.fields = std::move(fields);
    // A session read only through events() never drains the list: past the cap the older half
    // goes, so a long session keeps a bounded history and a reader that takes often loses nothing.
    constexpr std::size_t kept_events = 50000;
    if (events.size() >= kept_events)
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(kept_events / 2));
    events.push_back(std::move(e));
}

bool Game::Impl::in_run() const {
    if (!run) return false;
    switch (screen) {
        case Screen::Title:
        case Screen::CharacterSelect:
        case Screen::StageSelect:
        case Screen::StartArcana:
        case Screen::Results:
            return false;
        default:
            return true;
    }
}

void Game::Impl::note_input(const std::string& input, bool taken, const std::string& reason) {
    std::vector<std::pair<std::string, std::string>> f{{"input", input}, {"taken", taken ? "yes" : "no"}};
    if (!reason.empty()) f.emplace_back("reason", reason);
    emit("input", std::move(f));
}

void Game::Impl::go_to(Screen next) {
    if (next == screen) return;
    const bool menu_change = [&] {
        // Pop-ups, the pause screen and the death screens come over the battle at once; the
        // menus and the way in and out of a run fade through black.
        for (Screen s : {screen, next}) {
            if (s == Screen::Title || s == Screen::CharacterSelect || s == Screen::StageSelect ||
                s == Screen::StartArcana || s == Screen::Results)
                return true;
        }
        return false;
    }();
    emit("screen", {{"from", screen_name(screen)}, {"to", screen_name(next)}});
    screen = next;
    enter_menu(next);
    if (menu_change) black_until = time + options.transition;
    ++version;
}

void Game::Impl::tick(double dt) {
    switch (screen) {
        case Screen::Running:
            battle_tick(dt);
            ++version;
            break;
        case Screen::Treasure:
            treasure_tick(dt);
            break;
        default:
            break;
    }
    // Noise and the stage's magic circle move on every screen that draws them.
    if (options.noise > 0.0 || screen == Screen::StageCleared) ++version;
}

void Game::Impl::build_view() const {
    State& v = view;
    v.screen = screen;
    v.seed = options.seed;
    v.time = sim_time();
    v.fade = in_transition() ? 1.0 : 0.0;
    v.noise = Noise{};
    v.noise.enabled = options.noise > 0.0;
    v.noise.amount = options.noise;
    v.char_select = {.selected = menus.char_selected, .confirmed = menus.char_confirmed, .scroll = menus.char_scroll};
    v.stage_select = {.selected = menus.stage_selected, .scroll = menus.stage_scroll};
    v.start_arcana = {.owned = options.owned_arcana, .selected = menus.card_selected};
    if (!run) {
        v.character = last_character;
        v.world = World{};
        v.world.stage = last_stage;
        return;
    }
    const detail::Run& r = *run;
    v.character = r.character;
    v.start_arcana.selected = screen == Screen::StartArcana ? menus.card_selected : r.card;
    World& w = v.world;
    w.stage = r.stage;
    w.camera = r.pos;
    const bool on_map = screen == Screen::Pause;
    v.pause.zoom = r.zoom;
    // What the screen (or the pause map) can show; the renderer draws nothing beyond.
    cv::Size2d half(WIDTH / 2.0 + 100, HEIGHT / 2.0 + 100);
    if (on_map) {
        const double k = 0.5 * std::pow(0.86, ZOOM_STEPS - std::clamp(r.zoom, 0, ZOOM_STEPS));
        half = cv::Size2d(std::min(4000.0, 300 / k), std::min(4000.0, 300 / k));
    }
    auto near = [&](cv::Point2d p) { return std::abs(p.x - r.pos.x) < half.width && std::abs(p.y - r.pos.y) < half.height; };
    w.enemies.clear();
    for (const detail::Foe& f : r.foes) {
        if (near(f.pos)) w.enemies.push_back({f.pos, f.kind, f.scale, f.flash > 0, f.facing_left});
    }
    w.gems.clear();
    for (const detail::Loot& g : r.gems) {
        if (near(g.pos)) w.gems.push_back({g.pos, g.kind});
    }
    // Pickups worth walking to are few; the pause map shows far ones on its border.
    w.chests.clear();
    for (const detail::ChestDrop& c : r.chests) w.chests.push_back({c.pos, false});
    w.arcana_chests.clear();
    for (const cv::Point2d& c : r.arcana_chests) w.arcana_chests.push_back({c});
    w.chickens.clear();
    for (const cv::Point2d& c : r.food) w.chickens.push_back({c});
    w.items = r.items;
    w.obstacles = detail::obstacles_near(options.seed, r.stage, r.pos, half);
    w.coins.clear();
    w.lights.clear();
    w.effects.clear();
    w.auras.clear();
    w.orbits.clear();
    w.damage_numbers.clear();
    if (!on_map) {
        for (const detail::CoinDrop& c : r.coins) {
            if (near(c.pos)) w.coins.push_back({c.pos, c.bag});
        }
        for (const cv::Point2d& l : r.lights) {
            if (near(l)) w.lights.push_back({l});
        }
        for (const detail::Effect& e : r.effects) w.effects.push_back(e.look);
        for (const detail::Number& n : r.numbers) w.damage_numbers.push_back({n.pos, n.value, n.age});
        for (const detail::Held& it : r.weapons) {
            if (!it.rule) continue;
            if (it.rule->pattern == Pattern::Aura) w.auras.push_back({it.style, it.stats.reach * it.stats.area});
            if (it.rule->pattern == Pattern::Orbit && it.active > 0) {
                const int n = std::max(1, static_cast<int>(it.stats.amount));
                for (int k = 0; k < n; ++k) {
                    const double a = it.pulse + 2 * 3.14159265358979 * k / n;
                    w.orbits.push_back({it.style, r.pos + cv::Point2d(std::cos(a), std::sin(a)) * it.stats.reach * it.stats.area,
                                        it.stats.width * std::sqrt(it.stats.area)});
                }
            }
        }
    }
    Hud& h = v.hud;
    h.hp = std::clamp(r.hp / r.max_hp, 0.0, 1.0);
    h.xp = std::clamp(r.xp / rules().level_curve.experience_needed(r.level), 0.0, 1.0);
    h.level = r.level;
    h.seconds = static_cast<int>(r.seconds);
    h.kills = r.kills;
    h.gold = r.gold;
    v.weapons.clear();
    for (const detail::Held& it : r.weapons) v.weapons.push_back({it.name, it.level});
    v.passives.clear();
    for (const detail::Held& it : r.passives) v.passives.push_back({it.name, it.level});
    v.levelup.options.clear();
    for (const detail::Offer& o : r.offers) {
        // Food and gold come in the olive boxes, as on every other pop-up that offers them.
        const OptionKind kind = item_info(o.item).cls == ItemClass::Consumable ? OptionKind::Always : OptionKind::Normal;
        v.levelup.options.push_back({.item = o.item, .evo = o.evo, .kind = kind, .is_new = o.is_new, .level = o.level});
    }
    v.levelup.rerolls = r.rerolls;
    v.levelup.skips = r.skips;
    v.levelup.banishes = r.banishes;
    v.levelup.resource_panel = r.rerolls + r.skips + r.banishes > 0;
    v.treasure.opened = r.treasure.phase != detail::TreasurePhase::Closed;
    v.treasure.items = r.treasure.phase == detail::TreasurePhase::Summary ? r.treasure.items : std::vector<std::string>{};
    v.treasure.coins = r.treasure.phase == detail::TreasurePhase::Summary ? r.treasure.coins : 0;
    v.arcana.cards = r.arcana_offer;
    v.arcana.selected = r.arcana_selected;
    v.arcana.affected.clear();
    if (r.arcana_selected) {
        for (std::string_view name : detail::arcana_weapons(r.arcana_offer[static_cast<std::size_t>(*r.arcana_selected)])) {
            bool held = false;
            for (const detail::Held& it : r.weapons) {
                if (it.name == name) held = true;
                for (const Recipe& e : rules().recipes) {
                    if (e.weapon == name && it.name == e.result) held = true;
                }
            }
            v.arcana.affected.push_back({std::string(name), held});
        }
    }
}

// --- public face ------------------------------------------------------------------------

Game::Game(GameOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Game::~Game() = default;
Game::Game(Game&&) noexcept = default;
Game& Game::operator=(Game&&) noexcept = default;

const GameOptions& Game::options() const { return impl_->options; }

void Game::key_down(std::string_view key) {
    Impl& g = *impl_;
    if (!is_game_key(key)) return;
    const std::string k(key);
    if (is_arrow(key) && g.keys.count(k)) return;  // the keyboard's repeat
    if (!g.focused) return g.note_input("key_down " + k, false, "no focus");
    if (is_arrow(key)) {
        g.keys.insert(k);
        return g.note_input("key_down " + k, true);
    }
    if (g.in_transition()) return g.note_input("key_down " + k, false, "screen changing");
    g.on_key(k);
}

void Game::key_up(std::string_view key) {
    Impl& g = *impl_;
    if (g.keys.erase(std::string(key))) g.note_input("key_up " + std::string(key), true);
}

void Game::mouse_move(int x, int y) { impl_->pointer.pos = {x, y}; }

void Game::mouse_down() {
    Impl& g = *impl_;
    g.pointer.down = true;
    g.pointer.down_at = g.pointer.pos;
    g.pointer.down_time = g.time;
    g.pointer.down_focused = g.focused;
}

void Game::mouse_up() {
    Impl& g = *impl_;
    if (!g.pointer.down) return;
    g.pointer.down = false;
    const double hold = g.time - g.pointer.down_time;
    const cv::Point at = g.pointer.down_at;
    const std::string what = fmt::format("click {},{} hold {:.3f}", at.x, at.y, hold);
    if (!g.pointer.down_focused || !g.focused) return g.note_input(what, false, "no focus");
    if (g.in_transition()) return g.note_input(what, false, "screen changing");
    g.on_click(at, hold, what);
}

void Game::wheel(int notches) {
    Impl& g = *impl_;
    const std::string what = fmt::format("wheel {:+}", notches);
    if (!g.focused) return g.note_input(what, false, "no focus");
    if (g.in_transition()) return g.note_input(what, false, "screen changing");
    g.on_wheel(notches);
}

void Game::set_focus(bool focused) {
    Impl& g = *impl_;
    if (g.focused == focused) return;
    g.focused = focused;
    // A window that loses the keyboard no longer hears the keys held in it.
    if (!focused) g.keys.clear();
}

bool Game::focused() const { return impl_->focused; }

void Game::step(double seconds) {
    Impl& g = *impl_;
    if (!(seconds > 0)) return;
    const bool black_before = g.in_transition();
    const double target = g.time + seconds;
    g.pending += seconds;
    while (g.pending >= detail::SUBSTEP - 1e-9) {
        g.pending -= detail::SUBSTEP;
        ++g.substeps;
        // What happens in a sub-step happens at its end, however the time was sliced.
        g.time = target - g.pending;
        g.tick(detail::SUBSTEP);
    }
    g.time = target;
    if (g.in_transition() != black_before) ++g.version;
}

double Game::time() const { return impl_->time; }

const State& Game::state() const {
    const Impl& g = *impl_;
    if (g.view_version != g.version) {
        g.build_view();
        g.view_version = g.version;
    }
    return g.view;
}

std::uint64_t Game::version() const { return impl_->version; }

RunStatus Game::status() const {
    const Impl& g = *impl_;
    RunStatus s;
    if (!g.run) return s;
    const detail::Run& r = *g.run;
    s.in_run = g.in_run();
    s.seconds = r.seconds;
    s.hp = r.hp;
    s.max_hp = r.max_hp;
    s.level = r.level;
    s.kills = r.kills;
    s.revives_left = r.revives_left;
    s.deaths = r.deaths;
    s.enemies = static_cast<int>(r.foes.size());
    s.evolutions = r.evolutions;
    s.chests = r.chests_opened;
    s.pending_levelups = r.pending_levelups;
    s.map_zoom = r.zoom;
    s.position = r.pos;
    s.end_cause = r.end_cause;
    return s;
}

int Game::last_character() const { return impl_->last_character; }
int Game::last_stage() const { return impl_->last_stage; }
int Game::last_arcana_card() const { return impl_->last_card; }
const std::vector<GameEvent>& Game::events() const { return impl_->events; }

std::vector<GameEvent> Game::take_events() {
    std::vector<GameEvent> out;
    out.swap(impl_->events);
    return out;
}

// --- arranging a case ---------------------------------------------------------------------

detail::Run& Game::Impl::live() {
    if (!run) throw std::logic_error("no run to arrange");
    return *run;
}

void Game::give_item(std::string_view name, int level) {
    detail::Run& r = impl_->live();
    const int top = detail::max_level(name);  // throws for an unknown name
    if (detail::Held* h = detail::find_held(r, name)) {
        h->level = std::clamp(level, 1, top);
    } else {
        detail::add_item(r, name);
        if (detail::Held* added = detail::find_held(r, name)) added->level = std::clamp(level, 1, top);
    }
    detail::refresh_stats(r);
    ++impl_->version;
}

void Game::drop_chest(cv::Point2d offset, bool boss) {
    detail::Run& r = impl_->live();
    r.chests.push_back({r.pos + offset, boss});
    ++impl_->version;
}

void Game::drop_arcana_chest(cv::Point2d offset) {
    detail::Run& r = impl_->live();
    r.arcana_chests.push_back(r.pos + offset);
    ++impl_->version;
}

void Game::drop_food(cv::Point2d offset) {
    detail::Run& r = impl_->live();
    r.food.push_back(r.pos + offset);
    ++impl_->version;
}

void Game::drop_item(std::string_view name, cv::Point2d offset) {
    detail::Run& r = impl_->live();
    detail::max_level(name);
    r.items.push_back({r.pos + offset, std::string(name)});
    ++impl_->version;
}

void Game::add_experience(double xp) {
    impl_->live();
    impl_->gain_xp(xp);
    ++impl_->version;
}

void Game::set_level(int level) {
    detail::Run& r = impl_->live();
    r.level = std::max(1, level);
    r.xp = 0.0;
    detail::refresh_stats(r);
    ++impl_->version;
}

void Game::set_hp(double share) {
    detail::Run& r = impl_->live();
    r.hp = std::clamp(share, 0.0, 1.0) * r.max_hp;
    ++impl_->version;
}

void Game::clear_enemies() {
    impl_->live().foes.clear();
    ++impl_->version;
}

void Game::add_enemy(std::string_view type, cv::Point2d offset) {
    detail::Run& r = impl_->live();
    const auto it = rules().enemies.find(std::string(type));
    if (it == rules().enemies.end()) throw std::invalid_argument("unknown enemy: " + std::string(type));
    impl_->spawn_foe(it->second, false, false, false, r.pos + offset);
    ++impl_->version;
}

void Game::set_spawning(bool on) { impl_->live().spawning = on; }

void Game::set_invulnerable(double seconds) { impl_->live().invulnerable = std::max(0.0, seconds); }

void Game::set_run_seconds(double seconds) {
    detail::Run& r = impl_->live();
    r.seconds = std::max(0.0, seconds);
    // The waves and bosses go on from the new minute, not from every minute skipped.
    r.next_wave_tick = r.seconds;
    const StageRule& stage = rules().stage(r.stage);
    r.bosses_done = 0;
    while (r.bosses_done < stage.bosses.size() && stage.bosses[r.bosses_done].minute * 60.0 < r.seconds) ++r.bosses_done;
    ++impl_->version;
}

}  // namespace brakken::sim
