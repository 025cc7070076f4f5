#include "play/play_stats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>

namespace brakken::play {

namespace {

// The value below which `share` of the sorted values lie, between neighbours linearly.
double percentile(const std::vector<double>& sorted, double share) {
    const double at = share * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

std::vector<const PlayRecord*> runs_of(Player player, const std::vector<PlayRecord>& records) {
    std::vector<const PlayRecord*> runs;
    for (const PlayRecord& r : records)
        if (r.player == player) runs.push_back(&r);
    return runs;
}

}  // namespace

std::vector<Player> players_in(const std::vector<PlayRecord>& records) {
    std::vector<Player> present;
    for (Player p : all_players())
        if (std::any_of(records.begin(), records.end(), [p](const PlayRecord& r) { return r.player == p; }))
            present.push_back(p);
    return present;
}

std::optional<double> median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::optional<Interval> paired_median_ratio(const std::vector<double>& a, const std::vector<double>& b,
                                            int resamples) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n == 0) return std::nullopt;
    const double mb = *median({b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)});
    if (mb <= 0) return std::nullopt;
    Interval out;
    out.value = *median({a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n)}) / mb;
    // The generator's output is fixed by the standard; the remainder (not a standard
    // distribution, whose draws differ between libraries) keeps the interval the same everywhere.
    std::mt19937_64 rng(27);
    std::vector<double> ratios, ra(n), rb(n);
    ratios.reserve(static_cast<std::size_t>(resamples));
    for (int k = 0; k < resamples; ++k) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t pick = rng() % n;
            ra[i] = a[pick];
            rb[i] = b[pick];
        }
        const double den = *median(rb);
        ratios.push_back(den > 0 ? *median(ra) / den : INFINITY);
    }
    std::sort(ratios.begin(), ratios.end());
    out.low = percentile(ratios, 0.025);
    out.high = percentile(ratios, 0.975);
    return out;
}

// The run's end is written to a tenth of a second.
bool alive_at(const PlayRecord& run, double seconds) { return run.survival >= seconds - 0.05; }

std::vector<double> alive_marks(double stage_seconds) {
    std::vector<double> marks;
    for (double minutes : {5.0, 10.0, 15.0, 20.0, 30.0})
        if (minutes * 60.0 < stage_seconds) marks.push_back(minutes * 60.0);
    marks.push_back(stage_seconds);
    return marks;
}

PlayerSummary summarise(Player player, const std::vector<PlayRecord>& records, double stage_seconds) {
    PlayerSummary s;
    s.player = player;
    const auto runs = runs_of(player, records);
    s.runs = static_cast<int>(runs.size());
    if (runs.empty()) return s;
    std::vector<double> survival, level, first_evolution;
    double minutes = 0.0, levels = 0.0, kills = 0.0, evolutions = 0.0, chests = 0.0, boss_chests = 0.0;
    for (const PlayRecord* r : runs) {
        survival.push_back(r->survival);
        level.push_back(r->level);
        minutes += r->survival / 60.0;
        levels += r->level - 1;
        kills += r->kills;
        evolutions += r->evolutions;
        chests += r->chests;
        boss_chests += r->boss_chests;
        s.no_run += r->run_started ? 0 : 1;
        s.met_reaper += r->met_reaper ? 1 : 0;
        s.cleared += r->cleared ? 1 : 0;
        if (r->evolutions > 0) {
            ++s.evolved;
            if (r->first_evolution) first_evolution.push_back(*r->first_evolution);
        }
        if (alive_at(*r, 660.0)) {
            ++s.past_eleven;
            s.past_eleven_evolved += r->evolutions > 0 ? 1 : 0;
        }
    }
    const double n = static_cast<double>(runs.size());
    s.median_survival = *median(survival);
    for (double mark : alive_marks(stage_seconds)) {
        const auto alive = std::count_if(runs.begin(), runs.end(), [&](const PlayRecord* r) { return alive_at(*r, mark); });
        s.alive.push_back(static_cast<double>(alive) / n);
    }
    s.median_level = *median(level);
    s.levels_per_minute = minutes > 0 ? levels / minutes : 0.0;
    s.kills_per_minute = minutes > 0 ? kills / minutes : 0.0;
    s.median_first_evolution = median(first_evolution);
    s.evolutions_per_run = evolutions / n;
    s.chests_per_run = chests / n;
    s.boss_chests_per_run = boss_chests / n;
    return s;
}

void paired_survival(const std::vector<PlayRecord>& records, Player a, Player b, std::vector<double>& out_a,
                     std::vector<double>& out_b) {
    std::map<std::uint64_t, const PlayRecord*> of_b;
    for (const PlayRecord& r : records)
        if (r.player == b) of_b[r.seed] = &r;
    std::map<std::uint64_t, std::pair<double, double>> pairs;
    for (const PlayRecord& r : records)
        if (r.player == a && of_b.contains(r.seed)) pairs[r.seed] = {r.survival, of_b[r.seed]->survival};
    out_a.clear();
    out_b.clear();
    for (const auto& [seed, p] : pairs) {
        out_a.push_back(p.first);
        out_b.push_back(p.second);
    }
}

TimeCurves curves_of(Player player, const std::vector<PlayRecord>& records, double stage_seconds) {
    const auto runs = runs_of(player, records);
    const auto seconds = static_cast<std::size_t>(std::ceil(stage_seconds)) + 1;
    TimeCurves c;
    c.alive.assign(seconds, 0.0);
    c.mean_hp.assign(seconds, std::nullopt);
    c.median_level.assign(seconds, std::nullopt);
    if (runs.empty()) return c;
    // Each run's sample of every whole second it lived (samples are one per second of run time).
    std::vector<std::vector<const Sample*>> by_second(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        by_second[i].assign(seconds, nullptr);
        for (const Sample& s : runs[i]->samples) {
            const auto t = static_cast<std::size_t>(std::floor(s.run_time));
            if (t < seconds && !by_second[i][t]) by_second[i][t] = &s;
        }
    }
    std::vector<double> levels;
    for (std::size_t t = 0; t < seconds; ++t) {
        double hp = 0.0;
        int alive = 0;
        levels.clear();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!alive_at(*runs[i], static_cast<double>(t))) continue;
            ++alive;
            if (const Sample* s = by_second[i][t]) {
                hp += s->hp;
                levels.push_back(s->level);
            }
        }
        c.alive[t] = static_cast<double>(alive) / static_cast<double>(runs.size());
        if (!levels.empty()) {
            c.mean_hp[t] = hp / static_cast<double>(levels.size());
            c.median_level[t] = median(levels);
        }
    }
    return c;
}

}  // namespace brakken::play
