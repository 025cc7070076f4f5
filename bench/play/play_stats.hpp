#pragma once
// The figures of the play table: medians, paired bootstrap intervals of survival ratios, the
// share of runs alive at marks of the stage, rates and evolution counts per player, and the
// curves over run time that its pictures draw. Pure functions of the records: the same records
// give the same figures on every machine.

#include <optional>
#include <vector>

#include "play/play_session.hpp"

namespace brakken::play {

// The players that have records, in the table's order.
std::vector<Player> players_in(const std::vector<PlayRecord>& records);

// A figure and its 95 % interval.
struct Interval {
    double value = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// The middle value; of an even count the mean of the two middle values; absent for none.
std::optional<double> median(std::vector<double> values);

// median(a) / median(b) for values paired by index (the same seed), with the 2.5 % and 97.5 %
// percentiles of the same ratio over `resamples` resamples of the pairs, drawn with replacement
// from a fixed seed. Absent with no pairs or when b's median is 0.
std::optional<Interval> paired_median_ratio(const std::vector<double>& a, const std::vector<double>& b,
                                            int resamples = 10000);

// Whether the run was still going `seconds` into it (a run that lasted the stage counts at its end).
bool alive_at(const PlayRecord& run, double seconds);

// The run times at which the table gives the share alive: 5, 10, 15, 20 and 30 minutes, those
// shorter than the stage, and the stage's end.
std::vector<double> alive_marks(double stage_seconds);

struct PlayerSummary {
    Player player = Player::Brakken;
    int runs = 0;
    int no_run = 0;                    // sessions in which no run started (counted as 0 s)
    double median_survival = 0.0;
    std::vector<double> alive;         // share alive at each of alive_marks()
    double median_level = 0.0;
    double levels_per_minute = 0.0;    // levels gained over minutes survived, all runs pooled
    double kills_per_minute = 0.0;     // the same for kills
    int evolved = 0;                   // runs with at least one evolution
    std::optional<double> median_first_evolution;  // over the runs that evolved
    double evolutions_per_run = 0.0;
    int past_eleven = 0;               // runs alive at 11:00
    int past_eleven_evolved = 0;       // of those, runs with an evolution
    double chests_per_run = 0.0;
    double boss_chests_per_run = 0.0;
    int met_reaper = 0;
    int cleared = 0;
};

PlayerSummary summarise(Player player, const std::vector<PlayRecord>& records, double stage_seconds);

// The survival of `a` and `b` on the seeds both played, in seed order.
void paired_survival(const std::vector<PlayRecord>& records, Player a, Player b, std::vector<double>& out_a,
                     std::vector<double>& out_b);

// One player's runs second by second from 0 to the stage's end: the share alive, and among the
// runs alive then the mean HP share and the median level (absent when none is alive).
struct TimeCurves {
    std::vector<double> alive;
    std::vector<std::optional<double>> mean_hp;
    std::vector<std::optional<double>> median_level;
};

TimeCurves curves_of(Player player, const std::vector<PlayRecord>& records, double stage_seconds);

}  // namespace brakken::play
