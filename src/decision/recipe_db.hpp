#pragma once
// The recipe database: which weapons evolve with which passive items, and what the decision
// needs besides (weapon lists, maximum levels, consumables, slots, priorities).

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace brakken::decision {

inline constexpr const char* DB_PATH = "recipe_db.yaml";  // beside the program (data folder)
inline constexpr int DEFAULT_WEAPON_MAX = 8;

struct Recipe {
    std::string weapon;
    std::string result;
    std::vector<std::string> accessories;
    bool accessories_need_max = false;
};

struct Slots {
    int weapons = 6;
    int passives = 6;
};

struct RecipeDb {
    std::vector<Recipe> recipes;
    std::vector<std::string> known_weapons;
    std::vector<std::string> evolved_results;
    std::map<std::string, int> weapon_max_level;
    std::vector<std::string> consumables;
    Slots slots;
    std::map<std::string, double> generic_priority;
};

// A database file that cannot be used. The message is one line naming the file and, where the
// YAML reader knows it, the line.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the database as plain data. Every key is checked here, so a broken file stops the
// agent before it is made rather than in the middle of a level-up pop-up.
RecipeDb load_db(const std::filesystem::path& path);
// The data folder's recipe_db.yaml.
RecipeDb load_db();
// The same rules on text already in memory; `source` names it in errors.
RecipeDb parse_db(const std::string& yaml_text, const std::string& source);

}  // namespace brakken::decision
