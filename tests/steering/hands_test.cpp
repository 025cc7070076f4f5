#include <gtest/gtest.h>

#include <cmath>

#include "core/clock.hpp"
#include "platform/fake/fake_platform.hpp"
#include "steering/directions.hpp"
#include "steering/hands.hpp"

using namespace brakken;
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

TEST(Directions, TableOrderKeysAndVectors) {
    const char* names[] = {"right", "downright", "down", "downleft", "left", "upleft", "up", "upright"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(steering::DIRECTIONS[i].name, names[i]);
    EXPECT_EQ(steering::arrow_keys("downleft"), (Texts{"down", "left"}));
    EXPECT_EQ(steering::arrow_keys("up"), (Texts{"up"}));
    EXPECT_TRUE(steering::arrow_keys("sideways").empty());
    const auto v = *steering::unit_vector("upright");
    EXPECT_NEAR(v.x, 0.7071, 1e-4);
    EXPECT_NEAR(v.y, -0.7071, 1e-4);
    EXPECT_EQ(*steering::unit_vector("left"), (steering::Vec2{-1, 0}));
    for (const auto& d : steering::DIRECTIONS) {
        const auto u = *steering::unit_vector(d.name);
        EXPECT_NEAR(std::hypot(u.x, u.y), 1.0, 1e-12);
    }
}

TEST_F(HandsFixture, MinimumHoldKeepsThePreviousDirection) {
    hands.steer("right");
    EXPECT_EQ(take(), (Texts{"down:right"}));
    at(0.05);
    hands.steer("up");
    EXPECT_EQ(take(), Texts{});
    EXPECT_EQ(hands.direction, "right");
    at(0.13);
    hands.steer("up");
    EXPECT_EQ(take(), (Texts{"up:right", "down:up"}));
}

TEST_F(HandsFixture, ChangeExactlyAtTheMinimumHoldIsAccepted) {
    at(1.0);
    hands.steer("left");
    at(1.0 + 0.125);  // a binary-exact offset, so only the comparison is tested
    hands.min_hold = 0.125;
    hands.steer("down");
    EXPECT_EQ(hands.direction, "down");
}

TEST_F(HandsFixture, NeighbouringDirectionsTouchOnlyTheChangedKey) {
    hands.steer("right");
    at(1.0);
    take();
    hands.steer("downright");
    EXPECT_EQ(take(), (Texts{"down:down"}));
    at(2.0);
    hands.steer("down");
    EXPECT_EQ(take(), (Texts{"up:right"}));
    hands.steer("down");
    EXPECT_EQ(take(), Texts{});  // the same direction again sends nothing
    EXPECT_EQ(hands.held, (std::set<std::string>{"down"}));
}

TEST_F(HandsFixture, DiagonalFromIdleAndAbsentAfterHold) {
    hands.steer("downleft");
    EXPECT_EQ(take(), (Texts{"down:down", "down:left"}));
    hands.release();
    take();
    hands.steer("upright");  // accepted at once after a release
    EXPECT_EQ(take(), (Texts{"down:right", "down:up"}));
    at(0.2);
    hands.steer(std::nullopt);
    EXPECT_EQ(take(), (Texts{"up:right", "up:up"}));
    EXPECT_TRUE(hands.held.empty());
    hands.steer("left");  // the current direction is absent, so no minimum hold applies
    EXPECT_EQ(take(), (Texts{"down:left"}));
}

TEST_F(HandsFixture, ReleaseWhileIdleSendsNothingAndKeepsTheChangeTime) {
    hands.release();
    EXPECT_EQ(take(), Texts{});
    at(3.0);
    hands.steer("up");
    hands.release();
    EXPECT_EQ(take(), (Texts{"down:up", "up:up"}));
    EXPECT_FALSE(hands.direction.has_value());
    EXPECT_DOUBLE_EQ(hands._since, 3.0);
}

TEST_F(HandsFixture, HeldFollowsKeysActuallySentWhenTheSynthesiserFails) {
    hands.steer("upleft");
    at(1.0);
    int calls = 0;
    fake.on_input = [&](const platform::fake::InputEvent& e) {
        if (e.kind == "key_down" && ++calls == 1) throw std::runtime_error("input refused");
    };
    EXPECT_THROW(hands.steer("downright"), std::runtime_error);
    // The key-ups went out before the refused key-down, which is not counted as held.
    EXPECT_TRUE(hands.held.empty());
}

// Whatever unwinds the holder, nothing stays down: Hands lets go of its keys when it goes, and a
// plain press or click whose release is refused once tries the release again on the way out.
TEST_F(HandsFixture, NothingStaysDownWhenTheHolderIsUnwound) {
    {
        Hands other(fake.input());
        other.steer("upleft");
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
