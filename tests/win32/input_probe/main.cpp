// A console program built like Brakken's own entries, for the tests that need a process of their
// own: the console handler, the process-wide DPI awareness and the program's folder.
//
//   brakken_input_probe.exe hold          holds up, left and the left button in the test window
//                                         until Ctrl+C, then lets go on the ordinary way out
//   brakken_input_probe.exe close-event   holds them, gets the console's close event, then tries
//                                         to press space and click
//   brakken_input_probe.exe dpi FORM...   sets the DPI forms in order ("launcher", "capture") and
//                                         prints the awareness that holds afterwards and whether
//                                         a further setting is refused as already made
//   brakken_input_probe.exe program-dir   prints the program's folder as UTF-8
//   brakken_input_probe.exe code-page     prints the console's output code page

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "core/interrupt.hpp"
#include "core/paths.hpp"
#include "platform/platform.hpp"
#include "platform/win32/win32_console_control.hpp"
#include "platform/win32/win32_entry.hpp"
#include "window/vs_agent.hpp"

namespace {

using namespace brakken;

void say(const std::string& line) { std::cout << line << std::endl; }

// Finds the test window as the agent finds the game, brings it to the front and holds input in it.
void hold_in_game_window(platform::Platform& desktop) {
    auto& ws = desktop.windows();
    const auto win = window::find_game_window(ws);
    if (!win) throw std::runtime_error("no game window");
    ws.restore(win->handle);
    ws.set_foreground(win->handle);
    const auto region = window::make_region(ws, *win);
    auto& input = desktop.input();
    input.key_down("up");
    input.key_down("left");
    input.move_to(region.left + 400, region.top + 300);
    input.mouse_down();
}

int hold() {
    auto desktop = platform::open_native_platform();
    hold_in_game_window(*desktop);
    say("holding");
    try {
        for (int i = 0; i < 6000; ++i) {
            core::check_interrupt();
            Sleep(10);
        }
    } catch (const core::Interrupted&) {
        platform::win32::release_held_input();
        say("\n중단됨");
        return 0;
    }
    say("no Ctrl+C came");
    return 3;
}

int close_event() {
    auto desktop = platform::open_native_platform();
    hold_in_game_window(*desktop);
    platform::win32::handle_console_control(CTRL_CLOSE_EVENT, 0);
    desktop->input().key_down("space");
    desktop->input().mouse_down();
    say(core::interrupt_requested() ? "closed" : "closed without interruption");
    return core::interrupt_requested() ? 0 : 4;
}

template <typename Function>
Function user32_entry(const char* name) {
    const FARPROC proc = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

int dpi(int argc, char** argv) {
    try {
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "launcher") == 0) platform::set_dpi_awareness_launcher_form();
            else if (std::strcmp(argv[i], "capture") == 0) platform::set_dpi_awareness_capture_form();
            else return 2;
        }
    } catch (const std::exception& e) {
        say(std::string("error: ") + e.what());
        return 5;
    }
    using GetContextFn = HANDLE(WINAPI*)();
    using GetAwarenessFn = int(WINAPI*)(HANDLE);
    using EqualFn = BOOL(WINAPI*)(HANDLE, HANDLE);
    const auto get_context = user32_entry<GetContextFn>("GetThreadDpiAwarenessContext");
    const auto get_awareness = user32_entry<GetAwarenessFn>("GetAwarenessFromDpiAwarenessContext");
    const auto equal = user32_entry<EqualFn>("AreDpiAwarenessContextsEqual");
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    const auto set_context = user32_entry<SetContextFn>("SetProcessDpiAwarenessContext");
    if (!get_context || !get_awareness || !equal || !set_context) return 6;
    const HANDLE context = get_context();
    const bool v2 = equal(context, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
    // A further setting is refused exactly when one has been made already.
    const bool already_set = !set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3))) &&
                             GetLastError() == ERROR_ACCESS_DENIED;
    say("awareness=" + std::to_string(get_awareness(context)) + " v2=" + (v2 ? "1" : "0") +
        " already_set=" + (already_set ? "1" : "0"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::win32::prepare_console_entry();
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    try {
        if (mode == "hold") return hold();
        if (mode == "close-event") return close_event();
        if (mode == "dpi") return dpi(argc, argv);
        if (mode == "code-page") {
            say("code_page=" + std::to_string(GetConsoleOutputCP()));
            return 0;
        }
        if (mode == "program-dir") {
            say(core::path_utf8(core::program_dir()));
            return 0;
        }
    } catch (const std::exception& e) {
        say(std::string("error: ") + e.what());
        return 1;
    }
    return 2;
}
