// Synthetic input through XTest: the server treats it as coming from a real device, which games
// require (they ignore events sent with XSendEvent).

#include <X11/extensions/XTest.h>

#include <set>

#include "platform/x11/x11_backend.hpp"

namespace brakken::platform::x11 {

namespace {

constexpr unsigned int LEFT_BUTTON = 1;
constexpr unsigned int WHEEL_UP_BUTTON = 4;
constexpr unsigned int WHEEL_DOWN_BUTTON = 5;

class X11Input final : public Input {
public:
    explicit X11Input(std::shared_ptr<Connection> c) : c_(std::move(c)) {
        std::lock_guard lock(c_->mutex);
        int event_base = 0, error_base = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(c_->display(), &event_base, &error_base, &major, &minor))
            throw PlatformError("X display " + c_->name() + " lacks the XTEST extension needed for input");
    }

    // The X server keeps a key down after its sender has gone: whatever ends the program, a key or
    // button still held here is let go.
    ~X11Input() override {
        try {
            std::lock_guard lock(c_->mutex);
            ErrorTrap trap(c_->display());
            for (KeyCode code : held_keys_) XTestFakeKeyEvent(c_->display(), code, False, CurrentTime);
            if (button_held_) XTestFakeButtonEvent(c_->display(), LEFT_BUTTON, False, CurrentTime);
            trap.sync();
        } catch (...) {
        }
    }

    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    void key_down(std::string_view key) override {
        std::lock_guard lock(c_->mutex);
        const KeyCode code = keycode_for(*c_, key);
        send("key down " + std::string(key), [&] { XTestFakeKeyEvent(c_->display(), code, True, CurrentTime); });
        held_keys_.insert(code);
    }

    void key_up(std::string_view key) override {
        std::lock_guard lock(c_->mutex);
        const KeyCode code = keycode_for(*c_, key);
        send("key up " + std::string(key), [&] { XTestFakeKeyEvent(c_->display(), code, False, CurrentTime); });
        held_keys_.erase(code);
    }

    void move_to(int x, int y) override {
        std::lock_guard lock(c_->mutex);
        send("cursor move", [&] { XTestFakeMotionEvent(c_->display(), c_->screen(), x, y, CurrentTime); });
    }

    void mouse_down() override {
        std::lock_guard lock(c_->mutex);
        send("mouse down", [&] { XTestFakeButtonEvent(c_->display(), LEFT_BUTTON, True, CurrentTime); });
        button_held_ = true;
    }

    void mouse_up() override {
        std::lock_guard lock(c_->mutex);
        send("mouse up", [&] { XTestFakeButtonEvent(c_->display(), LEFT_BUTTON, False, CurrentTime); });
        button_held_ = false;
    }

    void wheel(int notches) override {
        std::lock_guard lock(c_->mutex);
        const unsigned int button = notches > 0 ? WHEEL_UP_BUTTON : WHEEL_DOWN_BUTTON;
        const int count = notches > 0 ? notches : -notches;
        send("wheel", [&] {
            for (int i = 0; i < count; ++i) {
                XTestFakeButtonEvent(c_->display(), button, True, CurrentTime);
                XTestFakeButtonEvent(c_->display(), button, False, CurrentTime);
            }
        });
    }

private:
    // Sends and waits until the server has taken the input, so that what follows (a capture, a
    // key-state query, another program's view) already sees it.
    template <typename Requests>
    void send(const std::string& what, Requests requests) {
        ErrorTrap trap(c_->display());
        requests();
        if (trap.sync() != 0) throw PlatformError(what + " failed: " + trap.describe());
    }

    std::shared_ptr<Connection> c_;
    std::set<KeyCode> held_keys_;
    bool button_held_ = false;
};

}  // namespace

std::unique_ptr<Input> make_input(std::shared_ptr<Connection> c) { return std::make_unique<X11Input>(std::move(c)); }

}  // namespace brakken::platform::x11
