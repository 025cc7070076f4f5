// Weapons attack by themselves, by their rules (sim_rules/weapons.yaml): each strikes by its
// pattern with its level's damage, cooldown, area, amount and pierce, raised by the character's
// stats; every attack leaves an effect to draw, every hit a damage number and a flash.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/game_impl.hpp"
#include "sim/items.hpp"
#include "sim/layout.hpp"

namespace brakken::sim {

namespace {

using detail::Foe;

constexpr double PUSH = 6.0;            // pixels a hit pushes an ordinary enemy back
constexpr double HIT_STUN = 0.08;       // seconds a hit stops it
constexpr double FLASH = 0.12;          // seconds it is drawn white
constexpr std::size_t KEEP_EFFECTS = 160;

double dist(cv::Point2d a, cv::Point2d b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool on_screen(const detail::Run& r, const Foe& f, double reach) {
    return f.hp > 0 && std::abs(f.pos.x - r.pos.x) < WIDTH / 2.0 && std::abs(f.pos.y - r.pos.y) < HEIGHT / 2.0 &&
           dist(f.pos, r.pos) < reach;
}

}  // namespace

namespace detail {

EffectStyle style_of(const std::string& weapon) {
    static const std::map<std::string, EffectStyle, std::less<>> styles{
        {"채찍", EffectStyle::Whip},        {"마법지팡이", EffectStyle::Wand}, {"단검", EffectStyle::Knife},
        {"도끼", EffectStyle::Axe},         {"십자가", EffectStyle::Cross},    {"성경", EffectStyle::Bible},
        {"불의지팡이", EffectStyle::Fire},  {"마늘", EffectStyle::Garlic},     {"성수", EffectStyle::Water},
        {"룬트레이서", EffectStyle::Rune},  {"번개반지", EffectStyle::Lightning}, {"오망성", EffectStyle::Pentagram},
        {"마녀의고양이", EffectStyle::Cat}, {"마나의노래", EffectStyle::Mana}, {"검은드릴", EffectStyle::Pinion},
        {"시곗바늘", EffectStyle::Clock},   {"월계수", EffectStyle::Laurel},   {"잘못된주문의불꽃", EffectStyle::Flame},
        {"하얀비둘기", EffectStyle::Bird},  {"검은비둘기", EffectStyle::Bird}, {"성스러운바람", EffectStyle::Wind},
        {"뼈", EffectStyle::Bone},          {"체리폭탄", EffectStyle::Bomb},   {"광산수레", EffectStyle::Cart},
        {"천상의꽃", EffectStyle::Flower},  {"라로바", EffectStyle::Robba},    {"승리의검", EffectStyle::Sword},
        {"팔찌", EffectStyle::Bone},        {"위대한기념제", EffectStyle::Bomb}};
    std::string base = weapon;
    if (const WeaponRule* w = rules().weapon(weapon); w && !w->evolved_from.empty()) base = w->evolved_from;
    const auto it = styles.find(base);
    return it == styles.end() ? EffectStyle::Generic : it->second;
}

}  // namespace detail

void Game::Impl::show(const WeaponEffect& look, double life) {
    detail::Run& r = *run;
    if (r.effects.size() >= KEEP_EFFECTS) r.effects.erase(r.effects.begin());
    r.effects.push_back({look, 0.0, std::max(life, 0.05)});
}

void Game::Impl::strike(Foe& f, double damage, double push) {
    detail::Run& r = *run;
    f.hp -= damage;
    f.flash = FLASH;
    // The number shows the damage give or take the rules' spread, only as a picture; it comes
    // from the hit itself so that no chance of the game is spent on it.
    const std::uint64_t h = hash_mix(static_cast<std::uint64_t>(substeps), static_cast<std::uint64_t>(f.pos.x * 7 + f.pos.y * 13));
    const double spread = rules().damage_spread;
    const double shown = damage + (static_cast<double>(h % 1001) / 1000.0 * 2.0 - 1.0) * spread;
    r.numbers.push_back({f.pos + cv::Point2d(static_cast<double>(h % 21) - 10.0, -f.radius * f.scale), static_cast<int>(std::max(1.0, std::round(shown))), 0.0});
    if (f.boss) return;
    const cv::Point2d away = f.pos - r.pos;
    const double d = std::max(1.0, std::sqrt(away.x * away.x + away.y * away.y));
    f.pos += away / d * push * f.knockback;
    f.frozen = std::max(f.frozen, HIT_STUN * f.knockback);
}

void Game::Impl::break_lights(cv::Point2d at, double reach) {
    detail::Run& r = *run;
    const Rules& rs = rules();
    for (std::size_t i = 0; i < r.lights.size();) {
        if (dist(r.lights[i], at) > reach + 16) {
            ++i;
            continue;
        }
        const cv::Point2d p = r.lights[i];
        r.lights.erase(r.lights.begin() + static_cast<std::ptrdiff_t>(i));
        // What a broken brazier leaves, by the rules' chances.
        double roll = r.rng.uniform(0, 1);
        for (const LightDrop& d : rs.light_drops) {
            if (roll >= d.chance) {
                roll -= d.chance;
                continue;
            }
            if (d.item == "coin") r.coins.push_back({p, rs.light_coin, false});
            else if (d.item == "big_coin") r.coins.push_back({p, rs.light_big_coin, true});
            else if (d.item == "chicken") r.food.push_back(p);
            else r.gems.push_back({p, rs.gem_for(1.0), 1.0, false});
            break;
        }
    }
}

void Game::Impl::attack(double dt) {
    detail::Run& r = *run;
    const double now = r.seconds;
    for (std::size_t slot = 0; slot < r.weapons.size(); ++slot) {
        detail::Held& w = r.weapons[slot];
        if (!w.rule) continue;
        const WeaponStats& s = w.stats;
        const Pattern pattern = w.rule->pattern;
        const auto hit_within = [&](cv::Point2d center, double radius, double delay) {
            // Auras and orbits hit each enemy again only after their delay.
            r.grid.for_each_near(center, radius + 60.0, [&](std::size_t i) {
                Foe& f = r.foes[i];
                if (f.hp <= 0 || f.hit_until[slot] > now || dist(f.pos, center) > radius + f.radius) return;
                f.hit_until[slot] = static_cast<float>(now + delay);
                strike(f, s.damage, PUSH * 1.5);
            });
        };
        if (pattern == Pattern::Aura) {
            hit_within(r.pos, s.reach * s.area, std::max(0.1, s.cooldown));
            continue;
        }
        if (pattern == Pattern::Orbit) {
            if (w.active > 0) {
                w.active -= dt;
                w.pulse += dt * 3.2 * s.speed;  // radians a second
                const int n = std::max(1, static_cast<int>(s.amount));
                const double ring = s.reach * s.area;
                for (int k = 0; k < n; ++k) {
                    const double a = w.pulse + 2 * std::numbers::pi * k / n;
                    const cv::Point2d book = r.pos + cv::Point2d(std::cos(a), std::sin(a)) * ring;
                    hit_within(book, s.width * std::sqrt(s.area), s.hit_delay);
                    break_lights(book, s.width);
                }
            }
            w.cooldown -= dt;
            if (w.cooldown <= 0) {
                // The King Bible's cooldown runs on from its orbit's start, its duration added;
                // an evolved orbit's cooldown is its own.
                const WeaponStats base = w.rule->at_level(w.level);
                w.active = s.duration;
                w.cooldown += w.rule->evolved_from.empty() ? s.cooldown + base.duration : s.cooldown;
                w.cooldown = std::max(w.cooldown, 0.1);
            }
            continue;
        }
        w.cooldown -= dt;
        if (w.cooldown > 0) continue;
        if (w.style == EffectStyle::Pinion && !r.moving) {
            w.cooldown = 0;  // it only fires while the character moves
            continue;
        }
        const int amount = std::max(1, static_cast<int>(std::lround(s.amount)));
        bool fired = true;
        switch (pattern) {
            case Pattern::Lash:
            case Pattern::Column: {
                const double len = s.reach * s.area, width = std::max(10.0, s.width * s.area);
                for (int k = 0; k < amount; ++k) {
                    const int side = k % 2 == 0 ? 1 : -1;
                    const double stack = 26.0 * (k / 2);
                    cv::Rect2d band;
                    WeaponEffect look;
                    look.style = w.style;
                    look.radius = width;
                    if (pattern == Pattern::Lash) {
                        const int dir = side * r.facing;
                        const double y = r.pos.y - 20 - stack;
                        band = cv::Rect2d(dir > 0 ? r.pos.x : r.pos.x - len, y - width / 2, len, width);
                        look.shape = EffectShape::Slash;
                        look.from = {r.pos.x, y};
                        look.to = {r.pos.x + dir * len, y};
                    } else {
                        const double x = r.pos.x + side * stack;
                        band = cv::Rect2d(x - width / 2, r.pos.y - len, width, 2 * len);
                        look.shape = EffectShape::Column;
                        look.from = {x, r.pos.y - len};
                        look.to = {x, r.pos.y + len};
                    }
                    r.grid.for_each_in(band, [&](std::size_t i) {
                        Foe& f = r.foes[i];
                        if (f.hp > 0 && band.contains(f.pos)) strike(f, s.damage, PUSH);
                    });
                    break_lights((look.from + look.to) * 0.5, len / 2);
                    show(look, pattern == Pattern::Lash ? 0.25 : std::clamp(s.duration, 0.3, 1.0));
                    if (pattern == Pattern::Column) break;  // one column up and down
                }
                break;
            }
            case Pattern::Nearest: {
                r.ranked.clear();
                for (std::size_t i = 0; i < r.foes.size(); ++i) {
                    if (on_screen(r, r.foes[i], s.reach)) r.ranked.emplace_back(dist(r.foes[i].pos, r.pos), i);
                }
                if (r.ranked.empty()) {
                    fired = false;
                    break;
                }
                const std::size_t n = std::min(r.ranked.size(), static_cast<std::size_t>(amount));
                std::partial_sort(r.ranked.begin(), r.ranked.begin() + static_cast<std::ptrdiff_t>(n), r.ranked.end());
                for (std::size_t k = 0; k < n; ++k) {
                    Foe& f = r.foes[r.ranked[k].second];
                    const cv::Point2d at = f.pos;
                    const double radius = s.width * s.area;
                    if (radius > 0) {
                        r.grid.for_each_near(at, radius + 60, [&](std::size_t i) {
                            Foe& g = r.foes[i];
                            if (g.hp > 0 && dist(g.pos, at) <= radius + g.radius) {
                                strike(g, s.damage, PUSH);
                                if (w.style == EffectStyle::Clock) g.frozen = std::max(g.frozen, s.duration);
                            }
                        });
                        show({EffectShape::Blast, w.style, r.pos, at, radius, 0}, 0.3);
                    } else {
                        strike(f, s.damage, PUSH);
                    }
                    const EffectShape shape = w.style == EffectStyle::Cross || w.style == EffectStyle::Bone ? EffectShape::Spin : EffectShape::Bolt;
                    show({shape, w.style, r.pos + cv::Point2d(0, -20), at, 10, 0}, std::clamp(r.ranked[k].first / (900.0 * s.speed), 0.12, 0.5));
                }
                break;
            }
            case Pattern::Random:
            case Pattern::Arc: {
                r.scratch.clear();
                for (std::size_t i = 0; i < r.foes.size(); ++i) {
                    const Foe& f = r.foes[i];
                    if (on_screen(r, f, s.reach) && (pattern == Pattern::Random || f.pos.y < r.pos.y + 40)) r.scratch.push_back(i);
                }
                if (r.scratch.empty()) {
                    fired = false;
                    break;
                }
                const double radius = std::max(12.0, s.width * s.area);
                for (int k = 0; k < amount && !r.scratch.empty(); ++k) {
                    const std::size_t pick = static_cast<std::size_t>(r.rng.below(static_cast<int>(r.scratch.size())));
                    const cv::Point2d at = r.foes[r.scratch[pick]].pos;
                    r.scratch[pick] = r.scratch.back();
                    r.scratch.pop_back();
                    int pierced = 0;
                    const int pierce = s.pierce > 0 ? static_cast<int>(s.pierce) : 1 << 20;
                    r.grid.for_each_near(at, radius + 60, [&](std::size_t i) {
                        Foe& g = r.foes[i];
                        if (pierced >= pierce || g.hp <= 0 || dist(g.pos, at) > radius + g.radius) return;
                        strike(g, s.damage, PUSH);
                        ++pierced;
                    });
                    break_lights(at, radius);
                    if (pattern == Pattern::Arc) {
                        show({EffectShape::Spin, w.style, r.pos + cv::Point2d(0, -20), at, 14, 0}, 0.45);
                    } else if (w.style == EffectStyle::Lightning) {
                        show({EffectShape::Strike, w.style, at + cv::Point2d(0, -500), at, radius, 0}, 0.25);
                    } else if (w.style == EffectStyle::Fire || w.style == EffectStyle::Bird || w.style == EffectStyle::Bomb) {
                        show({EffectShape::Bolt, w.style, r.pos + cv::Point2d(0, -20), at, 12, 0}, 0.2);
                        show({EffectShape::Blast, w.style, r.pos, at, radius, 0}, 0.3);
                    } else {
                        show({EffectShape::Blast, w.style, r.pos, at, radius, 0}, std::clamp(s.duration, 0.3, 1.5));
                    }
                }
                break;
            }
            case Pattern::Line: {
                const double reach = s.reach * s.speed;
                const int pierce = std::max(1, static_cast<int>(s.pierce));
                for (int k = 0; k < amount; ++k) {
                    // Several projectiles at once fan out a little.
                    const double turn = (k - (amount - 1) / 2.0) * 0.12;
                    const cv::Point2d h(r.heading.x * std::cos(turn) - r.heading.y * std::sin(turn),
                                        r.heading.x * std::sin(turn) + r.heading.y * std::cos(turn));
                    r.ranked.clear();
                    for (std::size_t i = 0; i < r.foes.size(); ++i) {
                        const Foe& f = r.foes[i];
                        const cv::Point2d rel = f.pos - r.pos;
                        const double along = rel.dot(h);
                        const double across = std::abs(rel.x * h.y - rel.y * h.x);
                        if (f.hp > 0 && along > 0 && along < reach && across < s.width * s.area / 2 + f.radius) r.ranked.emplace_back(along, i);
                    }
                    std::sort(r.ranked.begin(), r.ranked.end());
                    const std::size_t n = std::min(r.ranked.size(), static_cast<std::size_t>(pierce));
                    for (std::size_t j = 0; j < n; ++j) strike(r.foes[r.ranked[j].second], s.damage, PUSH);
                    const double flight = n > 0 && n == static_cast<std::size_t>(pierce) ? r.ranked[n - 1].first : reach;
                    const cv::Point2d start = r.pos + cv::Point2d(0, -18);
                    break_lights(start + h * flight * 0.5, flight * 0.5);
                    show({EffectShape::Bolt, w.style, start, start + h * flight, std::max(8.0, s.width * s.area), 0},
                         std::clamp(flight / (1100.0 * s.speed), 0.1, 0.5));
                }
                break;
            }
            case Pattern::Clear: {
                for (Foe& f : r.foes) {
                    if (on_screen(r, f, 2000) && !f.boss && r.rng.chance(std::min(0.95, s.chance))) f.hp = 0;
                }
                show({EffectShape::Ring, w.style, r.pos, r.pos, 900, 0}, 0.6);
                break;
            }
            case Pattern::Aura:
            case Pattern::Orbit:
                break;
        }
        // A targeted weapon with nothing to aim at waits, ready, for a target.
        w.cooldown = fired ? std::max(w.cooldown + s.cooldown, 0.05) : 0.0;
    }
}

}  // namespace brakken::sim
