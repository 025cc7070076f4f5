// Global hotkeys with RegisterHotKey. A hotkey belongs to the thread that registered it and its
// WM_HOTKEY arrives in that thread's queue, so one thread of the hook's own registers, listens
// and runs the callbacks; the other threads hand it their requests and wait for the answer.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/win32_backend.hpp"
#include "platform/win32/win32_keys.hpp"

namespace brakken::platform::win32 {

namespace {

constexpr UINT REQUEST_MESSAGE = WM_APP + 1;
// Windows 7 and later: holding the key down fires once, not once per auto-repeat.
constexpr UINT NO_REPEAT = 0x4000;

class HotkeyThread final : public KeyboardHook {
public:
    HotkeyThread() {
        std::promise<DWORD> started;
        auto thread_id = started.get_future();
        thread_ = std::thread([this, &started] { run(started); });
        thread_id_ = thread_id.get();
    }

    ~HotkeyThread() override {
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }

    HotkeyThread(const HotkeyThread&) = delete;
    HotkeyThread& operator=(const HotkeyThread&) = delete;

    void add_hotkey(std::string_view key, std::function<void()> callback) override {
        const KeyCode code = key_code(key);
        std::string name(key);
        on_hook_thread([this, name, code, callback = std::move(callback)] {
            auto found = hotkeys_.find(name);
            if (found != hotkeys_.end()) {
                found->second.callback = callback;
                return;
            }
            const int id = next_id_++;
            if (!RegisterHotKey(nullptr, id, NO_REPEAT, code.virtual_key))
                throw PlatformError("hotkey '" + name + "' cannot be registered; another program holds it (error " +
                                    std::to_string(GetLastError()) + ")");
            hotkeys_[name] = Hotkey{id, callback};
        });
    }

    void remove_hotkey(std::string_view key) override {
        key_code(key);
        std::string name(key);
        on_hook_thread([this, name] {
            auto found = hotkeys_.find(name);
            if (found == hotkeys_.end()) return;
            UnregisterHotKey(nullptr, found->second.id);
            hotkeys_.erase(found);
        });
    }

private:
    struct Hotkey {
        int id = 0;
        std::function<void()> callback;
    };

    // Runs `work` on the hook's thread and waits for it; its exception comes back to the caller.
    // A callback that changes hotkeys is already on that thread and runs the work at once.
    void on_hook_thread(std::function<void()> work) {
        if (std::this_thread::get_id() == thread_.get_id()) {
            work();
            return;
        }
        std::packaged_task<void()> task(std::move(work));
        auto done = task.get_future();
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(task));
        }
        if (!PostThreadMessageW(thread_id_, REQUEST_MESSAGE, 0, 0))
            throw PlatformError("hotkey thread unreachable (error " + std::to_string(GetLastError()) + ")");
        done.get();
    }

    void run_requests() {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::lock_guard lock(mutex_);
                if (requests_.empty()) return;
                task = std::move(requests_.front());
                requests_.pop_front();
            }
            task();
        }
    }

    void run(std::promise<DWORD>& started) {
        MSG msg;
        // The thread's message queue exists once it has looked at it; only then can requests be
        // posted to it.
        PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        started.set_value(GetCurrentThreadId());
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == REQUEST_MESSAGE) {
                run_requests();
            } else if (msg.message == WM_HOTKEY) {
                // A copy: the callback may add or remove hotkeys.
                std::function<void()> callback;
                for (const auto& [name, hotkey] : hotkeys_)
                    if (hotkey.id == static_cast<int>(msg.wParam)) callback = hotkey.callback;
                if (callback) callback();
            }
        }
        for (const auto& [name, hotkey] : hotkeys_) UnregisterHotKey(nullptr, hotkey.id);
        hotkeys_.clear();
        run_requests();  // nobody is left waiting on a request the loop did not reach
    }

    std::thread thread_;
    DWORD thread_id_ = 0;
    std::mutex mutex_;
    std::deque<std::packaged_task<void()>> requests_;
    // Only the hook's thread touches these.
    std::map<std::string, Hotkey> hotkeys_;
    int next_id_ = 1;
};

}  // namespace

std::unique_ptr<KeyboardHook> make_hotkey_thread() { return std::make_unique<HotkeyThread>(); }

}  // namespace brakken::platform::win32
