// Experience, level-ups and the pop-up's options: drawn from what the character may still take
// (free slots, items below their maximum level), with "evo:" on those that complete an
// evolution, and the reroll, skip and banish buttons.
#include <algorithm>

#include "sim/game_impl.hpp"
#include "sim/items.hpp"
#include "sim/layout.hpp"

namespace brakken::sim {

namespace {

constexpr std::size_t WEAPON_SLOTS = 6;
constexpr std::size_t PASSIVE_SLOTS = 6;

// Weapons a level-up may bring that a character does not only start with.
bool offered_new(const ItemInfo& info) {
    return info.name != "사탕상자" && info.name != "승리의검" && info.name != "위대한기념제";
}

}  // namespace

namespace detail {

void refresh_stats(Run& run) {
    const Rules& rs = rules();
    const CharacterRule& ch = rs.character(run.character);
    StatBlock s = ch.bonus;
    for (const LevelBonus& b : ch.every_levels) at(s, b.stat) += std::min(b.max, b.step * (run.level / b.every));
    // A character's own revivals (one at the start, one more at a level) are given as it earns them.
    const int own = static_cast<int>(at(s, Stat::Revival));
    if (!run.fixed_revivals && own > run.own_revivals) run.revives_left += own - run.own_revivals;
    run.own_revivals = std::max(run.own_revivals, own);
    for (const Held& p : run.passives) {
        if (const PassiveRule* rule = rs.passive(p.name)) at(s, rule->stat) += rule->per_level * p.level;
    }
    run.stats = s;
    // More max HP comes with as much HP; less cuts what is over it.
    const double before = run.max_hp;
    run.max_hp = ch.max_hp * std::max(0.1, 1 + at(s, Stat::MaxHp));
    if (run.max_hp > before) run.hp += run.max_hp - before;
    run.hp = std::min(run.hp, run.max_hp);
    for (Held& w : run.weapons) {
        w.rule = rs.weapon(w.name);
        if (!w.rule) continue;
        WeaponStats st = w.rule->evolved_from.empty() ? w.rule->at_level(w.level) : w.rule->base;
        const std::string& base = w.rule->evolved_from.empty() ? w.name : w.rule->evolved_from;
        bool favoured = false;
        for (int card : run.arcana) {
            for (std::string_view name : arcana_weapons(card)) favoured = favoured || name == base;
        }
        st.damage *= (1 + at(s, Stat::Might)) * (favoured ? 1.3 : 1.0);
        st.cooldown *= std::max(0.1, 1 - at(s, Stat::Cooldown));
        st.area *= std::max(0.1, 1 + at(s, Stat::Area));
        st.speed *= std::max(0.1, 1 + at(s, Stat::Speed));
        st.duration *= std::max(0.1, 1 + at(s, Stat::Duration));
        st.amount += at(s, Stat::Amount);
        w.stats = st;
        w.style = style_of(w.name);
    }
}

}  // namespace detail

void Game::Impl::gain_xp(double xp) {
    detail::Run& r = *run;
    const LevelCurve& curve = rules().level_curve;
    const int before = r.level;
    // At the curve's special levels the character gains +100% growth until the next.
    const double growth = 1 + at(r.stats, Stat::Growth) + (curve.double_growth(r.level) ? 1.0 : 0.0);
    r.xp += xp * std::max(0.0, growth);
    while (r.xp >= curve.experience_needed(r.level)) {
        r.xp -= curve.experience_needed(r.level);
        ++r.level;
        ++r.pending_levelups;
    }
    if (r.level != before) detail::refresh_stats(r);
}

void Game::Impl::draw_offers() {
    detail::Run& r = *run;
    struct Candidate {
        detail::Offer offer;
        int weight;
    };
    std::vector<Candidate> pool;
    const auto evolved_from = [&](std::string_view weapon) {
        for (const Recipe& e : rules().recipes) {
            if (e.weapon == weapon && detail::find_held(r, e.result)) return true;
        }
        return false;
    };
    for (const ItemInfo& info : item_catalogue()) {
        if (r.banished.count(std::string(info.name))) continue;
        const detail::Held* held = detail::find_held(r, info.name);
        if (info.cls == ItemClass::Evolved || info.cls == ItemClass::Consumable) continue;
        if (held) {
            if (held->level < info.max_level) pool.push_back({{std::string(info.name), false, held->level + 1, false}, 3});
            continue;
        }
        if (info.cls == ItemClass::Weapon && r.weapons.size() < WEAPON_SLOTS && offered_new(info) && !evolved_from(info.name))
            pool.push_back({{std::string(info.name), true, 1, false}, 1});
        if (info.cls == ItemClass::Passive && r.passives.size() < PASSIVE_SLOTS) pool.push_back({{std::string(info.name), true, 1, false}, 1});
    }
    r.offers.clear();
    if (pool.empty()) {
        // Everything at its maximum: only food and gold are left to give.
        r.offers = {{"치킨", true, 1, false}, {"큰금화주머니", true, 1, false}};
        return;
    }
    const Rules& rs = rules();
    const bool fourth = r.rng.chance(rs.fourth_option_chance + at(r.stats, Stat::Luck));
    const std::size_t want = std::min(pool.size(), static_cast<std::size_t>(rs.levelup_options + (fourth ? 1 : 0)));
    while (r.offers.size() < want) {
        int total = 0;
        for (const Candidate& c : pool) total += c.weight;
        int roll = r.rng.below(total);
        std::size_t k = 0;
        while (roll >= pool[k].weight) roll -= pool[k++].weight;
        detail::Offer o = pool[k].offer;
        o.evo = detail::completes_evolution(r, o.item);
        r.offers.push_back(o);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void Game::Impl::take_offer(std::size_t index) {
    detail::Run& r = *run;
    const detail::Offer o = r.offers[index];
    if (o.item == "치킨") {
        r.hp = std::min(r.max_hp, r.hp + rules().chicken_heal);
    } else if (o.item == "큰금화주머니") {
        r.gold += 100;
    } else {
        detail::add_item(r, o.item);
    }
    emit("pick", {{"item", o.item}, {"level", std::to_string(o.level)}, {"new", o.is_new ? "yes" : "no"}});
    r.offers.clear();
    --r.pending_levelups;
    // A brief moment untouchable after the pick.
    r.invulnerable = std::max(r.invulnerable, rules().invulnerable_after_pick);
    go_to(Screen::Running);
    open_next_popup();
}

bool Game::Impl::levelup_click(cv::Point at) {
    detail::Run& r = *run;
    for (std::size_t i = 0; i < r.offers.size() && i < BOX_Y_RANGES.size(); ++i) {
        if (at.x < BOX_X0 || at.x >= BOX_X1 || at.y < BOX_Y_RANGES[i][0] || at.y >= BOX_Y_RANGES[i][1]) continue;
        if (r.banish_armed) {
            // Banished: gone from this run's offers; the pop-up draws again.
            r.banish_armed = false;
            --r.banishes;
            r.banished.insert(r.offers[i].item);
            draw_offers();
            ++version;
            return true;
        }
        take_offer(i);
        return true;
    }
    const bool panel = r.rerolls + r.skips + r.banishes > 0;
    if (!panel) return false;
    if (RESOURCE_BUTTONS[0].contains(at) && r.rerolls > 0) {
        --r.rerolls;
        draw_offers();
    } else if (RESOURCE_BUTTONS[1].contains(at) && r.skips > 0) {
        --r.skips;
        r.offers.clear();
        --r.pending_levelups;
        go_to(Screen::Running);
        open_next_popup();
    } else if (RESOURCE_BUTTONS[2].contains(at) && r.banishes > 0) {
        r.banish_armed = true;
    } else {
        return false;
    }
    ++version;
    return true;
}

}  // namespace brakken::sim
