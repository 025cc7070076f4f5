#include "sim/names.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "sim/layout.hpp"

namespace brakken::sim {

std::string_view roman_numeral(int arcana) {
    static constexpr std::array<std::string_view, ARCANA_COUNT> NUMERALS{
        "I",   "II",   "III",   "IV",  "V",   "VI",   "VII",   "VIII",   "IX",  "X",   "XI",
        "XII", "XIII", "XIV",   "XV",  "XVI", "XVII", "XVIII", "XIX",    "XX",  "XXI", "XXII"};
    return NUMERALS[static_cast<size_t>(std::clamp(arcana, 0, ARCANA_COUNT - 1))];
}

const TitleSpot& title_spot(const char* name) {
    for (const TitleSpot& t : TITLE_SPOTS) {
        if (std::string_view(t.name) == name) return t;
    }
    throw std::invalid_argument(std::string("no title spot named ") + name);
}

}  // namespace brakken::sim
