// SendInput keys with virtual key, scan code and extended flag; absolute moves over the whole
// virtual desktop; the left button; wheel notches. What is held is kept process-wide, because
// the console handler (a thread of its own) must be able to let go of it.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/win32_backend.hpp"
#include "platform/win32/win32_entry.hpp"
#include "platform/win32/win32_held_input.hpp"
#include "platform/win32/win32_keys.hpp"
#include "platform/win32/win32_mouse_position.hpp"

namespace brakken::platform::win32 {

namespace {

struct HeldInput {
    std::mutex mutex;
    std::set<std::string> keys;
    bool left_button = false;
    bool closed = false;
};

// Never destroyed: the console handler may still release while the process is exiting.
HeldInput& held() {
    static HeldInput* const instance = new HeldInput;
    return *instance;
}

INPUT key_input(const KeyCode& code, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = code.virtual_key;
    in.ki.wScan = code.scan_code;
    in.ki.dwFlags = (code.extended ? KEYEVENTF_EXTENDEDKEY : 0u) | (up ? KEYEVENTF_KEYUP : 0u);
    return in;
}

INPUT mouse_input(DWORD flags, DWORD data = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    return in;
}

void send(std::vector<INPUT>& inputs, const std::string& what) {
    const UINT count = static_cast<UINT>(inputs.size());
    if (SendInput(count, inputs.data(), sizeof(INPUT)) != count)
        throw PlatformError("SendInput refused " + what + " (error " + std::to_string(GetLastError()) + ")");
}

// Best effort, for the ways out: every release goes in one call, and nothing is thrown.
void release_locked(HeldInput& state) noexcept {
    std::vector<INPUT> ups;
    for (const auto& key : state.keys) ups.push_back(key_input(key_code(key), true));
    if (state.left_button) ups.push_back(mouse_input(MOUSEEVENTF_LEFTUP));
    if (!ups.empty()) SendInput(static_cast<UINT>(ups.size()), ups.data(), sizeof(INPUT));
    state.keys.clear();
    state.left_button = false;
}

class Win32Input final : public Input {
public:
    void key_down(std::string_view key) override {
        const KeyCode code = key_code(key);
        auto& state = held();
        std::lock_guard lock(state.mutex);
        if (state.closed) return;
        std::vector<INPUT> in{key_input(code, false)};
        send(in, "key down '" + std::string(key) + "'");
        state.keys.insert(std::string(key));
    }

    void key_up(std::string_view key) override {
        const KeyCode code = key_code(key);
        auto& state = held();
        std::lock_guard lock(state.mutex);
        std::vector<INPUT> in{key_input(code, true)};
        send(in, "key up '" + std::string(key) + "'");
        state.keys.erase(std::string(key));
    }

    void move_to(int x, int y) override {
        const VirtualDesktop desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                     GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        const NormalisedPoint point = normalised_point(x, y, desktop);
        auto& state = held();
        std::lock_guard lock(state.mutex);
        if (state.closed) return;
        std::vector<INPUT> in{mouse_input(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK)};
        in[0].mi.dx = point.x;
        in[0].mi.dy = point.y;
        send(in, "cursor move to " + std::to_string(x) + "," + std::to_string(y));
    }

    void mouse_down() override {
        auto& state = held();
        std::lock_guard lock(state.mutex);
        if (state.closed) return;
        std::vector<INPUT> in{mouse_input(MOUSEEVENTF_LEFTDOWN)};
        send(in, "left button down");
        state.left_button = true;
    }

    void mouse_up() override {
        auto& state = held();
        std::lock_guard lock(state.mutex);
        std::vector<INPUT> in{mouse_input(MOUSEEVENTF_LEFTUP)};
        send(in, "left button up");
        state.left_button = false;
    }

    void wheel(int notches) override {
        if (notches == 0) return;
        // One event per notch, as a wheel sends them, so that a program counting events and one
        // adding up deltas see the same number of notches.
        const DWORD delta = static_cast<DWORD>(notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA);
        std::vector<INPUT> in(static_cast<std::size_t>(notches > 0 ? notches : -notches), mouse_input(MOUSEEVENTF_WHEEL, delta));
        auto& state = held();
        std::lock_guard lock(state.mutex);
        if (state.closed) return;
        send(in, std::to_string(notches) + " wheel notches");
    }
};

}  // namespace

std::unique_ptr<Input> make_input() { return std::make_unique<Win32Input>(); }

void release_held_input() noexcept {
    auto& state = held();
    std::lock_guard lock(state.mutex);
    release_locked(state);
}

void close_input() noexcept {
    auto& state = held();
    std::lock_guard lock(state.mutex);
    state.closed = true;
    release_locked(state);
}

}  // namespace brakken::platform::win32
