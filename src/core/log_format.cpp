#include "core/log_format.hpp"

#include <cmath>

#include <fmt/format.h>

namespace brakken::core {

std::string format_float(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // {fmt}'s shortest form switches to an exponent at the same points as Python (1e-4, 1e16);
    // only the ".0" of a whole number differs.
    std::string s = fmt::format("{}", v);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string plain_number(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return fmt::format("{:.0f}", v);
    return fmt::format("{}", v);
}

std::size_t utf8_length(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string ljust(std::string_view text, std::size_t width) {
    std::string out(text);
    const std::size_t len = utf8_length(text);
    if (len < width) out.append(width - len, ' ');
    return out;
}

std::string or_none(const std::optional<std::string>& text) { return text ? *text : "None"; }

std::string format_text_list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += "'" + items[i] + "'";
    }
    return out + "]";
}

std::string format_int_list(const std::vector<int>& items) {
    return "[" + fmt::format("{}", fmt::join(items, ", ")) + "]";
}

}  // namespace brakken::core
