#include "platform/press_guard.hpp"

#include <exception>
#include <vector>

namespace brakken::platform {

PressGuard::~PressGuard() {
    try {
        release();
    } catch (...) {
    }
}

void PressGuard::key_down(std::string_view key) {
    input_.key_down(key);
    keys_.insert(std::string(key));
}

void PressGuard::key_up(std::string_view key) {
    input_.key_up(key);
    keys_.erase(std::string(key));
}

void PressGuard::mouse_down() {
    input_.mouse_down();
    button_ = true;
}

void PressGuard::mouse_up() {
    input_.mouse_up();
    button_ = false;
}

void PressGuard::release() {
    std::exception_ptr first;
    for (const auto& key : std::vector<std::string>(keys_.begin(), keys_.end())) {
        try {
            key_up(key);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (button_) {
        try {
            mouse_up();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

// The plain press and click of every backend: down and up at once, but never a key or the
// button left down when the release is refused.
void Input::press(std::string_view key) {
    PressGuard held(*this);
    held.key_down(key);
    held.key_up(key);
}

void Input::click() {
    PressGuard held(*this);
    held.mouse_down();
    held.mouse_up();
}

}  // namespace brakken::platform
