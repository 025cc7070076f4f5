// The inventory's rules (slots, maximum levels), evolutions and the treasure pop-up: a chest
// evolves a weapon that is at its maximum level with its passives held, or else levels items up.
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

const std::vector<Evolution>& evolutions() {
    static const std::vector<Evolution> table{
        {"채찍", {"검은심장"}, false, "피눈물"},
        {"마법지팡이", {"빈책"}, false, "신성한지팡이"},
        {"단검", {"팔보호대"}, false, "천개의칼날"},
        {"도끼", {"촛대"}, false, "죽음의나선"},
        {"십자가", {"클로버"}, false, "천상의검"},
        {"성경", {"주문속박기"}, false, "불경한기도문"},
        {"불의지팡이", {"시금치"}, false, "헬파이어"},
        {"마늘", {"붉은심장"}, false, "영혼포식자"},
        {"성수", {"매혹구"}, false, "정화자"},
        {"룬트레이서", {"방어력"}, false, "절멸"},
        {"번개반지", {"복제반지"}, false, "번개고리"},
        {"오망성", {"왕관"}, false, "매혹의달"},
        {"마녀의고양이", {"돌가면"}, false, "흉포한굶주림"},
        {"마나의노래", {"미치광이의두개골"}, false, "마력의결정체"},
        {"검은드릴", {"날개"}, false, "발키리터너"},
        {"시곗바늘", {"은반지", "금반지"}, true, "무한회랑"},
        {"월계수", {"좌메탈리오", "우메탈리오"}, true, "진홍의망토"},
        {"잘못된주문의불꽃", {"토로나의상자"}, true, "잘뭣된주문의재"},
        {"하얀비둘기", {"검은비둘기"}, true, "파괴자", true},
        {"성스러운바람", {"피눈물"}, true, "붉은장미덩쿨", true},
    };
    return table;
}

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

namespace {

void apply_max_hp(Run& run) {
    const double before = run.max_hp;
    run.max_hp = 100.0 * (1 + 0.2 * passive_level(run, "검은심장"));
    run.hp += run.max_hp - before;
}

bool ready(const Run& run, const Evolution& e) {
    const Held* w = find_held(run, e.weapon);
    if (!w || w->level < max_level(e.weapon)) return false;
    for (std::string_view need : e.needs) {
        const Held* n = find_held(run, need);
        if (!n || (e.needs_max && n->level < max_level(need))) return false;
    }
    return true;
}

}  // namespace

void add_item(Run& run, std::string_view name) {
    const ItemInfo& info = item_info(name);
    if (Held* h = find_held(run, name)) {
        h->level = std::min(info.max_level, h->level + 1);
    } else if (is_weapon_class(info.cls)) {
        if (run.weapons.size() >= WEAPON_SLOTS) {
            run.gold += 25;  // no slot left: the game gives gold instead
            return;
        }
        run.weapons.push_back({std::string(name), 1, 0.3});
    } else if (info.cls == ItemClass::Passive) {
        if (run.passives.size() >= PASSIVE_SLOTS) {
            run.gold += 25;
            return;
        }
        run.passives.push_back({std::string(name), 1});
    } else {
        return;
    }
    if (name == "검은심장") apply_max_hp(run);
    if (name == "티라미수") ++run.revives_left;
}

bool completes_evolution(const Run& run, std::string_view item) {
    for (const Evolution& e : evolutions()) {
        if (find_held(run, e.result)) continue;
        const bool is_base = e.weapon == item;
        const bool is_need = std::find(e.needs.begin(), e.needs.end(), item) != e.needs.end();
        if (!is_base && !is_need) continue;
        // With this item taken, would everything the recipe asks for be held?
        bool all = true;
        if (!is_base && !find_held(run, e.weapon)) all = false;
        for (std::string_view need : e.needs) {
            if (need != item && !find_held(run, need)) all = false;
        }
        if (all) return true;
    }
    return false;
}

}  // namespace detail

void Game::Impl::open_chest(bool slow) {
    detail::Run& r = *run;
    detail::Treasure& t = r.treasure;
    t.phase = detail::TreasurePhase::Opening;
    t.slow = slow;
    t.remaining = slow ? SLOW_OPENING_SECONDS : OPENING_SECONDS;
    t.items.clear();
    t.coins = 10 + r.rng.below(40);
    const double luck = 0.1 * detail::passive_level(r, "클로버");
    const int roll = r.rng.below(100);
    const int count = roll < 4 + 10 * luck ? 5 : roll < 20 + 20 * luck ? 3 : 1;
    // What may evolve is settled by the inventory as the chest is opened, before its level-ups.
    std::vector<const detail::Evolution*> due;
    for (const detail::Evolution& e : detail::evolutions()) {
        if (detail::ready(r, e)) due.push_back(&e);
    }
    for (int k = 0; k < count; ++k) {
        bool evolved = false;
        while (!due.empty()) {
            const detail::Evolution& e = *due.front();
            due.erase(due.begin());
            if (!detail::ready(r, e)) continue;  // a union partner already used up
            detail::Held* w = detail::find_held(r, e.weapon);
            w->name = std::string(e.result);
            w->level = 1;
            if (e.joins) {
                for (std::string_view part : e.needs) {
                    std::erase_if(r.weapons, [&](const detail::Held& h) { return h.name == part; });
                }
            }
            t.items.push_back(std::string(e.result));
            emit("evolution", {{"from", std::string(e.weapon)}, {"to", std::string(e.result)}});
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
        ++h->level;
        if (h->name == "검은심장") detail::apply_max_hp(r);
        t.items.push_back(h->name);
    }
    r.gold += t.coins;
    std::string names;
    for (const std::string& n : t.items) names += (names.empty() ? "" : ",") + n;
    emit("chest", {{"items", names}, {"coins", std::to_string(t.coins)}});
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
