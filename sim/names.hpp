#pragma once
// Characters and stages in the order of the game's selection screens.

#include <array>
#include <string_view>

namespace brakken::sim {

inline constexpr std::array<std::string_view, 16> CHARACTER_NAMES{
    "안토니오", "이멜다", "파스칼리나", "젠나로", "아르카", "포르타", "라마", "포",
    "클레리씨", "돔마리오", "크로치", "크리스틴", "푸날라", "지오반나", "포페아", "콘체타"};

inline constexpr std::array<std::string_view, 3> STAGE_NAMES{"화려한 도서관", "유제품 공장", "갈로의 탑"};

inline constexpr int ARCANA_COUNT = 22;

// "I" .. "XXII" for arcana numbers 0..21.
std::string_view roman_numeral(int arcana);

}  // namespace brakken::sim
