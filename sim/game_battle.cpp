// The live battle by the rules: walking, the stage's waves and bosses coming from its edges,
// enemies chasing the character, contact hits less armor, pickups, death, revive, and the
// stage's end when the enemies vanish and the Reaper comes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "sim/game_impl.hpp"
#include "sim/items.hpp"
#include "sim/layout.hpp"

namespace brakken::sim {

namespace {

using detail::Foe;

constexpr double DESPAWN_DISTANCE = 1500.0;  // an enemy left this far behind comes back at an edge
constexpr double LOOT_LOST = 2600.0;         // gems and coins this far behind are gone
constexpr double GEM_FLIGHT = 520.0;         // pixels a second of a gem drawn in by the magnet
constexpr double KEEP_NUMBERS = 90;          // damage numbers shown at once at most

// A plain root of the squares: the model's sizes are far from where hypot's care matters.
double norm(cv::Point2d v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A point just beyond one of the stage's spawn edges of the screen, between its walls.
cv::Point2d spawn_point(Rng& rng, cv::Point2d center, int stage, const StageRule& rule, double margin) {
    const double hw = WIDTH / 2.0 + margin, hh = HEIGHT / 2.0 + margin;
    cv::Point2d p;
    for (int tries = 0; tries < 8; ++tries) {
        switch (rule.edges[static_cast<std::size_t>(rng.below(static_cast<int>(rule.edges.size())))]) {
            case Edge::Left: p = {-hw, rng.uniform(-hh, hh)}; break;
            case Edge::Right: p = {hw, rng.uniform(-hh, hh)}; break;
            case Edge::Top: p = {rng.uniform(-hw, hw), -hh}; break;
            case Edge::Bottom: p = {rng.uniform(-hw, hw), hh}; break;
        }
        if (detail::inside_stage(stage, center + p)) break;
    }
    return center + p;
}

// Enemies that flutter across their line of flight.
bool flutters(EnemyKind k) { return k == EnemyKind::Bat || k == EnemyKind::Ghost || k == EnemyKind::Medusa; }

}  // namespace

namespace detail {

void FoeGrid::build(const std::vector<Foe>& foes, cv::Point2d center) {
    // A counting sort of the enemies by cell into buffers kept from the last time.
    origin_ = center - cv::Point2d(SIDE * CELL / 2, SIDE * CELL / 2);
    std::fill(start_.begin(), start_.end(), 0);
    cell_of_.resize(foes.size());
    order_.resize(foes.size());
    for (std::size_t i = 0; i < foes.size(); ++i) {
        const int c = cell_y(foes[i].pos.y) * SIDE + cell_x(foes[i].pos.x);
        cell_of_[i] = c;
        ++start_[static_cast<std::size_t>(c) + 1];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    std::vector<int>& fill = cell_of_;  // reused: each enemy's cell becomes its place in order_
    for (std::size_t i = 0; i < foes.size(); ++i) {
        const std::size_t c = static_cast<std::size_t>(fill[i]);
        fill[i] = start_[c]++;
    }
    for (std::size_t i = 0; i < foes.size(); ++i) order_[static_cast<std::size_t>(fill[i])] = static_cast<int>(i);
    // The starts moved one cell on while filling; put them back.
    for (std::size_t c = start_.size() - 1; c > 0; --c) start_[c] = start_[c - 1];
    start_[0] = 0;
}

}  // namespace detail

void Game::Impl::battle_tick(double dt) {
    detail::Run& r = *run;
    r.seconds += dt;
    if (r.seconds >= r.stage_seconds && r.next_reaper < 0) stage_end_tick();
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
    age_effects(dt);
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
    r.moving = d.x != 0 || d.y != 0;
    if (!r.moving) return;
    d /= norm(d);
    if (d.x != 0) r.facing = d.x > 0 ? 1 : -1;
    r.heading = d;
    const double speed = rules().base_move_speed * std::max(0.1, 1 + at(r.stats, Stat::MoveSpeed));
    // Each axis on its own, so the character slides along a wall it walks into at an angle.
    const cv::Point2d step = d * speed * dt;
    if (const cv::Point2d nx(r.pos.x + step.x, r.pos.y); detail::walkable(options.seed, r.stage, nx)) r.pos = nx;
    if (const cv::Point2d ny(r.pos.x, r.pos.y + step.y); detail::walkable(options.seed, r.stage, ny)) r.pos = ny;
}

void Game::Impl::spawn_foe(const EnemyRule& rule, bool boss, bool chest, bool arcana, std::optional<cv::Point2d> at_point) {
    detail::Run& r = *run;
    const double curse = 1 + at(r.stats, Stat::Curse);
    Foe f;
    f.pos = at_point ? *at_point : spawn_point(r.rng, r.pos, r.stage, rules().stage(r.stage), rules().spawn_margin);
    f.rule = &rule;
    f.kind = rule.look;
    f.scale = rule.scale;
    f.hp = rule.hp * curse;
    f.speed = rule.speed * curse;
    f.power = rule.power;
    f.radius = rule.radius;
    f.knockback = rule.knockback;
    f.xp = rule.xp;
    f.boss = boss;
    f.chest = chest;
    f.arcana = arcana;
    r.foes.push_back(f);
}

void Game::Impl::spawn(double) {
    detail::Run& r = *run;
    const Rules& rs = rules();
    if (r.next_reaper >= 0) {
        // After the stage's end only Reapers come, one more each interval.
        if (r.seconds < r.next_reaper) return;
        r.next_reaper += rs.reaper_every;
        Foe f;
        f.pos = spawn_point(r.rng, r.pos, r.stage, rs.stage(r.stage), rs.spawn_margin);
        f.kind = EnemyKind::Reaper;
        f.scale = 2.0;
        f.hp = rs.reaper_hp;
        f.speed = rs.reaper_speed;
        f.power = rs.reaper_power;
        f.radius = 30;
        f.knockback = 0;
        f.xp = 0;
        f.boss = true;
        f.reaper = true;
        r.foes.push_back(f);
        ++r.reapers;
        emit("reaper", {{"count", std::to_string(r.reapers)}});
        return;
    }
    if (!r.spawning) return;
    const StageRule& stage = rs.stage(r.stage);
    while (r.bosses_done < stage.bosses.size() && stage.bosses[r.bosses_done].minute * 60.0 <= r.seconds) {
        const BossRule& b = stage.bosses[r.bosses_done++];
        spawn_foe(*b.enemy, true, b.chest, b.arcana);
        emit("boss", {{"enemy", b.enemy->id}, {"chest", b.chest ? "yes" : "no"}});
    }
    // The waves: each interval brings one enemy of each of the wave's kinds, and more at once
    // when fewer than the wave's minimum are alive (Curse raises both).
    const double curse = 1 + at(r.stats, Stat::Curse);
    while (r.seconds >= r.next_wave_tick) {
        const WaveRule& wave = stage.wave_at(r.next_wave_tick);
        r.next_wave_tick += wave.interval / curse;
        const int alive = static_cast<int>(r.foes.size());
        const int deficit = static_cast<int>(std::ceil(wave.minimum * curse)) - alive;
        const int room = rs.enemy_cap - alive;
        const int n = std::min(std::max(static_cast<int>(wave.enemies.size()), deficit), room);
        const int first = r.rng.below(static_cast<int>(wave.enemies.size()));
        for (int k = 0; k < n; ++k)
            spawn_foe(*wave.enemies[static_cast<std::size_t>(first + k) % wave.enemies.size()], false, false, false);
    }
}

void Game::Impl::stage_end_tick() {
    detail::Run& r = *run;
    // The stage's time is up: every enemy vanishes and the first Reaper comes at once.
    r.foes.clear();
    r.next_reaper = r.seconds;
}

void Game::Impl::move_foes(double dt) {
    detail::Run& r = *run;
    const Rules& rs = rules();
    const StageRule& stage = rs.stage(r.stage);
    const double t = sim_time();
    for (std::size_t i = 0; i < r.foes.size(); ++i) {
        Foe& f = r.foes[i];
        f.hit_clock -= dt;
        f.flash -= dt;
        cv::Point2d to = r.pos - f.pos;
        const double d = norm(to);
        if (d > DESPAWN_DISTANCE && !f.reaper) {
            // Left far behind: it comes back from an edge the stage sends enemies from.
            f.pos = spawn_point(r.rng, r.pos, r.stage, stage, rs.spawn_margin);
            continue;
        }
        if (f.frozen > 0) {
            f.frozen -= dt;
            continue;
        }
        if (d < 1e-6) continue;
        to /= d;
        f.facing_left = to.x < 0;
        if (flutters(f.kind) && !f.boss) {
            const double wobble = 0.6 * std::sin(t * 5.0 + static_cast<double>(i));
            to += cv::Point2d(-to.y, to.x) * wobble;
            to /= norm(to);
        }
        f.pos += to * std::min(f.speed * dt, d);
    }
    // Enemies shoulder each other aside instead of piling onto one point; the bigger one moves
    // less. Two passes, so that a crowd keeps its spacing against everyone pressing inwards.
    for (int pass = 0; pass < 2; ++pass) {
        r.grid.build(r.foes, r.pos);
        for (std::size_t i = 0; i < r.foes.size(); ++i) {
            Foe& a = r.foes[i];
            if (a.reaper) continue;
            r.grid.for_each_near(a.pos, a.radius + 54.0, [&](std::size_t j) {
                if (j <= i) return;
                Foe& b = r.foes[j];
                if (b.reaper) return;
                cv::Point2d ab = b.pos - a.pos;
                const double want = a.radius + b.radius;
                const double d2 = ab.x * ab.x + ab.y * ab.y;
                if (d2 >= want * want) return;
                const double d = std::sqrt(d2);
                if (d < 1e-6) ab = cv::Point2d(std::cos(double(j)), std::sin(double(j)));
                else ab /= d;
                const double wa = a.radius * a.radius, wb = b.radius * b.radius;
                const double push = 0.8 * (want - d);
                a.pos -= ab * push * wb / (wa + wb);
                b.pos += ab * push * wa / (wa + wb);
            });
        }
    }
    r.grid.build(r.foes, r.pos);
}

void Game::Impl::hurt(double dt) {
    detail::Run& r = *run;
    if (r.hp <= 0) return die();
    r.hp = std::min(r.max_hp, r.hp + at(r.stats, Stat::Recovery) * dt);
    if (r.invulnerable > 0) {
        r.invulnerable -= dt;
        return;
    }
    const Rules& rs = rules();
    const double armor = at(r.stats, Stat::Armor) * rs.armor_per_point;
    const double reach = rs.character_radius + 60.0;
    r.grid.for_each_near(r.pos, reach, [&](std::size_t i) {
        Foe& f = r.foes[i];
        if (f.hp <= 0 || f.hit_clock > 0 || norm(f.pos - r.pos) >= f.radius + rs.character_radius) return;
        // One hit: the enemy's power less the character's armor, at least the minimum.
        r.hp -= std::max(rs.minimum_hit, f.power - armor);
        f.hit_clock = rs.contact_interval;
    });
    if (r.hp <= 0) die();
}

void Game::Impl::sweep_dead() {
    detail::Run& r = *run;
    const Rules& rs = rules();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < r.foes.size(); ++i) {
        Foe& f = r.foes[i];
        if (f.hp > 0) {
            if (kept != i) r.foes[kept] = f;
            ++kept;
            continue;
        }
        ++r.kills;
        if (f.xp > 0) r.gems.push_back({f.pos, rs.gem_for(f.xp), f.xp, false});
        if (f.chest) r.chests.push_back({f.pos + cv::Point2d(0, -24), true});
        if (f.arcana) r.arcana_chests.push_back(f.pos + cv::Point2d(0, 24));
    }
    r.foes.resize(kept);
}

void Game::Impl::age_effects(double dt) {
    detail::Run& r = *run;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < r.effects.size(); ++i) {
        detail::Effect& e = r.effects[i];
        e.age += dt;
        if (e.age >= e.life) continue;
        e.look.progress = e.age / e.life;
        if (kept != i) r.effects[kept] = e;
        ++kept;
    }
    r.effects.resize(kept);
    const double life = rules().damage_life;
    kept = 0;
    for (std::size_t i = 0; i < r.numbers.size(); ++i) {
        detail::Number& n = r.numbers[i];
        n.age += dt / life;
        n.pos.y -= 40.0 * dt;  // numbers rise as they fade
        if (n.age >= 1.0) continue;
        if (kept != i) r.numbers[kept] = n;
        ++kept;
    }
    r.numbers.resize(kept);
    if (r.numbers.size() > KEEP_NUMBERS) r.numbers.erase(r.numbers.begin(), r.numbers.end() - static_cast<std::ptrdiff_t>(KEEP_NUMBERS));
}

void Game::Impl::collect(double dt) {
    detail::Run& r = *run;
    const Rules& rs = rules();
    const double magnet = rs.base_magnet * (1 + at(r.stats, Stat::Magnet));
    double xp = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < r.gems.size(); ++i) {
        detail::Loot& g = r.gems[i];
        const cv::Point2d to = r.pos - g.pos;
        const double d = norm(to);
        if (d > LOOT_LOST) continue;
        if (d < magnet) g.flying = true;
        if (g.flying) {
            if (d < 16 + GEM_FLIGHT * dt) {
                xp += g.xp;
                continue;
            }
            g.pos += to / d * GEM_FLIGHT * dt;
        }
        if (kept != i) r.gems[kept] = g;
        ++kept;
    }
    r.gems.resize(kept);
    if (xp > 0) gain_xp(xp);
    const auto touched = [&](cv::Point2d p) { return norm(p - r.pos) < rs.pickup_radius; };
    kept = 0;
    for (std::size_t i = 0; i < r.coins.size(); ++i) {
        const detail::CoinDrop c = r.coins[i];
        if (norm(c.pos - r.pos) > LOOT_LOST) continue;
        if (touched(c.pos)) {
            r.coin_share += c.value * (1 + at(r.stats, Stat::Greed));
            const int whole = static_cast<int>(r.coin_share);
            r.gold += whole;
            r.coin_share -= whole;
            continue;
        }
        r.coins[kept++] = c;
    }
    r.coins.resize(kept);
    for (std::size_t i = 0; i < r.food.size(); ++i) {
        if (!touched(r.food[i])) continue;
        r.hp = std::min(r.max_hp, r.hp + rs.chicken_heal);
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
        if (!touched(r.chests[i].pos)) continue;
        const bool boss = r.chests[i].boss;
        r.chests.erase(r.chests.begin() + static_cast<std::ptrdiff_t>(i));
        r.treasure = detail::Treasure{};
        r.treasure.boss = boss;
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
    const bool outlived = r.next_reaper >= 0;  // the stage's time was up: the Reaper's blow
    std::vector<std::pair<std::string, std::string>> fields{{"revives_left", std::to_string(r.revives_left)}};
    if (outlived) fields.emplace_back("by", "reaper");
    emit("death", std::move(fields));
    if (r.revives_left > 0) {
        go_to(Screen::Revive);
        return;
    }
    const std::string cause = outlived ? "cleared" : "game_over";
    r.end_cause = cause;
    emit("run_end", {{"cause", cause}, {"seconds", fmt::format("{:.1f}", r.seconds)}, {"level", std::to_string(r.level)},
                     {"kills", std::to_string(r.kills)}});
    go_to(outlived ? Screen::StageCleared : Screen::GameOver);
}

void Game::Impl::revive() {
    detail::Run& r = *run;
    const Rules& rs = rules();
    --r.revives_left;
    r.hp = r.max_hp * rs.revive_heal;
    r.invulnerable = rs.revive_invulnerable;
    // The revive blasts the crowd around the character away; bosses and the Reaper stay.
    std::erase_if(r.foes, [&](const Foe& f) { return !f.boss && norm(f.pos - r.pos) < 450; });
    emit("revive");
    go_to(Screen::Running);
}

}  // namespace brakken::sim
