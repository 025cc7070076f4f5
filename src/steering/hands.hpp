#pragma once
// Turns the stream of wanted directions into held arrow keys, touching only the keys that
// change and keeping an accepted direction for a minimum time, so the character does not
// tremble in place. The keys it holds are let go when it goes, also when an error or an
// interruption unwinds its owner.

#include <optional>
#include <set>
#include <string>

#include "platform/platform.hpp"
#include "platform/press_guard.hpp"
#include "steering/directions.hpp"

namespace brakken::steering {

class Hands {
public:
    explicit Hands(platform::Input& presser, double min_hold = 0.12);

    // Holds the keys of `direction`; absent releases everything.
    void steer(std::optional<Dir> direction);
    // Lets go of every held key and forgets the direction; the change time stays.
    void release();

    platform::Input& p;

private:
    platform::PressGuard pressed_;  // made before `held`, which shows its keys

public:
    const std::set<std::string>& held;      // arrow keys this object holds down
    std::optional<Dir> direction;           // the direction last accepted
    double min_hold;
    double _since = 0.0;
};

}  // namespace brakken::steering
