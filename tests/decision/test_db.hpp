#pragma once
// A small recipe database whose numbers the tests can reason about, and inventory shorthand.

#include <string>
#include <utility>
#include <vector>

#include "decision/decide.hpp"

namespace brakken::decision::test {

inline const char* TEST_DB_YAML = R"(
recipes:
  - {weapon: 채찍, result: 피눈물, accessories: [검은심장]}
  - {weapon: 마늘, result: 영혼포식자, accessories: [붉은심장]}
  - {weapon: 마법지팡이, result: 신성한지팡이, accessories: [빈책]}
  - {weapon: 성수, result: 정화자, accessories: [매혹구]}
  - {weapon: 시곗바늘, result: 무한회랑, accessories: [은반지, 금반지], accessories_need_max: true}
  - {weapon: 뼈창, result: 뼈폭풍}
known_weapons: [뼈, 팔찌, 체리폭탄]
evolved_results: [피눈물, 영혼포식자]
weapon_max_level: {시곗바늘: 7, 팔찌: 6}
consumables: [치킨]
generic_priority: {붉은심장: 45, 매혹구: 25, 시금치: 60, 날개: 12.5, 빈책: 40}
)";

inline RecipeDb test_db() { return parse_db(TEST_DB_YAML, "test_db.yaml"); }

// Items read from the screen: (name or "" for unrecognised, level), shelf 0, columns in order.
inline std::vector<items::InventoryItem> held(const std::vector<std::pair<std::string, int>>& items) {
    std::vector<items::InventoryItem> out;
    int col = 0;
    for (const auto& [name, level] : items) {
        items::InventoryItem item;
        if (!name.empty()) item.name = name;
        item.level = level;
        item.shelf = 0;
        item.col = col++;
        out.push_back(item);
    }
    return out;
}

}  // namespace brakken::decision::test
