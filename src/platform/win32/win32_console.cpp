// The console side of Brakken's programs on Windows: UTF-8 output and the control events.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>

#include "core/interrupt.hpp"
#include "platform/win32/win32_console_control.hpp"
#include "platform/win32/win32_entry.hpp"
#include "platform/win32/win32_held_input.hpp"

namespace brakken::platform::win32 {

namespace {

UINT g_original_output_code_page = 0;

void restore_output_code_page() {
    if (g_original_output_code_page != 0) SetConsoleOutputCP(g_original_output_code_page);
}

BOOL WINAPI on_console_control(DWORD event) { return handle_console_control(event) ? TRUE : FALSE; }

}  // namespace

bool handle_console_control(unsigned long event, unsigned long grace_ms) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            core::request_interrupt();
            return true;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Windows ends the process a few seconds after this event, whatever its threads are
            // doing: the keys are let go here and now, and nothing more is pressed. The main
            // thread gets the rest of the grace time to write its closing lines.
            core::request_interrupt();
            close_input();
            Sleep(grace_ms);
            return true;
        default:
            return false;
    }
}

void prepare_console_entry() {
    // The console keeps its code page after the program ends; the shell gets its own back.
    g_original_output_code_page = GetConsoleOutputCP();
    if (g_original_output_code_page != 0 && SetConsoleOutputCP(CP_UTF8)) std::atexit(restore_output_code_page);
    // A parent may have started this program with Ctrl+C ignored; it is wanted here.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(on_console_control, TRUE);
}

}  // namespace brakken::platform::win32
