#include "sim/window/win32_game_window.hpp"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <windowsx.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>

#include <opencv2/core.hpp>

#include "sim/sim.hpp"
#include "sim/window/play_driver.hpp"

namespace brakken::sim {

namespace {

constexpr wchar_t CLASS_NAME[] = L"BrakkenSimGameWindow";
// About sixty pictures a second when rendering keeps up; the game's clock follows the wall
// clock whatever the picture rate.
constexpr UINT FRAME_INTERVAL_MS = 16;
constexpr UINT_PTR FRAME_TIMER = 1;
constexpr int WHEEL_NOTCH = WHEEL_DELTA;  // 120 units per notch
constexpr DWORD STYLE = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // fixed size

// A key message's lParam: bit 30 is set when the key was already down (the keyboard's repeat).
bool is_repeat(LPARAM l) { return (static_cast<unsigned long long>(l) & (1ull << 30)) != 0; }

}  // namespace

std::optional<std::string_view> game_key_name_win32(unsigned virtual_key) {
    switch (virtual_key) {
        case VK_SPACE: return "space";
        case VK_ESCAPE: return "escape";
        // The main keyboard's Return and the keypad's Enter are both VK_RETURN: one key to the game.
        case VK_RETURN: return "enter";
        case VK_UP: return "up";
        case VK_DOWN: return "down";
        case VK_LEFT: return "left";
        case VK_RIGHT: return "right";
        default: return std::nullopt;
    }
}

struct Win32GameWindow::State {
    PlayDriver& driver;
    HWND hwnd = nullptr;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    cv::Mat frame;                     // the rendered picture, blue-green-red, shown as it is
    std::uint64_t shown_version = 0;   // the game's version that `frame` shows
    int wheel_rest = 0;                // wheel units not yet a whole notch
    std::set<std::string> held;        // game keys down in this window, for telling repeats
    bool failed = false;               // the driver failed once; the program is ending

    explicit State(PlayDriver& d) : driver(d) {}

    // After a failure the game hears nothing more: the loop ends with status 1 and one line.
    template <typename Work>
    void guarded(Work&& work) {
        if (failed) return;
        try {
            work();
        } catch (const std::exception& e) {
            failed = true;
            std::fprintf(stderr, "brakken-sim play: %s\n", e.what());
            std::fflush(stderr);
            KillTimer(hwnd, FRAME_TIMER);
            DestroyWindow(hwnd);
        }
    }

    // Brings the game up to the wall clock, so an input lands at the moment it came.
    void catch_up() {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        guarded([&] { driver.advance_to(seconds); });
    }

    // The game is told of the focus before every input, so it never acts on input that came while
    // another window had it.
    void sync_focus() {
        const bool focused = GetForegroundWindow() == hwnd && GetFocus() == hwnd;
        guarded([&] { driver.set_focus(focused); });
    }

    void before_input() {
        catch_up();
        sync_focus();
    }

    void paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        guarded([&] {
            if (frame.empty() || driver.game().version() != shown_version) {
                render_into(driver.game().state(), frame);
                shown_version = driver.game().version();
            }
        });
        if (!frame.empty() && frame.isContinuous()) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = frame.cols;
            info.bmiHeader.biHeight = -frame.rows;  // top row first, as the picture is stored
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 24;         // rows of 1600 x 3 bytes: already 4-byte aligned
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame.cols), static_cast<DWORD>(frame.rows), 0, 0, 0,
                              static_cast<UINT>(frame.rows), frame.data, &info, DIB_RGB_COLORS);
        }
        EndPaint(hwnd, &ps);
    }

    void key(WPARAM w, LPARAM l, bool down) {
        const auto name = game_key_name_win32(static_cast<unsigned>(w));
        if (!name) return;
        if (down) {
            // A held key is one press for the game: the keyboard's repeats are not presses.
            if (is_repeat(l) || !held.insert(std::string(*name)).second) return;
        } else {
            held.erase(std::string(*name));
        }
        before_input();
        guarded([&] { driver.key(*name, down); });
    }

    void button(LPARAM l, bool down) {
        if (down) SetCapture(hwnd);  // the release comes here even off the window
        else ReleaseCapture();
        before_input();
        guarded([&] {
            driver.mouse_move(GET_X_LPARAM(l), GET_Y_LPARAM(l));
            driver.mouse_button(down);
        });
    }

    void move(LPARAM l) {
        before_input();
        guarded([&] { driver.mouse_move(GET_X_LPARAM(l), GET_Y_LPARAM(l)); });
    }

    // Fine-grained wheels send parts of a notch; the game only knows whole notches.
    void wheel(WPARAM w, LPARAM l) {
        wheel_rest += GET_WHEEL_DELTA_WPARAM(w);
        const int notches = wheel_rest / WHEEL_NOTCH;
        wheel_rest -= notches * WHEEL_NOTCH;
        if (notches == 0) return;
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};  // screen coordinates for this message
        ScreenToClient(hwnd, &p);
        before_input();
        guarded([&] {
            driver.mouse_move(p.x, p.y);
            driver.wheel(notches);
        });
    }

    // Keys let go of while another window has the focus are never heard here: forgotten now, as
    // the game forgets them.
    void focus_changed(bool lost) {
        if (lost) held.clear();
        catch_up();
        sync_focus();
    }

    LRESULT handle(UINT message, WPARAM w, LPARAM l) {
        switch (message) {
            case WM_TIMER:
                if (w != FRAME_TIMER) break;
                catch_up();
                // A picture that has not changed is neither drawn again nor shown again.
                if (!failed && driver.game().version() != shown_version) InvalidateRect(hwnd, nullptr, FALSE);
                return 0;
            case WM_PAINT: paint(); return 0;
            case WM_ERASEBKGND: return 1;  // every pixel is painted each time
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                key(w, l, true);
                break;  // the system keys keep their own meaning (Alt+F4)
            case WM_KEYUP:
            case WM_SYSKEYUP:
                key(w, l, false);
                break;
            case WM_LBUTTONDOWN: button(l, true); return 0;
            case WM_LBUTTONUP: button(l, false); return 0;
            case WM_MOUSEMOVE: move(l); return 0;
            case WM_MOUSEWHEEL: wheel(w, l); return 0;
            case WM_SETFOCUS: focus_changed(false); break;
            case WM_KILLFOCUS: focus_changed(true); break;
            case WM_ACTIVATE: focus_changed(LOWORD(w) == WA_INACTIVE); break;
            case WM_DESTROY:
                KillTimer(hwnd, FRAME_TIMER);
                PostQuitMessage(failed ? 1 : 0);
                return 0;
            default: break;
        }
        return DefWindowProcW(hwnd, message, w, l);
    }
};

namespace {

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* state = static_cast<Win32GameWindow::State*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        state->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    }
    auto* state = reinterpret_cast<Win32GameWindow::State*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!state) return DefWindowProcW(hwnd, message, w, l);
    return state->handle(message, w, l);
}

void register_class_once(HINSTANCE instance) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, CLASS_NAME, &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = CLASS_NAME;
    if (!RegisterClassExW(&wc)) throw std::runtime_error("cannot register the game window's class");
}

}  // namespace

Win32GameWindow::Win32GameWindow(PlayDriver& driver) : state_(std::make_unique<State>(driver)) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    register_class_once(instance);
    // The outer size that gives a client area of exactly the game's size.
    RECT outer{0, 0, WIDTH, HEIGHT};
    AdjustWindowRectEx(&outer, STYLE, FALSE, 0);
    HWND hwnd = CreateWindowExW(0, CLASS_NAME, L"Vampire Survivors", STYLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance,
                                state_.get());
    if (!hwnd) throw std::runtime_error("cannot create the game window (error " + std::to_string(GetLastError()) + ")");
    SetTimer(hwnd, FRAME_TIMER, FRAME_INTERVAL_MS, nullptr);
}

Win32GameWindow::~Win32GameWindow() {
    if (IsWindow(state_->hwnd)) {
        SetWindowLongPtrW(state_->hwnd, GWLP_USERDATA, 0);
        DestroyWindow(state_->hwnd);
    }
}

void Win32GameWindow::show() {
    ShowWindow(state_->hwnd, SW_SHOWNORMAL);
    UpdateWindow(state_->hwnd);
    SetForegroundWindow(state_->hwnd);
}

std::uintptr_t Win32GameWindow::handle() const { return reinterpret_cast<std::uintptr_t>(state_->hwnd); }

int Win32GameWindow::run() {
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (got < 0) return 1;
    return static_cast<int>(msg.wParam);
}

}  // namespace brakken::sim
