// The command line as Windows keeps it (UTF-16), split the way the C runtime splits argv, so
// that Korean names typed as arguments reach the program intact.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>

#include "platform/win32/win32_entry.hpp"
#include "platform/win32/win32_text.hpp"

namespace brakken::platform::win32 {

std::vector<std::string> utf8_arguments_of(const std::wstring& command_line) {
    std::vector<std::string> out;
    if (command_line.empty()) return out;  // an empty line would be split as this program's own name
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(command_line.c_str(), &count);
    if (!words) return out;
    for (int i = 1; i < count; ++i) out.push_back(utf8_from_wide(words[i]));
    LocalFree(words);
    return out;
}

std::vector<std::string> utf8_arguments() { return utf8_arguments_of(GetCommandLineW()); }

}  // namespace brakken::platform::win32
