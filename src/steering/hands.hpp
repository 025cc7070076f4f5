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

namespace brakken::steering {

class Hands {
public:
    explicit Hands(platform::Input& presser, double min_hold = 0.12);

    // `direction` is a name of DIRECTIONS or absent (release everything).
    void steer(const std::optional<std::string>& direction);
    // Lets go of every held key and forgets the direction; the change time stays.
    void release();

    platform::Input& p;

private:
    platform::PressGuard pressed_;  // made before `held`, which shows its keys

public:
    const std::set<std::string>& held;      // arrow keys this object holds down
    std::optional<std::string> direction;   // the direction last accepted
    double min_hold;
    double _since = 0.0;
};

}  // namespace brakken::steering
