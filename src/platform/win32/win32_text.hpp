#pragma once
// Windows speaks UTF-16; Brakken's text is UTF-8 everywhere else.

#include <string>
#include <string_view>

namespace brakken::platform::win32 {

std::string utf8_from_wide(std::wstring_view text);
std::wstring wide_from_utf8(std::string_view text);

}  // namespace brakken::platform::win32
