#pragma once
// Log lines follow the usual Python format notation. {fmt} covers most of it ("{:.1f}",
// "{:5.1f}", halves to even); these helpers cover the rest.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brakken::core {

// A real number's ordinary text: the shortest form that reads back, always with a decimal
// point or an exponent ("3.0", "0.1", "59.99998712539673", "1e+16").
std::string format_float(double v);

// A number that is whole prints without decimals, otherwise in its shortest form ("12.5").
std::string plain_number(double v);

// Left-aligns text in `width` characters, counting code points (not display columns).
std::string ljust(std::string_view text, std::size_t width);

// Number of Unicode code points in UTF-8 text.
std::size_t utf8_length(std::string_view text);

// "None" for an absent text, the text otherwise.
std::string or_none(const std::optional<std::string>& text);

// ['a', '?', 'c']: a list of texts as Python prints one.
std::string format_text_list(const std::vector<std::string>& items);

// [2, 0, 1, 3]: a list of integers as Python prints one.
std::string format_int_list(const std::vector<int>& items);

}  // namespace brakken::core
