#include <gtest/gtest.h>

#include <cmath>

#include "core/clock.hpp"
#include "platform/fake/fake_platform.hpp"
#include "steering/directions.hpp"
#include "steering/hands.hpp"

using namespace brakken;
using steering::Dir;
using steering::Hands;
using Texts = std::vector<std::string>;

namespace {

struct HandsFixture : ::testing::Test {
    core::TestClock clock{0.0};
    core::ScopedClock scope{clock};
    platform::fake::FakePlatform fake;
    Hands hands{fake.input()};

    Texts take() {
        Texts t = fake.event_texts();
        fake.events.clear();
        return t;
    }
    void at(double t) { clock.advance(t - clock.now()); }
};

}  // namespace

TEST(Directions, NamesParseKeysAndVectorsInCompassOrder) {
    // The names are what logs and reports have always written; each parses back to its direction.
    const char* names[] = {"right", "downright", "down", "downleft", "left", "upleft", "up", "upright"};
    for (int i = 0; i < 8; ++i) {
        const Dir d = steering::DIRECTIONS[static_cast<std::size_t>(i)].dir;
        EXPECT_EQ(steering::name(d), names[i]);
        EXPECT_EQ(steering::parse_dir(names[i]), d);
        EXPECT_NEAR(std::hypot(steering::unit_vector(d).x, steering::unit_vector(d).y), 1.0, 1e-12);
    }
    for (const char* text : {"sideways", "", "Right", "up ", "None"}) EXPECT_FALSE(steering::parse_dir(text)) << text;
    EXPECT_EQ(steering::name_or_none(Dir::UpLeft), "upleft");
    EXPECT_EQ(steering::name_or_none(std::nullopt), "None");

    EXPECT_EQ(steering::arrow_keys(Dir::DownLeft), (Texts{"down", "left"}));
    EXPECT_EQ(steering::arrow_keys(Dir::Up), (Texts{"up"}));
    const auto v = steering::unit_vector(Dir::UpRight);
    EXPECT_NEAR(v.x, 0.7071, 1e-4);
    EXPECT_NEAR(v.y, -0.7071, 1e-4);
    EXPECT_EQ(steering::unit_vector(Dir::Left), (steering::Vec2{-1, 0}));
    // Turning wraps around the compass both ways.
    EXPECT_EQ(steering::turned(Dir::UpRight, 1), Dir::Right);
    EXPECT_EQ(steering::turned(Dir::Right, -3), Dir::UpLeft);
    EXPECT_EQ(steering::turned(Dir::Down, 10), Dir::Left);
}

TEST_F(HandsFixture, MinimumHoldKeepsThePreviousDirection) {
    hands.steer(Dir::Right);
    EXPECT_EQ(take(), (Texts{"down:right"}));
    at(0.05);
    hands.steer(Dir::Up);
    EXPECT_EQ(take(), Texts{});
    EXPECT_EQ(hands.direction, Dir::Right);
    at(0.13);
    hands.steer(Dir::Up);
    EXPECT_EQ(take(), (Texts{"up:right", "down:up"}));
}

TEST_F(HandsFixture, ChangeExactlyAtTheMinimumHoldIsAccepted) {
    at(1.0);
    hands.steer(Dir::Left);
    at(1.0 + 0.125);  // a binary-exact offset, so only the comparison is tested
    hands.min_hold = 0.125;
    hands.steer(Dir::Down);
    EXPECT_EQ(hands.direction, Dir::Down);
}

TEST_F(HandsFixture, NeighbouringDirectionsTouchOnlyTheChangedKey) {
    hands.steer(Dir::Right);
    at(1.0);
    take();
    hands.steer(Dir::DownRight);
    EXPECT_EQ(take(), (Texts{"down:down"}));
    at(2.0);
    hands.steer(Dir::Down);
    EXPECT_EQ(take(), (Texts{"up:right"}));
    hands.steer(Dir::Down);
    EXPECT_EQ(take(), Texts{});  // the same direction again sends nothing
    EXPECT_EQ(hands.held, (std::set<std::string>{"down"}));
}

TEST_F(HandsFixture, DiagonalFromIdleAndAbsentAfterHold) {
    hands.steer(Dir::DownLeft);
    EXPECT_EQ(take(), (Texts{"down:down", "down:left"}));
    hands.release();
    take();
    hands.steer(Dir::UpRight);  // accepted at once after a release
    EXPECT_EQ(take(), (Texts{"down:right", "down:up"}));
    at(0.2);
    hands.steer(std::nullopt);
    EXPECT_EQ(take(), (Texts{"up:right", "up:up"}));
    EXPECT_TRUE(hands.held.empty());
    hands.steer(Dir::Left);  // the current direction is absent, so no minimum hold applies
    EXPECT_EQ(take(), (Texts{"down:left"}));
}

TEST_F(HandsFixture, ReleaseWhileIdleSendsNothingAndKeepsTheChangeTime) {
    hands.release();
    EXPECT_EQ(take(), Texts{});
    at(3.0);
    hands.steer(Dir::Up);
    hands.release();
    EXPECT_EQ(take(), (Texts{"down:up", "up:up"}));
    EXPECT_FALSE(hands.direction.has_value());
    EXPECT_DOUBLE_EQ(hands._since, 3.0);
}

TEST_F(HandsFixture, HeldFollowsKeysActuallySentWhenTheSynthesiserFails) {
    hands.steer(Dir::UpLeft);
    at(1.0);
    int calls = 0;
    fake.on_input = [&](const platform::fake::InputEvent& e) {
        if (e.kind == "key_down" && ++calls == 1) throw std::runtime_error("input refused");
    };
    EXPECT_THROW(hands.steer(Dir::DownRight), std::runtime_error);
    // The key-ups went out before the refused key-down, which is not counted as held.
    EXPECT_TRUE(hands.held.empty());
}

// Whatever unwinds the holder, nothing stays down: Hands lets go of its keys when it goes, and a
// plain press or click whose release is refused once tries the release again on the way out.
TEST_F(HandsFixture, NothingStaysDownWhenTheHolderIsUnwound) {
    {
        Hands other(fake.input());
        other.steer(Dir::UpLeft);
        take();
    }
    EXPECT_EQ(take(), (Texts{"up:left", "up:up"}));
    EXPECT_TRUE(fake.keys_down.empty());

    int refusals = 0;
    fake.on_input = [&](const platform::fake::InputEvent& e) {
        if ((e.kind == "key_up" || e.kind == "mouse_up") && refusals++ % 2 == 0) throw std::runtime_error("refused");
    };
    EXPECT_THROW(fake.input().press("space"), std::runtime_error);
    EXPECT_THROW(fake.input().click(), std::runtime_error);
    EXPECT_EQ(take(), (Texts{"down:space", "up:space", "up:space", "mouse_down", "mouse_up", "mouse_up"}));
}
