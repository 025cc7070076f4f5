// A stand-in for the game's window: titled "Vampire Survivors", a 1600 x 900 client area painted
// with the test pattern, and one line in a record file for every key, click and wheel turn it
// receives, so the backend's tests can see what arrived and how.
//
//   brakken_test_window.exe RECORD_FILE [--at X Y] [--narrow X Y] [--no-game] [--hotkey f12] [--cover-game]
//
// --at       places the window's top-left corner (outer) at X, Y (default 40, 30).
// --narrow   also shows a topmost "Vampire Survivors" window 100 pixels wide at X, Y, which the
//            game window search must pass over.
// --no-game  shows no game window (only the narrow one, say); its handle is then recorded as 0.
// --hotkey   registers a hotkey, so that another program's registration of it must fail.
// --cover-game  shows a topmost window that never takes the focus over the client area of another
//            program's "Vampire Survivors" window, painted with the test pattern: whoever captures
//            the game's place on the screen sees a picture that stands still, as a frozen game's
//            does, while the game itself goes on and keeps the keyboard. Ends with the program.
//
// Record lines: "ready hwnd=H narrow=N cover=C pid=P thread=T", "key_down vk=V scan=S extended=E", "key_up ...",
// "button_down x=X y=Y", "button_up x=X y=Y", "wheel delta=D", "hotkey id=I" (decimal numbers).

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "support/test_pattern.hpp"

namespace {

using brakken::win32_test::CLIENT_HEIGHT;
using brakken::win32_test::CLIENT_WIDTH;
using brakken::win32_test::pattern_pixel;

HANDLE g_record = INVALID_HANDLE_VALUE;
HDC g_pattern_dc = nullptr;

// Each line goes straight to the file, so the tests can read it at once.
void record(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(g_record, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void record_key(const char* kind, WPARAM wparam, LPARAM lparam) {
    const auto flags = static_cast<std::uint32_t>(lparam);
    record(std::string(kind) + " vk=" + std::to_string(wparam) + " scan=" + std::to_string((flags >> 16) & 0xFF) +
           " extended=" + std::to_string((flags >> 24) & 1));
}

void record_button(const char* kind, LPARAM lparam) {
    const int x = static_cast<short>(LOWORD(lparam));
    const int y = static_cast<short>(HIWORD(lparam));
    record(std::string(kind) + " x=" + std::to_string(x) + " y=" + std::to_string(y));
}

void make_pattern() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = CLIENT_WIDTH;
    info.bmiHeader.biHeight = -CLIENT_HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < CLIENT_HEIGHT; ++y)
        for (int x = 0; x < CLIENT_WIDTH; ++x) {
            const auto c = pattern_pixel(x, y);
            std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * CLIENT_WIDTH + x) * 4;
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = 0;
        }
    g_pattern_dc = CreateCompatibleDC(nullptr);
    SelectObject(g_pattern_dc, bitmap);
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            record_key("key_down", wparam, lparam);
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            record_key("key_up", wparam, lparam);
            return 0;
        case WM_LBUTTONDOWN:
            record_button("button_down", lparam);
            return 0;
        case WM_LBUTTONUP:
            record_button("button_up", lparam);
            return 0;
        case WM_MOUSEWHEEL:
            record("wheel delta=" + std::to_string(static_cast<short>(HIWORD(wparam))));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            if (g_pattern_dc) BitBlt(dc, 0, 0, CLIENT_WIDTH, CLIENT_HEIGHT, g_pattern_dc, 0, 0, SRCCOPY);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

HWND make_window(const wchar_t* title, int x, int y, int width, int height, DWORD style, DWORD ex_style) {
    return CreateWindowExW(ex_style, L"BrakkenTestWindow", title, style, x, y, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

int to_int(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) {
        std::fputs("usage: brakken_test_window RECORD_FILE [--at X Y] [--narrow X Y] [--no-game] [--hotkey f12] "
                   "[--cover-game]\n",
                   stderr);
        return 2;
    }
    int at_x = 40, at_y = 30;
    bool narrow = false;
    int narrow_x = 0, narrow_y = 0;
    bool hotkey = false;
    bool with_game = true;
    bool cover = false;
    for (int i = 2; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--at" && i + 2 < argc) {
            at_x = to_int(argv[++i]);
            at_y = to_int(argv[++i]);
        } else if (arg == L"--narrow" && i + 2 < argc) {
            narrow = true;
            narrow_x = to_int(argv[++i]);
            narrow_y = to_int(argv[++i]);
        } else if (arg == L"--no-game") {
            with_game = false;
        } else if (arg == L"--cover-game") {
            cover = true;
        } else if (arg == L"--hotkey" && i + 1 < argc && std::wstring(argv[i + 1]) == L"f12") {
            hotkey = true;
            ++i;
        } else {
            std::fputs("brakken_test_window: unknown argument\n", stderr);
            return 2;
        }
    }

    g_record = CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_record == INVALID_HANDLE_VALUE) {
        std::fputs("brakken_test_window: cannot create the record file\n", stderr);
        return 2;
    }
    make_pattern();

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    window_class.lpszClassName = L"BrakkenTestWindow";
    RegisterClassExW(&window_class);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer{0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    HWND game = nullptr;
    if (with_game)
        game = make_window(L"Vampire Survivors", at_x, at_y, outer.right - outer.left, outer.bottom - outer.top, style, 0);
    HWND narrow_window = nullptr;
    if (narrow) {
        // A popup: a captioned window would be widened to the system's least tracking size.
        narrow_window = make_window(L"Vampire Survivors", narrow_x, narrow_y, 100, 300, WS_POPUP | WS_BORDER,
                                    WS_EX_TOPMOST | WS_EX_NOACTIVATE);
        ShowWindow(narrow_window, SW_SHOWNOACTIVATE);
    }
    HWND cover_window = nullptr;
    if (cover) {
        HWND covered = FindWindowW(nullptr, L"Vampire Survivors");
        POINT origin{0, 0};
        if (!covered || covered == game || !ClientToScreen(covered, &origin)) {
            std::fputs("brakken_test_window: no game window to cover\n", stderr);
            return 2;
        }
        cover_window = make_window(L"Brakken cover", origin.x, origin.y, CLIENT_WIDTH, CLIENT_HEIGHT, WS_POPUP,
                                   WS_EX_TOPMOST | WS_EX_NOACTIVATE);
        ShowWindow(cover_window, SW_SHOWNOACTIVATE);
        UpdateWindow(cover_window);
    }
    if (game) {
        ShowWindow(game, SW_SHOW);
        UpdateWindow(game);
        SetForegroundWindow(game);
    }
    if (hotkey && !RegisterHotKey(nullptr, 1, 0, VK_F12)) {
        std::fputs("brakken_test_window: cannot register F12\n", stderr);
        return 2;
    }
    record("ready hwnd=" + std::to_string(reinterpret_cast<std::uintptr_t>(game)) +
           " narrow=" + std::to_string(reinterpret_cast<std::uintptr_t>(narrow_window)) +
           " cover=" + std::to_string(reinterpret_cast<std::uintptr_t>(cover_window)) +
           " pid=" + std::to_string(GetCurrentProcessId()) + " thread=" + std::to_string(GetCurrentThreadId()));

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_HOTKEY) record("hotkey id=" + std::to_string(msg.wParam));
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    CloseHandle(g_record);
    LocalFree(argv);
    return 0;
}
