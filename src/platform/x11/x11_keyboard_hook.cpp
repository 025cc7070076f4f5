// Global hotkeys: passive key grabs on the root window, served by a thread with a connection of
// its own so that a blocked worker never delays a hotkey and the other way round.

#include <X11/XKBlib.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "platform/x11/x11_backend.hpp"

namespace brakken::platform::x11 {

namespace {

// A grab matches one exact modifier state, so each hotkey is grabbed once per combination of
// the lock modifiers (Caps Lock, Num Lock on Mod2) that must not disable it.
constexpr std::array<unsigned int, 4> LOCK_VARIANTS = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

class X11KeyboardHook final : public KeyboardHook {
public:
    explicit X11KeyboardHook(const std::string& display_name) : c_(display_name) {
        wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_fd_ < 0) throw PlatformError("cannot create the hotkey thread's wake-up descriptor");
        {
            std::lock_guard lock(c_.mutex);
            // Held keys repeat as presses only, without releases in between: one callback per press.
            XkbSetDetectableAutoRepeat(c_.display(), True, nullptr);
        }
        thread_ = std::thread([this] { serve(); });
    }

    ~X11KeyboardHook() override {
        stopping_ = true;
        wake();
        thread_.join();
        {
            std::lock_guard lock(c_.mutex);
            ErrorTrap trap(c_.display());
            for (const auto& [code, hotkey] : hotkeys_) ungrab(code);
            trap.sync();
        }
        close(wake_fd_);
    }

    X11KeyboardHook(const X11KeyboardHook&) = delete;
    X11KeyboardHook& operator=(const X11KeyboardHook&) = delete;

    void add_hotkey(std::string_view key, std::function<void()> callback) override {
        claim_connection_loss();
        {
            std::lock_guard lock(c_.mutex);
            const KeyCode code = keycode_for(c_, key);
            ErrorTrap trap(c_.display());
            for (unsigned int modifiers : LOCK_VARIANTS)
                XGrabKey(c_.display(), code, modifiers, c_.root(), False, GrabModeAsync, GrabModeAsync);
            if (trap.sync() != 0) {
                // BadAccess: another program holds one of the combinations. Keep none of them.
                if (!hotkeys_.count(code)) ungrab(code);
                throw PlatformError("hotkey \"" + std::string(key) + "\" is taken by another program (" +
                                    trap.describe() + ")");
            }
            hotkeys_[code] = std::move(callback);
        }
        // The sync above may have queued events the thread's poll will not see: let it look.
        wake();
    }

    void remove_hotkey(std::string_view key) override {
        std::lock_guard lock(c_.mutex);
        const KeyCode code = keycode_for(c_, key);
        if (!hotkeys_.erase(code)) return;
        ErrorTrap trap(c_.display());
        ungrab(code);
        trap.sync();
    }

private:
    void ungrab(KeyCode code) {
        for (unsigned int modifiers : LOCK_VARIANTS) XUngrabKey(c_.display(), code, modifiers, c_.root());
    }

    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(wake_fd_, &one, sizeof one);
    }

    void serve() {
        const int x_fd = ConnectionNumber(c_.display());
        while (!stopping_) {
            for (const auto& callback : take_pressed_callbacks()) run(callback);
            std::array<pollfd, 2> fds{{{x_fd, POLLIN, 0}, {wake_fd_, POLLIN, 0}}};
            if (poll(fds.data(), fds.size(), -1) < 0) continue;  // EINTR
            if (fds[1].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto got = read(wake_fd_, &count, sizeof count);
            }
        }
    }

    // An escaping exception would end the whole program from this thread, held keys and all.
    static void run(const std::function<void()>& callback) {
        try {
            callback();
        } catch (const std::exception& e) {
            std::cerr << "hotkey callback failed: " << e.what() << std::endl;
        } catch (...) {
            std::cerr << "hotkey callback failed" << std::endl;
        }
    }

    // Reads every waiting event; the callbacks run afterwards, outside the lock, so a callback
    // may add or remove hotkeys.
    std::vector<std::function<void()>> take_pressed_callbacks() {
        std::vector<std::function<void()>> due;
        std::lock_guard lock(c_.mutex);
        while (XPending(c_.display()) > 0) {
            XEvent e;
            XNextEvent(c_.display(), &e);
            const auto code = static_cast<KeyCode>(e.xkey.keycode);
            if (e.type == KeyRelease) {
                down_.erase(code);
            } else if (e.type == KeyPress && down_.insert(code).second) {
                auto it = hotkeys_.find(code);
                if (it != hotkeys_.end()) due.push_back(it->second);
            }
        }
        return due;
    }

    Connection c_;
    int wake_fd_ = -1;
    std::atomic<bool> stopping_{false};
    std::map<KeyCode, std::function<void()>> hotkeys_;  // guarded by c_.mutex
    std::set<KeyCode> down_;                           // grabbed keys now down (serve thread only)
    std::thread thread_;
};

}  // namespace

std::unique_ptr<KeyboardHook> make_keyboard_hook(const std::string& display_name) {
    return std::make_unique<X11KeyboardHook>(display_name);
}

}  // namespace brakken::platform::x11
