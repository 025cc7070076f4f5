// Weapons attack by themselves: each has a way of striking, a damage and a cooldown that grow
// with its level, the passives held and the arcana cards that favour it.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "sim/game_impl.hpp"
#include "sim/items.hpp"

namespace brakken::sim {

namespace {

using detail::Foe;

enum class Pattern {
    Lash,     // a band to the side the character faces (and behind, from level 2)
    Column,   // a band above and below
    Nearest,  // the nearest enemies, with a small blast
    Random,   // random enemies on screen, with a blast
    Line,     // along the walking direction, through several enemies
    Aura,     // everything close around the character
    Orbit,    // a ring around the character for a while
    Arc,      // enemies above the character
    Clear,    // a share of everything on screen
};

struct Spec {
    std::string_view name;
    Pattern pattern;
    double damage;
    double cooldown;
    double reach;   // range, radius or band length
    double blast;   // blast radius or band width
    int amount;     // targets or pierce
};

constexpr std::array<Spec, 31> SPECS{{
    {"채찍", Pattern::Lash, 10, 1.35, 230, 60, 1},
    {"마법지팡이", Pattern::Nearest, 10, 1.2, 700, 0, 1},
    {"단검", Pattern::Line, 7, 1.0, 600, 16, 1},
    {"도끼", Pattern::Arc, 20, 2.5, 500, 30, 1},
    {"십자가", Pattern::Nearest, 10, 2.0, 600, 25, 1},
    {"성경", Pattern::Orbit, 10, 6.0, 110, 26, 3},
    {"불의지팡이", Pattern::Random, 20, 3.0, 700, 30, 3},
    {"마늘", Pattern::Aura, 5, 1.0, 70, 0, 0},
    {"성수", Pattern::Random, 10, 4.5, 600, 70, 1},
    {"룬트레이서", Pattern::Line, 10, 3.0, 700, 20, 99},
    {"번개반지", Pattern::Random, 15, 4.5, 700, 30, 2},
    {"오망성", Pattern::Clear, 9999, 60.0, 0, 0.35, 0},
    {"마녀의고양이", Pattern::Random, 10, 5.0, 500, 40, 1},
    {"마나의노래", Pattern::Column, 10, 4.0, 500, 60, 1},
    {"검은드릴", Pattern::Line, 10, 1.5, 400, 20, 3},
    {"시곗바늘", Pattern::Nearest, 5, 2.0, 600, 60, 1},
    {"월계수", Pattern::Aura, 5, 5.0, 45, 0, 0},
    {"잘못된주문의불꽃", Pattern::Line, 10, 3.0, 250, 40, 99},
    {"하얀비둘기", Pattern::Random, 10, 2.0, 600, 30, 2},
    {"검은비둘기", Pattern::Random, 10, 2.0, 600, 30, 2},
    {"성스러운바람", Pattern::Lash, 10, 2.0, 260, 50, 1},
    {"팔찌", Pattern::Nearest, 10, 1.5, 600, 40, 1},
    {"위대한기념제", Pattern::Random, 8, 5.0, 700, 40, 5},
    {"승리의검", Pattern::Lash, 15, 1.5, 240, 60, 1},
    {"사탕상자", Pattern::Aura, 1, 10.0, 30, 0, 0},
    {"뼈", Pattern::Nearest, 10, 1.5, 600, 0, 1},
    {"체리폭탄", Pattern::Random, 20, 3.0, 600, 50, 1},
    {"광산수레", Pattern::Line, 15, 4.0, 800, 24, 99},
    {"천상의꽃", Pattern::Random, 8, 5.0, 700, 40, 3},
    {"라로바", Pattern::Aura, 10, 4.0, 120, 0, 0},
    {"", Pattern::Aura, 0, 1.0, 0, 0, 0},
}};

// An evolved weapon strikes like its base weapon, much harder.
struct Resolved {
    const Spec* spec;
    bool evolved;
};

Resolved resolve(std::string_view name) {
    for (const Spec& s : SPECS) {
        if (s.name == name) return {&s, false};
    }
    for (const detail::Evolution& e : detail::evolutions()) {
        if (e.result != name) continue;
        for (const Spec& s : SPECS) {
            if (s.name == e.weapon) return {&s, true};
        }
    }
    return {&SPECS.back(), false};
}

double dist(cv::Point2d a, cv::Point2d b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

namespace detail {

std::string_view starting_weapon(int character) {
    static constexpr std::array<std::string_view, 16> WEAPONS{
        "채찍",   "마법지팡이", "룬트레이서", "단검",   "불의지팡이", "번개반지",   "도끼",   "마늘",
        "성수",   "성경",       "십자가",     "오망성", "단검",       "마녀의고양이", "마나의노래", "검은드릴"};
    return WEAPONS[static_cast<std::size_t>(std::clamp(character, 0, 15))];
}

}  // namespace detail

void Game::Impl::attack(double dt) {
    detail::Run& r = *run;
    if (r.foes.empty()) {
        for (detail::Held& w : r.weapons) w.cooldown = std::max(0.0, w.cooldown - dt);
        return;
    }
    const double might = 1 + 0.1 * detail::passive_level(r, "시금치") + 0.04 * detail::passive_level(r, "토로나의상자");
    const double haste = 1 - 0.08 * detail::passive_level(r, "빈책");
    const double area_up = 1 + 0.1 * detail::passive_level(r, "촛대");
    const double reach_up = 1 + 0.1 * detail::passive_level(r, "팔보호대");
    const int extra = static_cast<int>(detail::passive_level(r, "복제반지"));
    const double lasting = 1 + 0.1 * detail::passive_level(r, "주문속박기");
    const bool moving = keys.count("left") || keys.count("right") || keys.count("up") || keys.count("down");

    const auto strike = [&](Foe& f, double damage) {
        f.hp -= damage;
        if (f.elite) return;
        // A hit knocks the enemy back a little and stops it for a moment.
        const cv::Point2d away = f.pos - r.pos;
        const double d = std::max(1.0, std::hypot(away.x, away.y));
        f.pos += away / d * 6.0;
        f.frozen = std::max(f.frozen, 0.08);
    };
    const auto blast_at = [&](cv::Point2d at, double radius, double damage) {
        for (Foe& f : r.foes) {
            if (f.hp > 0 && dist(f.pos, at) <= radius + f.radius) strike(f, damage);
        }
    };
    const auto on_screen = [&](const Foe& f, double reach) {
        return f.hp > 0 && std::abs(f.pos.x - r.pos.x) < 800 && std::abs(f.pos.y - r.pos.y) < 450 && dist(f.pos, r.pos) < reach;
    };

    for (detail::Held& w : r.weapons) {
        const Resolved res = resolve(w.name);
        const Spec& s = *res.spec;
        const double lv = res.evolved ? 8 : w.level;
        bool favoured = false;
        for (int card : r.arcana) {
            for (std::string_view name : detail::arcana_weapons(card)) favoured = favoured || name == s.name;
        }
        const double damage = s.damage * (1 + 0.25 * (lv - 1)) * might * (res.evolved ? 2.5 : 1.0) * (favoured ? 1.3 : 1.0);
        const double cooldown = std::max(0.25, s.cooldown * (1 - 0.04 * (lv - 1)) * haste * (res.evolved ? 0.6 : 1.0));
        const double area = (1 + 0.08 * (lv - 1)) * area_up * (res.evolved ? 1.5 : 1.0);
        const int amount = s.amount + (lv >= 3) + (lv >= 6) + extra + (res.evolved ? 2 : 0);

        if (s.pattern == Pattern::Orbit && w.active > 0) {
            w.active -= dt;
            w.pulse -= dt;
            if (w.pulse <= 0) {
                w.pulse += 0.35;
                const double ring = s.reach * area;
                for (Foe& f : r.foes) {
                    const double d = dist(f.pos, r.pos);
                    if (f.hp > 0 && std::abs(d - ring) < s.blast * area + f.radius) strike(f, damage);
                }
            }
        }
        w.cooldown -= dt;
        if (w.cooldown > 0) continue;
        if (s.pattern == Pattern::Line && s.name == "검은드릴" && !moving) {
            w.cooldown = 0;  // it only fires while the character moves
            continue;
        }
        w.cooldown += cooldown;
        switch (s.pattern) {
            case Pattern::Lash:
            case Pattern::Column: {
                const double len = s.reach * area, width = s.blast * area;
                const int sides = lv >= 2 ? 2 : 1;
                for (int side = 0; side < sides; ++side) {
                    const int dir = (side == 0 ? 1 : -1) * (s.pattern == Pattern::Lash ? r.facing : -1);
                    cv::Rect2d band = s.pattern == Pattern::Lash
                                          ? cv::Rect2d(dir > 0 ? r.pos.x : r.pos.x - len, r.pos.y - 20 - width / 2, len, width)
                                          : cv::Rect2d(r.pos.x - width / 2, dir > 0 ? r.pos.y : r.pos.y - len, width, len);
                    for (Foe& f : r.foes) {
                        if (f.hp > 0 && band.contains(f.pos)) strike(f, damage);
                    }
                }
                break;
            }
            case Pattern::Nearest: {
                std::vector<std::size_t> order;
                for (std::size_t i = 0; i < r.foes.size(); ++i) {
                    if (on_screen(r.foes[i], s.reach * reach_up)) order.push_back(i);
                }
                const std::size_t n = std::min(order.size(), static_cast<std::size_t>(amount));
                std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(),
                                  [&](std::size_t a, std::size_t b) { return dist(r.foes[a].pos, r.pos) < dist(r.foes[b].pos, r.pos); });
                for (std::size_t k = 0; k < n; ++k) {
                    Foe& f = r.foes[order[k]];
                    if (s.blast > 0) blast_at(f.pos, s.blast * area, damage);
                    else strike(f, damage);
                    if (s.name == "시곗바늘") f.frozen = std::max(f.frozen, 1.5);
                }
                break;
            }
            case Pattern::Random:
            case Pattern::Arc: {
                std::vector<std::size_t> pool;
                for (std::size_t i = 0; i < r.foes.size(); ++i) {
                    const Foe& f = r.foes[i];
                    if (on_screen(f, s.reach * reach_up) && (s.pattern == Pattern::Random || f.pos.y < r.pos.y + 40)) pool.push_back(i);
                }
                for (int k = 0; k < amount && !pool.empty(); ++k) {
                    const int pick = r.rng.below(static_cast<int>(pool.size()));
                    blast_at(r.foes[pool[static_cast<std::size_t>(pick)]].pos, s.blast * area, damage);
                    pool.erase(pool.begin() + pick);
                }
                break;
            }
            case Pattern::Line: {
                const cv::Point2d h = r.heading;
                std::vector<std::pair<double, std::size_t>> hit;
                for (std::size_t i = 0; i < r.foes.size(); ++i) {
                    const cv::Point2d rel = r.foes[i].pos - r.pos;
                    const double along = rel.dot(h);
                    const double across = std::abs(rel.x * h.y - rel.y * h.x);
                    if (r.foes[i].hp > 0 && along > 0 && along < s.reach * reach_up && across < s.blast * area + r.foes[i].radius)
                        hit.emplace_back(along, i);
                }
                std::sort(hit.begin(), hit.end());
                // Several knives at once fan out a little; each pierces `amount` enemies.
                const std::size_t n = std::min(hit.size(), static_cast<std::size_t>(std::max(1, amount)));
                for (std::size_t k = 0; k < n; ++k) strike(r.foes[hit[k].second], damage);
                break;
            }
            case Pattern::Aura: {
                for (Foe& f : r.foes) {
                    if (f.hp > 0 && dist(f.pos, r.pos) < s.reach * area + f.radius) strike(f, damage);
                }
                break;
            }
            case Pattern::Orbit:
                w.active = 3.0 * lasting * (res.evolved ? 100.0 : 1.0);
                w.pulse = 0;
                break;
            case Pattern::Clear: {
                const double share = std::min(0.9, s.blast + 0.05 * (lv - 1));
                for (Foe& f : r.foes) {
                    if (on_screen(f, 2000) && !f.elite && r.rng.chance(share)) f.hp = 0;
                }
                break;
            }
        }
    }
}

}  // namespace brakken::sim
