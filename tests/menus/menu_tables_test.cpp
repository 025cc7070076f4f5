// The menus' coordinate tables and the name lookups.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "menus/menu_tables.hpp"

using namespace brakken::menus;

TEST(MenuTables, EveryCharacterAndStageHasItsClickPointAndLabel) {
    struct Case {
        const char* name;
        const char* label;
        Point point;
    };
    // The points form a grid of four columns (x 548, 710, 870, 1032) and four rows (y 255, 410,
    // 565, 690), filled row by row. Index 5, 포르타, is therefore column 5 % 4 = 1 and row 5 / 4 = 1,
    // which gives {710, 410}.
    const Case characters[] = {
        {"안토니오", "Antonio", {548, 255}},   {"이멜다", "Imelda", {710, 255}},
        {"파스칼리나", "Pasqualina", {870, 255}}, {"젠나로", "Gennaro", {1032, 255}},
        {"아르카", "Arca", {548, 410}},        {"포르타", "Porta", {710, 410}},
        {"라마", "Lama", {870, 410}},          {"포", "Poe", {1032, 410}},
        {"클레리씨", "Clerici", {548, 565}},   {"돔마리오", "Dommario", {710, 565}},
        {"크로치", "Krochi", {870, 565}},      {"크리스틴", "Christine", {1032, 565}},
        {"푸날라", "Punala", {548, 690}},      {"지오반나", "Giovanna", {710, 690}},
        {"포페아", "Poppea", {870, 690}},      {"콘체타", "Concetta", {1032, 690}},
    };
    // An assertion and not an expectation: the loop runs to the table's size and indexes the local
    // list, so unequal sizes have to end the test first.
    ASSERT_EQ(std::size(characters), CHARACTERS.size());
    for (std::size_t i = 0; i < CHARACTERS.size(); ++i) {
        EXPECT_EQ(CHARACTERS[i].name, characters[i].name) << i;  // the launcher's board order
        EXPECT_EQ(char_pos(characters[i].name), characters[i].point) << characters[i].name;
        EXPECT_EQ(char_label(characters[i].name), characters[i].label);
    }
    const Case stages[] = {{"화려한 도서관", "Grand Library", {800, 388}},
                           {"유제품 공장", "Dairy Factory", {800, 532}},
                           {"갈로의 탑", "Gallo Tower", {800, 670}}};
    for (std::size_t i = 0; i < MAPS.size(); ++i) {
        EXPECT_EQ(MAPS[i].name, stages[i].name);
        EXPECT_EQ(map_pos(stages[i].name), stages[i].point);
        EXPECT_EQ(map_label(stages[i].name), stages[i].label);
    }
}

TEST(MenuTables, UnknownNamesAreInvalidArgumentsAndLabelsFallBackToTheName) {
    // Turns a lookup's outcome into text, so one comparison covers both the exception and its
    // message. A lookup that returns gives "no error"; an exception of another type passes through
    // and fails the test.
    const auto message = [](auto&& lookup, const char* name) -> std::string {
        try {
            lookup(name);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message(char_pos, "리히터"), "모르는 캐릭터: 리히터");
    EXPECT_EQ(message(char_pos, "Antonio"), "모르는 캐릭터: Antonio");  // labels are not names
    EXPECT_EQ(message(map_pos, "성"), "모르는 맵: 성");
    EXPECT_EQ(message(map_pos, ""), "모르는 맵: ");
    EXPECT_EQ(char_label("리히터"), "리히터");
    // "Gallo Tower" is a label and not a name, so this is the fallback handing its argument back
    // and not a hit in the table.
    EXPECT_EQ(map_label("Gallo Tower"), "Gallo Tower");
}
