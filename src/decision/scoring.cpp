/*
 * Turns the options of one level-up into a single action: pick, banish or skip. decide condenses
 * the inventory into a state, derives evolution candidates from it, has evaluate_option score each
 * option against both, and then applies the button rules to the best one. Scores fall into bands,
 * so changing one number can move its case past others, and decide's own limits of 0 and 100 rely
 * on the same scale.
 */
#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "core/log_format.hpp"
#include "decision/decide.hpp"

namespace brakken::decision {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Absence differs from a priority of 0: callers choose their own default (0 as a tie-break, 30 for
// a held item), and a new item enters the passive branch just by having an entry.
std::optional<double> priority_of(const std::string& name, const RecipeDb& db) {
    const auto it = db.generic_priority.find(name);
    if (it == db.generic_priority.end()) return std::nullopt;
    return it->second;
}

std::optional<int> level_cap(const std::string& name) {
    const auto it = PICKUP_LEVEL_CAP.find(name);
    if (it == PICKUP_LEVEL_CAP.end()) return std::nullopt;
    return it->second;
}

// Capped: a passive already at the level past which it is not worth taking.
bool at_level_cap(const std::string& name, const InventorySummary& state) {
    const std::optional<int> cap = level_cap(name);
    // A passive that is not held counts as level 0; a name without a cap is never at it.
    return cap && state.passives.get(name).value_or(0) >= *cap;
}

std::string new_chain_reason(const Recipe& recipe, const InventorySummary& state, bool acquiring) {
    std::string reason = acquiring ? "슬롯 채우는 중이라 우선 - " : "";
    reason += "새 진화 체인 시작 가능 (" + recipe.result;
    std::vector<std::string> held;
    for (const auto& passive : recipe.accessories)
        if (state.passives.contains(passive)) held.push_back(passive);
    if (held.empty()) return reason + ")";
    return reason + fmt::format(", 보조 {} 이미 보유)", fmt::join(held, "/"));
}

}  // namespace

bool _is_weapon(const std::string& name, const RecipeDb& db) {
    return _recipe_for_weapon(name, db) != nullptr || contains(db.known_weapons, name) ||
           contains(db.evolved_results, name);
}

// The first recipe wins when a weapon has several. The pointer leads into db.recipes, so it holds
// only while that vector is unchanged.
const Recipe* _recipe_for_weapon(const std::string& name, const RecipeDb& db) {
    for (const Recipe& r : db.recipes)
        if (r.weapon == name) return &r;
    return nullptr;
}

// The first matching test returns, so their order matters as much as the numbers. Candidates must
// come in order of preference: the first reachable one is the target.
std::pair<double, std::string> evaluate_option(const std::optional<std::string>& option_name,
                                               const InventorySummary& state, const RecipeDb& db,
                                               const std::vector<Candidate>& candidates) {
    std::vector<const Candidate*> reachable;
    for (const Candidate& c : candidates)
        if (!c.unreachable) reachable.push_back(&c);
    const Candidate* target = reachable.empty() ? nullptr : reachable.front();
    const bool acquiring = static_cast<int>(state.weapons.size()) < db.slots.weapons;
    const bool baseline_done = std::all_of(state.weapons.begin(), state.weapons.end(),
                                           [](const auto& w) { return w.second >= WEAPON_LEVEL_BASELINE; });

    if (!option_name) return {-100, "인식 실패"};
    const std::string& name = *option_name;
    if (AVOID_ITEMS.count(name)) return {-50, name + " 제외 목록 - 고르지 않음"};
    if (contains(db.consumables, name)) return {5, "소모품(슬롯 소모 없음)"};

    const double p0 = priority_of(name, db).value_or(0);
    // The priority only separates equals: 80 gives 1000.08.
    if (target && contains(target->missing_accessories, name))
        return {1000 + p0 / 1000, target->result + " 진화에 필요한 보조아이템(최우선)"};
    const std::optional<int> weapon_level = state.weapons.get(name);
    // Applies once the weapon slots are full, and makes a lagging weapon rank level with the
    // target at 900.
    if (!acquiring && !baseline_done && weapon_level && *weapon_level < WEAPON_LEVEL_BASELINE)
        return {900, fmt::format("보유 무기 레벨{} 기준 채우는 중 - {}", WEAPON_LEVEL_BASELINE, name)};
    if (target && name == target->weapon) {
        if (target->weapon_level < target->weapon_max)
            return {900, "목표 무기 만렙까지 밀기 (" + target->result + ")"};
        return {10, "목표 무기(이미 만렙 - 상자 대기)"};
    }
    // Index 0 is the target handled above. A weapon already at its maximum does not return here
    // but goes on to the later candidates and tests.
    for (std::size_t i = 1; i < reachable.size(); ++i) {
        const Candidate& c = *reachable[i];
        if (contains(c.missing_accessories, name))
            return {1000 + p0 / 1000, c.result + " 진화에 필요한 보조아이템(보유 중인 다른 무기용)"};
        if (name == c.weapon && c.weapon_level < c.weapon_max) return {350, "차순위 목표 무기 (" + c.result + ")"};
    }
    if (state.held.count(name)) {
        // 8 instead of 100 or more puts a capped item under decide's skip limit.
        if (at_level_cap(name, state))
            return {8, fmt::format("{} 이미 레벨{} 도달 - 여기까지만, 다른 선택지 양보", name, *level_cap(name))};
        const double p = priority_of(name, db).value_or(30);
        return {100 + p / 10, fmt::format("보유 중 레벨업(범용 우선순위 {})", core::plain_number(p))};
    }
    if (const auto p = priority_of(name, db))
        return {50 + *p / 10, fmt::format("신규 범용 패시브(우선순위 {})", core::plain_number(*p))};
    if (_is_weapon(name, db)) {
        if (const Recipe* recipe = _recipe_for_weapon(name, db)) {
            const auto held = std::count_if(recipe->accessories.begin(), recipe->accessories.end(),
                                            [&](const std::string& a) { return state.passives.contains(a); });
            const auto starter = STARTER_WEAPON_PRIORITY.find(name);
            const double s = starter == STARTER_WEAPON_PRIORITY.end() ? 0 : starter->second;
            // With weapon slots free, a new weapon outranks the 900 for levelling. Each held
            // accessory adds 40: one gives 990 then, or 190 with full slots; a starter value of 50
            // adds 0.05.
            const double base = acquiring ? 950 : 150;
            return {base + 40.0 * static_cast<double>(held) + s / 1000, new_chain_reason(*recipe, state, acquiring)};
        }
        return {acquiring ? 920 : 20, "레시피 없는 신규 무기(화력용)"};
    }
    return {-10, "목표와 무관한 신규 아이템(슬롯 낭비)"};
}

Decision decide(const std::vector<items::OptionRecord>& options,
                const std::vector<items::InventoryItem>& inv_items, const RecipeDb& db,
                const std::optional<Resources>& resources, std::optional<bool> slots_tight,
                const std::optional<KnownItems>& known_items, const std::optional<std::vector<bool>>& evo_flags) {
    if (options.empty()) throw std::invalid_argument("decide: no options to choose from");
    Decision d;
    d.state = summarize_inventory(inv_items, db);
    d.candidates = evolution_candidates(d.state, db, known_items);
    for (const Candidate& c : d.candidates)
        if (!c.unreachable) {
            d.target = c;
            break;
        }

    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::optional<std::string>& name = options[i].name;
        auto [score, reason] = evaluate_option(name, d.state, db, d.candidates);
        // The game's own "evo:" mark outranks recognition, but never revives an item that is
        // capped or avoided on purpose.
        const bool capped = name && (at_level_cap(*name, d.state) || AVOID_ITEMS.count(*name));
        // A flag list shorter than the options leaves the rest unmarked. An unrecognised option
        // has no name, so it does not count as capped and can be raised too.
        if (evo_flags && i < evo_flags->size() && (*evo_flags)[i] && score < EVO_MARKER_FLOOR && !capped) {
            score = EVO_MARKER_FLOOR;
            reason = "게임이 evo: 표시로 진화 연결을 직접 알려줌(아이콘 인식과 무관하게 우선)";
        }
        d.scored.push_back({static_cast<int>(i), name, score, reason});
    }

    const ScoredOption* best = &d.scored.front();
    // Strictly greater, so the earlier option wins a tie.
    for (const ScoredOption& s : d.scored)
        if (s.score > best->score) best = &s;

    const auto uses = [&](const char* button) {
        if (!resources) return 0;
        const auto it = resources->find(button);
        return it == resources->end() ? 0 : it->second;
    };
    // A caller's value stands; otherwise one full kind is enough: 6 of 6 weapons with 2 passives
    // is tight.
    if (!slots_tight)
        slots_tight = static_cast<int>(d.state.weapons.size()) >= db.slots.weapons ||
                      static_cast<int>(d.state.passives.size()) >= db.slots.passives;

    // Moves d out, so it may run only once, as the return. The reason is copied in before that
    // move, as best points into d.scored.
    const auto choose = [&](const char* action, std::optional<int> index, std::string reason) {
        d.action = action;
        d.index = index;
        d.reason = std::move(reason);
        return std::move(d);
    };
    // Has to precede the skip rule: a consumable's 5 is below 100 and would be skipped with tight
    // slots.
    if (best->name && contains(db.consumables, *best->name))
        return choose("pick", best->index, "소모품은 슬롯을 안 먹으므로 무조건 획득");
    // A negative best means every option is negative. With neither button left, control falls
    // through to the pick at the end.
    if (best->score < 0) {
        if (uses("banish") > 0)
            return choose("banish", best->index, "목표와 무관한 무기뿐 - 지우기로 후보에서 영구 제거");
        if (uses("skip") > 0) return choose("skip", std::nullopt, "쓸만한 선택지 없음 - 건너뛰기");
    }
    // The limit parts levelling a held item from lesser gains: a new passive of priority 80 scores
    // 58 and is skipped, a held one scores 108 and is picked.
    if (*slots_tight && best->score < 100 && uses("skip") > 0)
        return choose("skip", std::nullopt, "슬롯이 빠듯한데 목표와 무관 - 건너뛰기");
    return choose("pick", best->index, best->reason);
}

}  // namespace brakken::decision
