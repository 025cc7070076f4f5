/*
 * Converts text between UTF-16 and UTF-8 with two system calls each way: the first, given no
 * buffer, returns the size needed, and the second fills a string of exactly that size.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/win32/win32_text.hpp"

namespace brakken::platform::win32 {

std::string utf8_from_wide(std::wstring_view text) {
    // The conversion call rejects a length of 0, so empty text never reaches it.
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // The explicit length means the view needs no terminator and none is counted: L"é" is one unit
    // in, two bytes out.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}

std::wstring wide_from_utf8(std::string_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), units);
    return out;
}

}  // namespace brakken::platform::win32
