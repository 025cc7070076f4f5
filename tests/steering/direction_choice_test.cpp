#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "steering/direction_choice.hpp"

using namespace brakken::steering;

namespace {

CellMap zeros() { return CellMap{}; }

// Threat 1.0 in the first `cols` columns: a crowd along the left edge, symmetric about the
// character's row.
CellMap crowd_left(int cols) {
    CellMap m{};
    for (auto& row : m)
        for (int c = 0; c < cols; ++c) row[static_cast<std::size_t>(c)] = 1.0f;
    return m;
}

}  // namespace

TEST(DesiredVector, EmptyMapsAndNoTargetsGiveNoDirection) {
    const auto [v, info] = desired_vector(zeros(), zeros());
    EXPECT_EQ(v, (Vec2{0.0, 0.0}));
    EXPECT_FALSE(quantize(v.x, v.y).has_value());
    EXPECT_EQ(info.danger, 0.0);
    EXPECT_EQ(info.threat_sum, 0.0);
    EXPECT_EQ(info.w_threat, 1.0);
    EXPECT_DOUBLE_EQ(info.w_gem, 0.9);
}

TEST(DesiredVector, GemsRightOfTheCharacterPullExactlyRight) {
    CellMap gems{};
    gems[8][16] = gems[9][16] = 1.0f;  // rows 8 and 9 lie symmetrically about the character
    const auto [v, info] = desired_vector(zeros(), gems);
    EXPECT_NEAR(v.x, 0.9, 1e-9);
    EXPECT_NEAR(v.y, 0.0, 1e-9);
    EXPECT_EQ(quantize(v.x, v.y), Dir::Right);
    EXPECT_NEAR(info.attract.x, 1.0, 1e-9);
    EXPECT_EQ(info.gem_sum, 2.0);
}

TEST(DesiredVector, CrowdPushesAwayAndTheOrbitTermTurnsItAside) {
    const CellMap threat = crowd_left(5);  // 90 cells: sum 90, danger (90 - 45) / 55
    const double danger = 45.0 / 55.0;
    const auto [v, info] = desired_vector(threat, zeros());
    EXPECT_NEAR(info.danger, danger, 1e-6);
    EXPECT_NEAR(info.repel.x, 1.0, 1e-9);
    EXPECT_NEAR(info.w_threat, 1.0 + 0.6 * danger, 1e-6);
    EXPECT_NEAR(info.w_gem, 0.9 * (1.0 - 0.7 * danger), 1e-6);
    // No gems: the quarter turn (-ru.y, ru.x) stays, i.e. downwards.
    EXPECT_NEAR(v.x, info.w_threat, 1e-6);
    EXPECT_NEAR(v.y, 0.7 * danger, 1e-6);  // the sideways weight times the danger
    EXPECT_EQ(quantize(v.x, v.y), Dir::Right);

    // Gems above: the sideways term leans towards them instead.
    CellMap gems{};
    gems[2][16] = gems[2][15] = 1.0f;
    const auto [v2, info2] = desired_vector(threat, gems);
    EXPECT_LT(info2.attract.y, 0.0);
    EXPECT_NEAR(v2.y, info2.w_gem * info2.attract.y - 0.7 * danger, 1e-6);
}

TEST(DesiredVector, ThreatFallsOffWithTheSquareOfTheDistance) {
    // A near cell up and to the right, a far one in the lower-left corner: the direction of the
    // push away from both depends on how fast threat falls off with distance.
    CellMap threat{};
    threat[7][19] = 1.0f;
    threat[17][0] = 1.0f;
    Vec2 push;
    for (const auto& [r, c] : {std::pair{7, 19}, std::pair{17, 0}}) {
        const double ox = (c + 0.5) / 32 - 0.5, oy = (r + 0.5) / 18 - 0.5;
        const double dist = std::hypot(ox, oy) + 0.001;
        push.x -= ox / (dist * dist) / dist;
        push.y -= oy / (dist * dist) / dist;
    }
    const auto [v, info] = desired_vector(threat, zeros());
    EXPECT_NEAR(info.repel.x, push.x / std::hypot(push.x, push.y), 1e-6);
    EXPECT_NEAR(info.repel.y, push.y / std::hypot(push.x, push.y), 1e-6);
}

TEST(DesiredVector, HealthShiftsTheWeights) {
    struct Case {
        double hp, w_threat, w_gem;
    };
    for (const Case c : {Case{0.25, 1.2, 0.63}, Case{0.0, 1.4, 0.36}, Case{0.5, 1.0, 0.9}, Case{0.7, 1.0, 0.9}}) {
        const auto [v, info] = desired_vector(zeros(), zeros(), std::nullopt, std::nullopt, std::nullopt, c.hp);
        EXPECT_NEAR(info.w_threat, c.w_threat, 1e-9) << c.hp;
        EXPECT_NEAR(info.w_gem, c.w_gem, 1e-9) << c.hp;
        EXPECT_EQ(info.hp, c.hp);
    }
}

TEST(DesiredVector, TargetsAndTheirWeights) {
    // Food outranks a chest below 0.6 HP (strictly), and pulls like gems otherwise.
    auto pull = [](double hp) {
        return desired_vector(zeros(), zeros(), std::nullopt, Vec2{0, 3}, std::nullopt, hp).first.y;
    };
    EXPECT_NEAR(pull(0.59), 3.12, 1e-9);
    EXPECT_NEAR(pull(0.6), 0.9, 1e-9);

    // A chest goal and a pause-map target in opposite directions cancel.
    const auto [v, info] = desired_vector(zeros(), zeros(), Vec2{-5, 0}, std::nullopt, Vec2{2, 0});
    EXPECT_FALSE(quantize(v.x, v.y).has_value());
    EXPECT_EQ(info.goal, (Vec2{-1, 0}));
    EXPECT_EQ(info.map_item, (Vec2{1, 0}));

    // A target given as (0, 0) adds nothing; the map target's weight ignores danger and fear.
    EXPECT_EQ(desired_vector(zeros(), zeros(), Vec2{0, 0}).first, (Vec2{0, 0}));
    const auto [v3, info3] = desired_vector(crowd_left(5), zeros(), std::nullopt, std::nullopt, Vec2{0, -1}, 0.1);
    EXPECT_NEAR(v3.y, 0.7 * info3.danger - 2.6, 1e-6);
}

TEST(Quantize, SectorsAndTies) {
    struct Case {
        double x, y;
        std::optional<Dir> dir;
    };
    const Case cases[] = {
        {1, 0, Dir::Right},      {0, -1, Dir::Up},  {1, 1, Dir::DownRight}, {-3, 1, Dir::Left},
        {-1, -1, Dir::UpLeft},   {0, 2, Dir::Down}, {0.00005, 0, std::nullopt},
        // A vector that is not a number points nowhere, as zero does.
        {std::nan(""), 1, std::nullopt}, {1, std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), 0, std::nullopt},
        // 22.5 degrees exactly between "right" and "downright": the earlier name wins.
        {std::cos(std::numbers::pi / 8), std::sin(std::numbers::pi / 8), Dir::Right},
    };
    for (const auto& c : cases) EXPECT_EQ(quantize(c.x, c.y), c.dir) << c.x << "," << c.y;
}

TEST(PerpendicularDirs, QuarterTurnsClockwiseFirst) {
    EXPECT_EQ(perpendicular_dirs(Dir::Right), (std::pair{Dir::Down, Dir::Up}));
    EXPECT_EQ(perpendicular_dirs(Dir::Up), (std::pair{Dir::Right, Dir::Left}));
    EXPECT_EQ(perpendicular_dirs(Dir::DownRight), (std::pair{Dir::DownLeft, Dir::UpRight}));
    EXPECT_EQ(perpendicular_dirs(Dir::UpRight), (std::pair{Dir::DownRight, Dir::UpLeft}));
}

TEST(DirectionThreat, CountsOnlyTheHalfAhead) {
    CellMap threat{};
    threat[8][31] = 1.0f;  // right edge, just above the character's row
    const double ahead = direction_threat(threat, Dir::Right);
    EXPECT_GT(ahead, 0.99);
    EXPECT_LE(ahead, 1.0);
    EXPECT_EQ(direction_threat(threat, Dir::Left), 0.0);
    EXPECT_NEAR(direction_threat(threat, Dir::Up), -detail::OY[8][31] / detail::DIST[8][31], 1e-6);
}

TEST(SafestDirection, ScoresExclusionsAndBias) {
    EXPECT_EQ(safest_direction(zeros()), Dir::Right);
    EXPECT_EQ(safest_direction(zeros(), Vec2{0, -1}), Dir::Up);
    const std::set<Dir> all = {Dir::Right, Dir::DownRight, Dir::Down, Dir::DownLeft, Dir::Left, Dir::UpLeft, Dir::Up, Dir::UpRight};
    EXPECT_EQ(safest_direction(zeros(), std::nullopt, 25.0, all), Dir::Right);
    // The pursued direction blocked: the nearest unblocked one, earlier name on a tie.
    EXPECT_EQ(safest_direction(zeros(), Vec2{0, -1}, 25.0, {Dir::Up}), Dir::UpLeft);
    // Pursuing "up" against threat ahead of it: the pull of the pursued direction weighs 25
    // against the threat, so the answer turns just where the threat ahead outweighs it.
    CellMap ahead{};
    ahead[0][15] = ahead[0][16] = 1.0f;
    const auto scaled = [&](double k) {
        CellMap m = ahead;
        for (auto& row : m)
            for (float& v : row) v *= static_cast<float>(k);
        return m;
    };
    // "up" stops winning where its pull over the diagonals', 25 x (1 - cos 45), no longer
    // outweighs the extra threat it sees ahead; just past that, "upleft" (the first diagonal) wins.
    const double turn = 25.0 * (1.0 - std::sqrt(0.5)) / (direction_threat(ahead, Dir::Up) - direction_threat(ahead, Dir::UpLeft));
    EXPECT_EQ(safest_direction(scaled(0.99 * turn), Vec2{0, -1}), Dir::Up);
    EXPECT_EQ(safest_direction(scaled(1.01 * turn), Vec2{0, -1}), Dir::UpLeft);
    // A crowd on the left: the right half is safest, "right" first of the equals.
    EXPECT_EQ(safest_direction(crowd_left(5)), Dir::Right);
}
