/*
 * Sends keys through the platform's input and checks the result in two ways: by asking the
 * platform itself and by asking the test display, which reports what the X server holds. The
 * display stays usable after the platform is gone, and the test of keys released on destruction
 * depends on that.
 */
#include "platform/x11_fixture.hpp"

namespace brakken::testkit {
namespace {

using Input = X11Backend;

TEST_F(Input, KeysGoDownAndUpInTheServer) {
    auto& in = plat->input();
    in.key_down("up");
    in.key_down("left");
    EXPECT_TRUE(plat->is_key_down("up"));
    EXPECT_TRUE(x.key_down("Left"));
    in.key_up("up");
    EXPECT_FALSE(plat->is_key_down("up"));
    EXPECT_TRUE(plat->is_key_down("left"));
    in.key_up("left");
    EXPECT_FALSE(x.key_down("Left"));
}

TEST_F(Input, KeysStillHeldAreReleasedWhenThePlatformGoes) {
    plat->input().key_down("right");
    plat->input().key_down("down");
    plat->input().mouse_down();
    ASSERT_TRUE(x.key_down("Right"));
    plat.reset();
    EXPECT_FALSE(x.key_down("Right"));
    EXPECT_FALSE(x.key_down("Down"));
}

TEST_F(Input, UnknownKeyNamesAreRejected) {
    // Names are matched with their case: "up" is a key name, "Up" isn't.
    EXPECT_THROW(plat->input().key_down("Up"), std::invalid_argument);
    EXPECT_THROW(plat->input().press("a"), std::invalid_argument);
    EXPECT_THROW(plat->is_key_down("shift"), std::invalid_argument);
}

TEST_F(Input, EveryKeyNameHasAKey) {
    for (const auto& name : platform::key_names()) {
        plat->input().key_down(name);
        EXPECT_TRUE(plat->is_key_down(name)) << name;
        plat->input().key_up(name);
        EXPECT_FALSE(plat->is_key_down(name)) << name;
    }
}

}  // namespace
}  // namespace brakken::testkit
