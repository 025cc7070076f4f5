// The inventory's rules (slots, maximum levels), evolutions and the treasure pop-up: a boss's
// chest opened from the rules' minute evolves a weapon that is at its maximum level with its
// passives held (recipes from recipe_db.yaml, unions from the rules), or else levels items up.
// Space opens it with a short animation that Escape skips; Escape first opens it with the long
// one, which nothing skips; Space on the summary closes it.
#include <algorithm>

#include <fmt/format.h>

#include "sim/game_impl.hpp"
#include "sim/items.hpp"

namespace brakken::sim {

namespace {

const cv::Rect OPEN_BUTTON{700, 535, 200, 50};
const cv::Rect DONE_BUTTON{700, 640, 200, 50};
constexpr double OPENING_SECONDS = 2.5;
constexpr double SLOW_OPENING_SECONDS = 8.0;
constexpr std::size_t WEAPON_SLOTS = 6;
constexpr std::size_t PASSIVE_SLOTS = 6;

}  // namespace

namespace detail {

int max_level(std::string_view item) { return item_info(item).max_level; }

const Held* find_held(const Run& run, std::string_view name) {
    for (const Held& h : run.weapons) {
        if (h.name == name) return &h;
    }
    for (const Held& h : run.passives) {
        if (h.name == name) return &h;
    }
    return nullptr;
}

Held* find_held(Run& run, std::string_view name) {
    return const_cast<Held*>(find_held(static_cast<const Run&>(run), name));
}

double passive_level(const Run& run, std::string_view name) {
    const Held* h = find_held(run, name);
    return h ? h->level : 0.0;
}

bool recipe_ready(const Run& run, const Recipe& e) {
    const Held* w = find_held(run, e.weapon);
    if (!w || w->level < max_level(e.weapon)) return false;
    for (const std::string& need : e.needs) {
        const Held* n = find_held(run, need);
        if (!n || (e.needs_max && n->level < max_level(need))) return false;
    }
    return true;
}

void add_item(Run& run, std::string_view name) {
    const ItemInfo& info = item_info(name);
    int gained = 0;
    if (Held* h = find_held(run, name)) {
        gained = h->level < info.max_level ? 1 : 0;
        h->level = std::min(info.max_level, h->level + 1);
    } else if (is_weapon_class(info.cls)) {
        if (run.weapons.size() >= WEAPON_SLOTS) {
            run.gold += 25;  // no slot left: the game gives gold instead
            return;
        }
        run.weapons.push_back({std::string(name), 1, 0.3});
        gained = 1;
    } else if (info.cls == ItemClass::Passive) {
        if (run.passives.size() >= PASSIVE_SLOTS) {
            run.gold += 25;
            return;
        }
        run.passives.push_back({std::string(name), 1});
        gained = 1;
    } else {
        return;
    }
    // A passive that gives revivals gives one with each level gained.
    if (const PassiveRule* p = rules().passive(std::string(name)); p && p->stat == Stat::Revival)
        run.revives_left += gained * static_cast<int>(p->per_level);
    refresh_stats(run);
}

bool completes_evolution(const Run& run, std::string_view item) {
    for (const Recipe& e : rules().recipes) {
        if (find_held(run, e.result)) continue;
        const bool is_base = e.weapon == item;
        const bool is_need = std::find(e.needs.begin(), e.needs.end(), item) != e.needs.end();
        if (!is_base && !is_need) continue;
        // With this item taken, would everything the recipe asks for be held?
        bool all = true;
        if (!is_base && !find_held(run, e.weapon)) all = false;
        for (const std::string& need : e.needs) {
            if (need != item && !find_held(run, need)) all = false;
        }
        if (all) return true;
    }
    return false;
}

}  // namespace detail

void Game::Impl::open_chest(bool slow) {
    detail::Run& r = *run;
    const Rules& rs = rules();
    detail::Treasure& t = r.treasure;
    t.phase = detail::TreasurePhase::Opening;
    t.slow = slow;
    t.remaining = slow ? SLOW_OPENING_SECONDS : OPENING_SECONDS;
    t.items.clear();
    t.coins = rs.chest_coins_min + r.rng.below(rs.chest_coins_max - rs.chest_coins_min + 1);
    ++r.chests_opened;
    // How many items: the rarer counts first, each with its chance (raised by luck).
    const double luck = at(r.stats, Stat::Luck);
    int count = 1;
    double roll = r.rng.uniform(0, 1);
    for (const ChestCount& c : rs.chest_counts) {
        const double chance = c.chance + c.per_luck * luck;
        if (roll < chance) {
            count = c.count;
            break;
        }
        roll -= chance;
    }
    // Only a boss's chest opened from the rules' minute evolves (a stage may make exceptions).
    const std::string& stage = rs.stage(r.stage).name;
    const bool exception = std::find(rs.evolution_exceptions.begin(), rs.evolution_exceptions.end(), stage) != rs.evolution_exceptions.end();
    const bool may_evolve = exception || ((t.boss || !rs.evolution_boss_chest_only) && r.seconds >= rs.evolution_from_minute * 60.0);
    // What may evolve is settled by the inventory as the chest is opened, before its level-ups.
    std::vector<const Recipe*> due;
    if (may_evolve) {
        for (const Recipe& e : rs.recipes) {
            if (detail::recipe_ready(r, e)) due.push_back(&e);
        }
    }
    for (int k = 0; k < count; ++k) {
        bool evolved = false;
        while (!due.empty()) {
            const Recipe& e = *due.front();
            due.erase(due.begin());
            if (!detail::recipe_ready(r, e)) continue;  // a union partner already used up
            detail::Held* w = detail::find_held(r, e.weapon);
            w->name = e.result;
            w->level = 1;
            if (e.joins) {
                for (const std::string& part : e.needs) {
                    std::erase_if(r.weapons, [&](const detail::Held& h) { return h.name == part; });
                }
            }
            t.items.push_back(e.result);
            ++r.evolutions;
            emit("evolution", {{"from", e.weapon}, {"to", e.result}});
            evolved = true;
            break;
        }
        if (evolved) continue;
        std::vector<detail::Held*> upgradable;
        for (detail::Held& h : r.weapons) {
            if (h.level < detail::max_level(h.name)) upgradable.push_back(&h);
        }
        for (detail::Held& h : r.passives) {
            if (h.level < detail::max_level(h.name)) upgradable.push_back(&h);
        }
        if (upgradable.empty()) {
            t.coins += 25;
            continue;
        }
        detail::Held* h = upgradable[static_cast<std::size_t>(r.rng.below(static_cast<int>(upgradable.size())))];
        t.items.push_back(h->name);
        detail::add_item(r, h->name);
    }
    detail::refresh_stats(r);
    t.coins = static_cast<int>(std::lround(t.coins * (1 + at(r.stats, Stat::Greed))));
    r.gold += t.coins;
    std::string names;
    for (const std::string& n : t.items) names += (names.empty() ? "" : ",") + n;
    emit("chest", {{"items", names}, {"coins", std::to_string(t.coins)}, {"boss", t.boss ? "yes" : "no"}});
    ++version;
}

void Game::Impl::treasure_tick(double dt) {
    detail::Treasure& t = run->treasure;
    if (t.phase != detail::TreasurePhase::Opening) return;
    t.remaining -= dt;
    if (t.remaining <= 0) {
        t.phase = detail::TreasurePhase::Summary;
        ++version;
    }
}

void Game::Impl::close_treasure() {
    run->treasure = detail::Treasure{};
    go_to(Screen::Running);
    open_next_popup();
}

void Game::Impl::treasure_key(const std::string& key) {
    detail::Treasure& t = run->treasure;
    const std::string what = "key_down " + key;
    if (t.phase == detail::TreasurePhase::Closed) {
        open_chest(key == "escape");
        return note_input(what, true);
    }
    if (t.phase == detail::TreasurePhase::Opening) {
        if (key == "escape" && !t.slow) {
            t.phase = detail::TreasurePhase::Summary;
            ++version;
            return note_input(what, true);
        }
        return note_input(what, false, "chest opening");
    }
    if (key == "space") {
        close_treasure();
        return note_input(what, true);
    }
    note_input(what, false, "nothing to do");
}

bool Game::Impl::treasure_click(cv::Point at) {
    detail::Treasure& t = run->treasure;
    if (t.phase == detail::TreasurePhase::Closed && OPEN_BUTTON.contains(at)) {
        open_chest(false);
        return true;
    }
    if (t.phase == detail::TreasurePhase::Summary && DONE_BUTTON.contains(at)) {
        close_treasure();
        return true;
    }
    return false;
}

}  // namespace brakken::sim
