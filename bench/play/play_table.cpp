#include "play/play_table.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "play/play_stats.hpp"

namespace brakken::play {

namespace {

std::string percent(double share) { return fmt::format("{:.0f} %", share * 100.0); }

std::string ratio_cell(const std::optional<Interval>& r) {
    if (!r) return "n/a";
    const auto number = [](double v) { return std::isfinite(v) ? fmt::format("{:.2f}", v) : std::string("∞"); };
    return fmt::format("{} [{}, {}]", number(r->value), number(r->low), number(r->high));
}

std::optional<Interval> survival_ratio(const std::vector<PlayRecord>& records, Player a, Player b) {
    std::vector<double> sa, sb;
    paired_survival(records, a, b, sa, sb);
    return paired_median_ratio(sa, sb);
}

std::string how_it_ended(const PlayRecord& r) {
    if (!r.run_started) return "no run";
    if (r.met_reaper) return "met the Reaper";
    if (r.cleared) return "stage cleared";
    return r.ended ? "game over" : "stopped";
}

// The revives as the game gave them to each run: the same number for every player, or each
// player's numbers where they differ (which would make the comparison unfair).
std::string revives_line(const std::vector<PlayRecord>& records, const std::vector<Player>& players) {
    std::set<int> all;
    for (const PlayRecord& r : records)
        if (r.revives_given) all.insert(*r.revives_given);
    if (all.empty()) return "revives: unknown (no run started)";
    if (all.size() == 1) return fmt::format("revives: {} for every player", *all.begin());
    std::string out = "revives DIFFER between runs:";
    for (Player p : players) {
        std::set<int> own;
        for (const PlayRecord& r : records)
            if (r.player == p && r.revives_given) own.insert(*r.revives_given);
        out += fmt::format(" {} {};", player_name(p), fmt::join(own, "/"));
    }
    return out;
}

std::string targets(const std::vector<PlayRecord>& records, const std::vector<PlayerSummary>& summaries) {
    const auto brakken = std::find_if(summaries.begin(), summaries.end(),
                                      [](const PlayerSummary& s) { return s.player == Player::Brakken; });
    if (brakken == summaries.end()) return {};
    std::string out = "\n## Targets\n\n";
    const auto yes_no = [](bool met) { return met ? "met" : "missed"; };
    if (std::any_of(records.begin(), records.end(), [](const PlayRecord& r) { return r.player == Player::Random; })) {
        const auto r = survival_ratio(records, Player::Brakken, Player::Random);
        out += fmt::format(
            "- Brakken's median survival is {} times the random mover's (target: at least 2, the interval's lower "
            "end at least 1.5): {}.\n",
            ratio_cell(r), yes_no(r && r->value >= 2.0 && r->low >= 1.5));
    }
    const PlayerSummary& b = *brakken;
    out += fmt::format("- An evolution in {} of Brakken's {} runs that passed 11:00 (target: at least half): {}.\n",
                       b.past_eleven_evolved, b.past_eleven,
                       b.past_eleven > 0 && 2 * b.past_eleven_evolved >= b.past_eleven ? "met" : "missed");
    out += fmt::format("- Brakken's runs that met the Reaper: {} of {} (target: some): {}.\n", b.met_reaper, b.runs,
                       yes_no(b.met_reaper > 0));
    return out;
}

}  // namespace

std::string minutes_seconds(double seconds) {
    const auto s = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

std::string markdown_table(const std::vector<PlayRecord>& records, const TableSetup& setup) {
    const std::vector<Player> players = players_in(records);
    std::set<std::uint64_t> seeds;
    for (const PlayRecord& r : records) seeds.insert(r.seed);
    std::vector<PlayerSummary> summaries;
    for (Player p : players) summaries.push_back(summarise(p, records, setup.stage_seconds));

    std::string out = "# Play table\n\n";
    out += fmt::format(
        "Stage {} with {}, {} long; {}. {} {} ({}), each played by every player (the seed fixes the game's "
        "chance).\n",
        setup.stage, setup.character, minutes_seconds(setup.stage_seconds), revives_line(records, players),
        seeds.size(),
        seeds.size() == 1 ? "seed" : "seeds",
        seeds.empty() ? std::string("none")
                      : seeds.size() == 1 ? fmt::format("{}", *seeds.begin())
                                          : fmt::format("{} to {}", *seeds.begin(), *seeds.rbegin()));

    out += "\n## Survival\n\n| player | runs | median survival |";
    std::string rule = "|---|---:|---:|";
    for (double mark : alive_marks(setup.stage_seconds)) {
        out += fmt::format(" alive at {} |", minutes_seconds(mark));
        rule += "---:|";
    }
    out += "\n" + rule + "\n";
    for (const PlayerSummary& s : summaries) {
        out += fmt::format("| {} | {}{} | {} |", player_name(s.player), s.runs,
                           s.no_run ? fmt::format(" ({} without a run)", s.no_run) : "",
                           minutes_seconds(s.median_survival));
        for (double share : s.alive) out += " " + percent(share) + " |";
        out += "\n";
    }

    std::vector<Player> baselines;
    for (Player p : players)
        if (p != Player::Brakken) baselines.push_back(p);
    if (!baselines.empty() && players.size() > 1) {
        out += "\n## Median survival against each baseline\n\nThe ratio of the row's median survival to the column's, "
               "with its 95 % interval from 10,000 bootstrap resamples of the seeds (each seed keeps its pair).\n\n"
               "| player |";
        std::string ratio_rule = "|---|";
        for (Player b : baselines) {
            out += fmt::format(" against {} |", player_name(b));
            ratio_rule += "---:|";
        }
        out += "\n" + ratio_rule + "\n";
        for (Player p : players) {
            out += fmt::format("| {} |", player_name(p));
            for (Player b : baselines) out += " " + (p == b ? std::string("-") : ratio_cell(survival_ratio(records, p, b))) + " |";
            out += "\n";
        }
    }

    out += "\n## Progress\n\nLevels and kills per minute are pooled over every minute the player's runs lasted.\n\n"
           "| player | median level | levels per minute | kills per minute | runs with an evolution | first evolution "
           "(median) | evolutions per run | runs past 11:00 with an evolution | chests per run | boss chests per run | "
           "met the Reaper | stage cleared |\n"
           "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const PlayerSummary& s : summaries)
        out += fmt::format("| {} | {:g} | {:.2f} | {:.1f} | {} of {} | {} | {:.2f} | {} of {} | {:.2f} | {:.2f} | {} | {} |\n",
                           player_name(s.player), s.median_level, s.levels_per_minute, s.kills_per_minute, s.evolved,
                           s.runs, s.median_first_evolution ? minutes_seconds(*s.median_first_evolution) : "-",
                           s.evolutions_per_run, s.past_eleven_evolved, s.past_eleven, s.chests_per_run,
                           s.boss_chests_per_run, s.met_reaper, s.cleared);

    out += targets(records, summaries);

    out += "\n## Runs\n\n| seed | player | survival | level | kills | chests | boss chests | evolutions | first evolution "
           "| deaths | end |\n|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
    std::vector<const PlayRecord*> ordered;
    for (const PlayRecord& r : records) ordered.push_back(&r);
    const auto rank = [&](Player p) { return std::find(players.begin(), players.end(), p) - players.begin(); };
    std::stable_sort(ordered.begin(), ordered.end(), [&](const PlayRecord* a, const PlayRecord* b) {
        return a->seed != b->seed ? a->seed < b->seed : rank(a->player) < rank(b->player);
    });
    for (const PlayRecord* r : ordered)
        out += fmt::format("| {} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {} |\n", r->seed, player_name(r->player),
                           minutes_seconds(r->survival), r->level, r->kills, r->chests, r->boss_chests, r->evolutions,
                           r->first_evolution ? minutes_seconds(*r->first_evolution) : "-", r->deaths, how_it_ended(*r));
    return out;
}

}  // namespace brakken::play
