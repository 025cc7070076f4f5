// The play table's figures: medians, the paired bootstrap interval, shares alive at the stage's
// marks, a player's summary, and records that survive the trip through their file.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "play/play_record_file.hpp"
#include "play/play_stats.hpp"
#include "play/play_table.hpp"
#include "support/process_id.hpp"

namespace brakken::play {
namespace {

PlayRecord run(std::uint64_t seed, Player player, double survival, int evolutions = 0) {
    PlayRecord r;
    r.seed = seed;
    r.player = player;
    r.run_started = true;
    r.ended = true;
    r.survival = survival;
    r.level = 1 + static_cast<int>(survival / 60);
    r.kills = static_cast<int>(survival);
    r.evolutions = evolutions;
    if (evolutions) r.first_evolution = 630.0;
    for (int t = 0; t < static_cast<int>(survival); ++t) r.samples.push_back({t + 0.05, 0.5, 1 + t / 60, t});
    return r;
}

TEST(PlayStats, MedianOfAnEvenCountIsTheMeanOfTheMiddleTwo) {
    EXPECT_EQ(median({3.0, 1.0, 2.0}), 2.0);
    EXPECT_EQ(median({4.0, 1.0, 3.0, 2.0}), 2.5);
    EXPECT_FALSE(median({}));
}

TEST(PlayStats, PairedRatioAndItsInterval) {
    // Every pair in the same proportion: no resample can say otherwise.
    const auto exact = paired_median_ratio({200, 400, 600, 800}, {100, 200, 300, 400});
    ASSERT_TRUE(exact);
    EXPECT_DOUBLE_EQ(exact->value, 2.0);
    EXPECT_DOUBLE_EQ(exact->low, 2.0);
    EXPECT_DOUBLE_EQ(exact->high, 2.0);

    // Spread pairs: the figure lies inside a real interval, and the interval is the same every time.
    const std::vector<double> a{120, 900, 300, 1800, 75, 640, 410, 1200, 88, 530};
    const std::vector<double> b{100, 200, 240, 300, 60, 400, 150, 500, 90, 210};
    const auto spread = paired_median_ratio(a, b);
    ASSERT_TRUE(spread);
    EXPECT_DOUBLE_EQ(spread->value, 470.0 / 205.0);
    EXPECT_LT(spread->low, spread->value);
    EXPECT_GT(spread->high, spread->value);
    const auto again = paired_median_ratio(a, b);
    EXPECT_EQ(again->low, spread->low);
    EXPECT_EQ(again->high, spread->high);

    EXPECT_FALSE(paired_median_ratio({}, {}));
    EXPECT_FALSE(paired_median_ratio({5, 6}, {0, 0}));
}

TEST(PlayStats, AliveMarksFitTheStage) {
    EXPECT_EQ(alive_marks(1800), (std::vector<double>{300, 600, 900, 1200, 1800}));
    EXPECT_EQ(alive_marks(700), (std::vector<double>{300, 600, 700}));
    EXPECT_EQ(alive_marks(30), (std::vector<double>{30}));
}

TEST(PlayStats, SummaryOfAPlayersRuns) {
    // A run that lasted the stage (its end written to a tenth of a second), two that passed 11:00
    // (one of them evolved), one that died early; another player's run does not count.
    std::vector<PlayRecord> records{run(1, Player::Brakken, 1800.0, 2), run(2, Player::Brakken, 700.0),
                                    run(3, Player::Brakken, 100.0), run(1, Player::Random, 50.0)};
    records[0].met_reaper = true;
    records[0].chests = 4;
    records[0].boss_chests = 2;
    const PlayerSummary s = summarise(Player::Brakken, records, 1800.0);
    EXPECT_EQ(s.runs, 3);
    EXPECT_EQ(s.median_survival, 700.0);
    EXPECT_EQ(s.alive, (std::vector<double>{2.0 / 3, 2.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3}));
    EXPECT_EQ(s.past_eleven, 2);
    EXPECT_EQ(s.past_eleven_evolved, 1);
    EXPECT_EQ(s.evolved, 1);
    EXPECT_EQ(s.median_first_evolution, 630.0);
    EXPECT_DOUBLE_EQ(s.evolutions_per_run, 2.0 / 3);
    EXPECT_DOUBLE_EQ(s.chests_per_run, 4.0 / 3);
    EXPECT_DOUBLE_EQ(s.boss_chests_per_run, 2.0 / 3);
    EXPECT_EQ(s.met_reaper, 1);
    EXPECT_DOUBLE_EQ(s.kills_per_minute, 60.0);

    // The curves count a run as alive up to its end and average only the runs alive.
    const TimeCurves c = curves_of(Player::Brakken, records, 1800.0);
    ASSERT_EQ(c.alive.size(), 1801u);
    EXPECT_DOUBLE_EQ(c.alive[50], 1.0);
    EXPECT_DOUBLE_EQ(c.alive[650], 2.0 / 3);
    EXPECT_DOUBLE_EQ(c.alive[1800], 1.0 / 3);
    EXPECT_EQ(c.median_level[650], 11.0);

    // The paired ratio takes only seeds both players played.
    std::vector<double> sa, sb;
    paired_survival(records, Player::Brakken, Player::Random, sa, sb);
    EXPECT_EQ(sa, std::vector<double>{1800.0});
    EXPECT_EQ(sb, std::vector<double>{50.0});
}

TEST(PlayStats, TableStatesTheSetupAndEveryRun) {
    std::vector<PlayRecord> records{run(1, Player::Brakken, 1800.0, 1), run(1, Player::Random, 300.0),
                                    run(2, Player::Brakken, 900.0), run(2, Player::Random, 450.0)};
    for (PlayRecord& r : records) r.revives_given = 0;
    records[0].met_reaper = true;
    const std::string md = markdown_table(records, {.stage_seconds = 1800.0});
    for (const char* part : {"30:00 long; revives: 0 for every player",
                             "| Brakken | 2 | 22:30 | 100 % | 100 % | 100 % | 50 % | 50 % |",
                             "| Brakken | 3.60 [2.00, 6.00] |", "| 2 | random | 7:30 |",
                             "An evolution in 1 of Brakken's 2 runs", "| 1 | Brakken | 30:00 | 31 | 1800 | 0 | 0 | 1 | 10:30 | 0 | met the Reaper |"})
        EXPECT_NE(md.find(part), std::string::npos) << part << "\n" << md;

    // A player whose runs had other revives than the rest is named, not hidden in the header.
    records[1].revives_given = 1;
    const std::string unfair = markdown_table(records, {.stage_seconds = 1800.0});
    EXPECT_NE(unfair.find("revives DIFFER between runs: Brakken 0; random 0/1;"), std::string::npos) << unfair;
}

TEST(PlayRecordFile, RecordComesBackAsWritten) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("brakken-record-" + std::to_string(test_support::process_id()));
    std::filesystem::create_directories(dir);
    PlayRecord r = run(7, Player::RandomBuild, 95.5, 1);
    r.met_reaper = true;
    r.boss_chests = 1;
    r.revives_given = 2;
    r.revives = 1;
    write_record(dir / "record.json", r);
    const PlayRecord back = read_record(dir / "record.json");
    EXPECT_EQ(back.seed, 7u);
    EXPECT_EQ(back.player, Player::RandomBuild);
    EXPECT_EQ(back.survival, 95.5);
    EXPECT_EQ(back.first_evolution, 630.0);
    EXPECT_TRUE(back.met_reaper);
    EXPECT_EQ(back.boss_chests, 1);
    EXPECT_EQ(back.revives_given, 2);
    EXPECT_EQ(back.revives, 1);
    ASSERT_EQ(back.samples.size(), r.samples.size());
    EXPECT_EQ(back.samples.back().level, r.samples.back().level);
    EXPECT_THROW(read_record(dir / "missing.json"), std::runtime_error);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brakken::play
