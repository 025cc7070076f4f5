// Top-level windows through EnumWindows: visible ones only, with their UTF-8 title and outer size.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/win32/win32_backend.hpp"
#include "platform/win32/win32_text.hpp"

namespace brakken::platform::win32 {

namespace {

HWND to_hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

std::string window_title(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return {};
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, title.data(), length + 1);
    title.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return utf8_from_wide(title);
}

BOOL CALLBACK collect_window(HWND hwnd, LPARAM param) {
    auto& out = *reinterpret_cast<std::vector<WindowEntry>*>(param);
    // A minimised game is still visible (and is found, to be reported as minimised); hidden
    // helper windows of every program are not worth a look.
    if (!IsWindowVisible(hwnd)) return TRUE;
    RECT outer{};
    if (!GetWindowRect(hwnd, &outer)) return TRUE;
    WindowEntry entry;
    entry.handle = reinterpret_cast<WindowHandle>(hwnd);
    entry.title = window_title(hwnd);
    entry.width = outer.right - outer.left;
    entry.height = outer.bottom - outer.top;
    out.push_back(std::move(entry));
    return TRUE;
}

class Win32WindowSystem final : public WindowSystem {
public:
    std::vector<WindowEntry> list_windows() override {
        std::vector<WindowEntry> out;
        EnumWindows(collect_window, reinterpret_cast<LPARAM>(&out));
        return out;
    }

    std::optional<std::uint64_t> owner_pid(WindowHandle window) override {
        DWORD pid = 0;
        if (!GetWindowThreadProcessId(to_hwnd(window), &pid) || pid == 0) return std::nullopt;
        return pid;
    }

    std::uint64_t current_pid() override { return GetCurrentProcessId(); }

    Region client_region(WindowHandle window) override {
        // The answers are not examined: a window that has gone leaves the zeroed values, and a
        // minimised one has an empty client rectangle, which every caller's size test rejects.
        RECT client{};
        POINT origin{};
        GetClientRect(to_hwnd(window), &client);
        ClientToScreen(to_hwnd(window), &origin);
        return Region{origin.x, origin.y, client.right, client.bottom};
    }

    void restore(WindowHandle window) override { ShowWindow(to_hwnd(window), SW_RESTORE); }

    void set_foreground(WindowHandle window) override { SetForegroundWindow(to_hwnd(window)); }

    WindowHandle foreground() override { return reinterpret_cast<WindowHandle>(GetForegroundWindow()); }
};

}  // namespace

std::unique_ptr<WindowSystem> make_window_system() { return std::make_unique<Win32WindowSystem>(); }

}  // namespace brakken::platform::win32
