#pragma once
// Keys and the left button held down by one piece of code, let go on every way out. The normal
// path lets go itself, in its own order and at its own moment; an error or an interruption that
// passes through leaves it to the destructor. Nothing else would do it in time: the desktop keeps
// a synthetic press down until its release is sent, and the launcher's worker goes on to its next
// run after an error, so a button left down would stay down on the player's desktop meanwhile.

#include <set>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace brakken::platform {

class PressGuard {
public:
    explicit PressGuard(Input& input) : input_(input) {}
    // Lets go of whatever is still held. A failure on the way is dropped: the error that is
    // unwinding the caller says more than a refused release.
    ~PressGuard();
    PressGuard(const PressGuard&) = delete;
    PressGuard& operator=(const PressGuard&) = delete;

    // A press counts as held once the input took it; a release, once the input took that.
    void key_down(std::string_view key);
    void key_up(std::string_view key);
    void mouse_down();
    void mouse_up();
    // Lets go of everything still held, keys in name order, then the button. Every release is
    // tried; the first failure is thrown afterwards.
    void release();

    const std::set<std::string>& keys() const { return keys_; }
    bool button() const { return button_; }

private:
    Input& input_;
    std::set<std::string> keys_;
    bool button_ = false;
};

}  // namespace brakken::platform
