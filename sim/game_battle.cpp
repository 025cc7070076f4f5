// The live battle: walking, waves of enemies that grow with time and chase the character,
// contact damage, pickups, death, revive and the stage's end.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include <fmt/format.h>

#include "sim/game_impl.hpp"
#include "sim/items.hpp"
#include "sim/layout.hpp"

namespace brakken::sim {

namespace {

using detail::Foe;

constexpr double CHARACTER_SPEED = 150.0;  // world pixels per second, before wings
constexpr double CHARACTER_RADIUS = 14.0;
constexpr double PICKUP_RADIUS = 30.0;
constexpr double DESPAWN_DISTANCE = 1500.0;

struct Breed {
    double hp, speed, dps, radius;
};

Breed breed(EnemyKind k) {
    switch (k) {
        case EnemyKind::Bat: return {6, 110, 3, 14};
        case EnemyKind::Skeleton: return {14, 95, 4.5, 16};
        case EnemyKind::Zombie: return {12, 70, 4, 16};
        case EnemyKind::Mummy: return {35, 85, 6, 18};
        case EnemyKind::Imp: return {10, 125, 3.5, 14};
        case EnemyKind::Flower: return {25, 60, 5, 18};
    }
    return {6, 100, 6, 14};
}

// Which enemies a wave brings, by the minute.
EnemyKind pick_kind(Rng& rng, double minute) {
    const int roll = rng.below(100);
    if (minute < 1) return roll < 60 ? EnemyKind::Bat : EnemyKind::Zombie;
    if (minute < 3) return roll < 30 ? EnemyKind::Bat : roll < 70 ? EnemyKind::Skeleton : EnemyKind::Zombie;
    if (minute < 6)
        return roll < 20 ? EnemyKind::Bat : roll < 50 ? EnemyKind::Skeleton : roll < 75 ? EnemyKind::Mummy : EnemyKind::Imp;
    return roll < 25 ? EnemyKind::Skeleton : roll < 55 ? EnemyKind::Mummy : roll < 80 ? EnemyKind::Imp : EnemyKind::Flower;
}

// A point just beyond the screen's edge, between the stage's walls.
cv::Point2d spawn_point(Rng& rng, cv::Point2d center, int stage) {
    const double hw = WIDTH / 2.0 + 70, hh = HEIGHT / 2.0 + 70;
    cv::Point2d p;
    for (int tries = 0; tries < 8; ++tries) {
        const double t = rng.uniform(0, 2 * (hw + hh) * 2);
        if (t < 2 * hw) p = {-hw + t, -hh};
        else if (t < 4 * hw) p = {-hw + (t - 2 * hw), hh};
        else if (t < 4 * hw + 2 * hh) p = {-hw, -hh + (t - 4 * hw)};
        else p = {hw, -hh + (t - 4 * hw - 2 * hh)};
        if (detail::inside_stage(stage, center + p)) break;
    }
    return center + p;
}

double norm(cv::Point2d v) { return std::hypot(v.x, v.y); }

}  // namespace

void Game::Impl::battle_tick(double dt) {
    detail::Run& r = *run;
    r.seconds += dt;
    if (r.seconds >= options.stage_seconds) {
        r.end_cause = "cleared";
        emit("run_end", {{"cause", "cleared"}, {"seconds", fmt::format("{:.1f}", r.seconds)},
                         {"level", std::to_string(r.level)}, {"kills", std::to_string(r.kills)}});
        go_to(Screen::StageCleared);
        return;
    }
    walk(dt);
    const int cx = static_cast<int>(std::floor(r.pos.x / detail::CHUNK));
    const int cy = static_cast<int>(std::floor(r.pos.y / detail::CHUNK));
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) detail::seed_chunk_pickups(r, options.seed, cx + dx, cy + dy);
    }
    spawn(dt);
    move_foes(dt);
    attack(dt);
    sweep_dead();
    hurt(dt);
    if (screen != Screen::Running) return;
    collect(dt);
    if (screen == Screen::Running) open_next_popup();
}

void Game::Impl::walk(double dt) {
    detail::Run& r = *run;
    cv::Point2d d(0, 0);
    if (keys.count("left")) d.x -= 1;
    if (keys.count("right")) d.x += 1;
    if (keys.count("up")) d.y -= 1;
    if (keys.count("down")) d.y += 1;
    if (d.x == 0 && d.y == 0) return;
    d /= norm(d);
    if (d.x != 0) r.facing = d.x > 0 ? 1 : -1;
    r.heading = d;
    const double speed = CHARACTER_SPEED * (1 + 0.1 * detail::passive_level(r, "날개"));
    // Each axis on its own, so the character slides along a wall it walks into at an angle.
    const cv::Point2d step = d * speed * dt;
    if (const cv::Point2d nx(r.pos.x + step.x, r.pos.y); detail::walkable(options.seed, r.stage, nx)) r.pos = nx;
    if (const cv::Point2d ny(r.pos.x, r.pos.y + step.y); detail::walkable(options.seed, r.stage, ny)) r.pos = ny;
}

void Game::Impl::spawn(double dt) {
    detail::Run& r = *run;
    const double minute = r.seconds / 60.0;
    const double curse = 1 + 0.1 * detail::passive_level(r, "미치광이의두개골");
    if (r.seconds >= r.next_arcana) {
        r.next_arcana += 300.0;
        place_arcana_chest();
    }
    if (!r.spawning) return;
    const auto make = [&](EnemyKind kind, cv::Point2d at, bool elite) {
        const Breed b = breed(kind);
        Foe f;
        f.pos = at;
        f.kind = kind;
        f.hp = b.hp * (1 + 0.35 * minute) * curse * (elite ? 6.0 : 1.0);
        f.speed = std::min(140.0, b.speed * (1 + 0.02 * minute)) * (elite ? 0.85 : 1.0);
        f.dps = b.dps * (1 + 0.08 * minute) * (elite ? 2.0 : 1.0);
        f.radius = b.radius * (elite ? 1.6 : 1.0);
        f.elite = elite;
        r.foes.push_back(f);
    };
    if (r.seconds >= r.next_elite) {
        r.next_elite += 60.0;
        make(r.rng.chance(0.5) ? EnemyKind::Mummy : EnemyKind::Skeleton, spawn_point(r.rng, r.pos, r.stage), true);
    }
    // The waves: more enemies, arriving faster, as the minutes pass.
    const double cap = std::min(320.0, (24.0 + 22.0 * minute) * curse);
    const double rate = (1.6 + 1.1 * minute) * curse;
    r.spawn_credit += rate * dt;
    while (r.spawn_credit >= 1.0) {
        r.spawn_credit -= 1.0;
        if (static_cast<double>(r.foes.size()) >= cap) continue;
        make(pick_kind(r.rng, minute), spawn_point(r.rng, r.pos, r.stage), false);
    }
}

void Game::Impl::move_foes(double dt) {
    detail::Run& r = *run;
    for (std::size_t i = 0; i < r.foes.size(); ++i) {
        Foe& f = r.foes[i];
        cv::Point2d to = r.pos - f.pos;
        const double d = norm(to);
        if (d > DESPAWN_DISTANCE) {
            // Left far behind: it comes back from the edge the character is heading for.
            f.pos = spawn_point(r.rng, r.pos, r.stage);
            continue;
        }
        if (f.frozen > 0) {
            f.frozen -= dt;
            continue;
        }
        if (d < 1e-6) continue;
        to /= d;
        if (f.kind == EnemyKind::Bat) {
            // Bats flutter across their line of flight.
            const double wobble = 0.6 * std::sin(sim_time() * 5.0 + static_cast<double>(i));
            to += cv::Point2d(-to.y, to.x) * wobble;
            to /= norm(to);
        }
        f.pos += to * std::min(f.speed * dt, d);
    }
    // Enemies shoulder each other aside instead of piling onto one point.
    constexpr double CELL = 36.0;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> grid;
    grid.reserve(r.foes.size() * 2);
    auto key = [](int gx, int gy) { return (static_cast<std::int64_t>(gx) << 32) ^ static_cast<std::uint32_t>(gy); };
    for (std::size_t i = 0; i < r.foes.size(); ++i) {
        const Foe& f = r.foes[i];
        grid[key(static_cast<int>(std::floor(f.pos.x / CELL)), static_cast<int>(std::floor(f.pos.y / CELL)))].push_back(
            static_cast<std::uint32_t>(i));
    }
    for (std::size_t i = 0; i < r.foes.size(); ++i) {
        Foe& a = r.foes[i];
        const int gx = static_cast<int>(std::floor(a.pos.x / CELL)), gy = static_cast<int>(std::floor(a.pos.y / CELL));
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                const auto it = grid.find(key(gx + ox, gy + oy));
                if (it == grid.end()) continue;
                for (std::uint32_t j : it->second) {
                    if (j <= i) continue;
                    Foe& b = r.foes[j];
                    cv::Point2d ab = b.pos - a.pos;
                    const double d = norm(ab);
                    const double want = 0.8 * (a.radius + b.radius);
                    if (d >= want) continue;
                    if (d < 1e-6) ab = cv::Point2d(std::cos(double(j)), std::sin(double(j)));
                    else ab /= d;
                    const double push = 0.5 * (want - d) * 0.5;
                    a.pos -= ab * push;
                    b.pos += ab * push;
                }
            }
        }
    }
}

void Game::Impl::hurt(double dt) {
    detail::Run& r = *run;
    if (r.hp <= 0) return die();
    r.hp = std::min(r.max_hp, r.hp + 0.2 * detail::passive_level(r, "붉은심장") * dt);
    if (r.invulnerable > 0) {
        r.invulnerable -= dt;
        return;
    }
    const double armor = detail::passive_level(r, "방어력");
    double damage = 0;
    for (const Foe& f : r.foes) {
        if (norm(f.pos - r.pos) < f.radius + CHARACTER_RADIUS) damage += std::max(0.5, f.dps - 0.75 * armor);
    }
    r.hp -= damage * dt;
    if (r.hp <= 0) die();
}

void Game::Impl::sweep_dead() {
    detail::Run& r = *run;
    std::vector<Foe> alive;
    alive.reserve(r.foes.size());
    for (const Foe& f : r.foes) {
        if (f.hp > 0) {
            alive.push_back(f);
            continue;
        }
        ++r.kills;
        if (f.elite) {
            r.chests.push_back(f.pos);
            r.gems.push_back({f.pos + cv::Point2d(0, 18), GemKind::Red, 20.0, false});
        } else {
            const int roll = r.rng.below(100);
            if (roll < 88) r.gems.push_back({f.pos, GemKind::Blue, 1.0, false});
            else if (roll < 98) r.gems.push_back({f.pos, GemKind::Cyan, 5.0, false});
            else r.gems.push_back({f.pos, GemKind::Red, 20.0, false});
        }
    }
    r.foes.swap(alive);
}

void Game::Impl::collect(double dt) {
    detail::Run& r = *run;
    const double magnet = 60.0 + 30.0 * detail::passive_level(r, "매혹구");
    double xp = 0;
    std::vector<detail::Loot> kept;
    kept.reserve(r.gems.size());
    for (detail::Loot& g : r.gems) {
        cv::Point2d to = r.pos - g.pos;
        const double d = norm(to);
        if (d > 2600) continue;  // lost far behind
        if (d < magnet) g.flying = true;
        if (g.flying) {
            if (d < 16 + 520 * dt) {
                xp += g.xp;
                continue;
            }
            g.pos += to / d * 520 * dt;
        }
        kept.push_back(g);
    }
    r.gems.swap(kept);
    if (xp > 0) gain_xp(xp);
    const auto touched = [&](cv::Point2d p) { return norm(p - r.pos) < PICKUP_RADIUS; };
    for (std::size_t i = 0; i < r.food.size(); ++i) {
        if (!touched(r.food[i])) continue;
        r.hp = std::min(r.max_hp, r.hp + 30.0);
        r.food.erase(r.food.begin() + static_cast<std::ptrdiff_t>(i));
        emit("food", {{"hp", fmt::format("{:.2f}", r.hp / r.max_hp)}});
        break;
    }
    for (std::size_t i = 0; i < r.items.size(); ++i) {
        if (!touched(r.items[i].pos)) continue;
        const std::string name = r.items[i].name;
        r.items.erase(r.items.begin() + static_cast<std::ptrdiff_t>(i));
        detail::add_item(r, name);
        emit("item", {{"item", name}});
        break;
    }
    for (std::size_t i = 0; i < r.chests.size(); ++i) {
        if (!touched(r.chests[i])) continue;
        r.chests.erase(r.chests.begin() + static_cast<std::ptrdiff_t>(i));
        r.treasure = detail::Treasure{};
        go_to(Screen::Treasure);
        return;
    }
    for (std::size_t i = 0; i < r.arcana_chests.size(); ++i) {
        if (!touched(r.arcana_chests[i])) continue;
        r.arcana_chests.erase(r.arcana_chests.begin() + static_cast<std::ptrdiff_t>(i));
        offer_arcana();
        return;
    }
}

void Game::Impl::place_arcana_chest() {
    detail::Run& r = *run;
    for (int tries = 0; tries < 12; ++tries) {
        const double a = r.rng.uniform(0, 2 * std::numbers::pi);
        const cv::Point2d p = r.pos + cv::Point2d(std::cos(a), std::sin(a)) * r.rng.uniform(600, 1100);
        if (detail::inside_stage(r.stage, p) && detail::walkable(options.seed, r.stage, p)) {
            r.arcana_chests.push_back(p);
            return;
        }
    }
}

void Game::Impl::open_next_popup() {
    detail::Run& r = *run;
    if (r.pending_levelups <= 0) return;
    draw_offers();
    std::string names;
    for (const detail::Offer& o : r.offers) names += (names.empty() ? "" : ",") + o.item;
    emit("levelup", {{"level", std::to_string(r.level - r.pending_levelups + 1)}, {"options", names}});
    go_to(Screen::LevelUp);
}

void Game::Impl::die() {
    detail::Run& r = *run;
    r.hp = 0;
    ++r.deaths;
    emit("death", {{"revives_left", std::to_string(r.revives_left)}});
    if (r.revives_left > 0) {
        go_to(Screen::Revive);
        return;
    }
    r.end_cause = "game_over";
    emit("run_end", {{"cause", "game_over"}, {"seconds", fmt::format("{:.1f}", r.seconds)},
                     {"level", std::to_string(r.level)}, {"kills", std::to_string(r.kills)}});
    go_to(Screen::GameOver);
}

void Game::Impl::revive() {
    detail::Run& r = *run;
    --r.revives_left;
    r.hp = r.max_hp;
    r.invulnerable = 2.0;
    // The revive blasts the crowd around the character away.
    std::erase_if(r.foes, [&](const Foe& f) { return !f.elite && norm(f.pos - r.pos) < 450; });
    emit("revive");
    go_to(Screen::Running);
}

}  // namespace brakken::sim
