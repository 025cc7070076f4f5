#pragma once
// Every text Brakken writes (logs, JSON reports, template names) is UTF-8. A file name from the
// disk or an argument from the command line need not be; these tell such a text apart and show
// it in a message without passing its broken bytes on.

#include <string>
#include <string_view>

namespace brakken::core {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool is_utf8(std::string_view text);

// The text with every byte that is not part of a well-formed UTF-8 character written as \xNN;
// a well-formed text comes back unchanged.
std::string shown_utf8(std::string_view text);

}  // namespace brakken::core
