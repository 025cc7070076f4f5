#include "decision/recipe_db.hpp"

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "core/paths.hpp"

namespace brakken::decision {

namespace {

// The reader's marks count from 0; people count lines from 1. A node made without a mark
// (a default) has line -1.
[[noreturn]] void fail(const std::string& source, const YAML::Mark& mark, const std::string& problem) {
    if (mark.line >= 0) throw DbError(fmt::format("{}: line {}: {}", source, mark.line + 1, problem));
    throw DbError(fmt::format("{}: {}", source, problem));
}

std::string shown(const YAML::Node& node) {
    if (node.IsScalar()) return fmt::format("\"{}\"", node.Scalar());
    if (node.IsSequence()) return "a list";
    if (node.IsMap()) return "a mapping";
    return "nothing";
}

class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    [[noreturn]] void fail_at(const YAML::Node& node, const std::string& problem) const {
        fail(source_, node.Mark(), problem);
    }

    std::string name(const YAML::Node& node, const std::string& where) const {
        if (!node.IsScalar() || node.Scalar().empty())
            fail_at(node, fmt::format("{}: expected an item name, got {}", where, shown(node)));
        return node.Scalar();
    }

    std::vector<std::string> names(const YAML::Node& node, const std::string& where) const {
        std::vector<std::string> out;
        if (node.IsNull()) return out;
        if (!node.IsSequence()) fail_at(node, fmt::format("{}: expected a list of item names, got {}", where, shown(node)));
        for (const auto& item : node) out.push_back(name(item, where));
        return out;
    }

    int integer(const YAML::Node& node, const std::string& where) const {
        int value = 0;
        if (!node.IsScalar() || !YAML::convert<int>::decode(node, value))
            fail_at(node, fmt::format("{}: expected a whole number, got {}", where, shown(node)));
        return value;
    }

    // A finite number: .nan and .inf are numbers to the reader but rank nothing.
    double number(const YAML::Node& node, const std::string& where) const {
        double value = 0;
        if (!node.IsScalar() || !YAML::convert<double>::decode(node, value) || !std::isfinite(value))
            fail_at(node, fmt::format("{}: expected a number, got {}", where, shown(node)));
        return value;
    }

    // The reader keeps every pair of a mapping, and a lookup finds the first while a walk ends
    // on the last: a key given twice is refused rather than read one way here and the other
    // way there.
    void unique_keys(const YAML::Node& node, const std::string& where) const {
        if (node.IsSequence()) {
            for (std::size_t i = 0; i < node.size(); ++i) unique_keys(node[i], fmt::format("{} item {}", where, i + 1));
            return;
        }
        if (!node.IsMap()) return;
        std::set<std::string> seen;
        for (const auto& kv : node) {
            const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
            if (kv.first.IsScalar() && !seen.insert(key).second)
                fail_at(kv.first, fmt::format("duplicate key \"{}\" in {}", key, where));
            unique_keys(kv.second, where == "the top level" ? key : where + " " + key);
        }
    }

    // Absent or empty counts as false, as does the number 0; yes/no/true/false and their kin
    // are read as the reader spells them.
    bool truth(const YAML::Node& node, const std::string& where) const {
        if (node.IsNull()) return false;
        bool value = false;
        if (node.IsScalar() && YAML::convert<bool>::decode(node, value)) return value;
        double number_value = 0;
        if (node.IsScalar() && YAML::convert<double>::decode(node, number_value)) return number_value != 0;
        fail_at(node, fmt::format("{}: expected true or false, got {}", where, shown(node)));
    }

    // A mapping or nothing (absent and empty are the same).
    bool mapping(const YAML::Node& node, const std::string& where) const {
        if (!node || node.IsNull()) return false;
        if (!node.IsMap()) fail_at(node, fmt::format("{}: expected a mapping, got {}", where, shown(node)));
        return true;
    }

    Recipe recipe(const YAML::Node& node, std::size_t index) const {
        const std::string where = fmt::format("recipe {}", index + 1);
        if (!node.IsMap()) fail_at(node, fmt::format("{}: expected a mapping, got {}", where, shown(node)));
        Recipe r;
        for (const char* key : {"weapon", "result"})
            if (!node[key] || node[key].IsNull()) fail_at(node, fmt::format("{}: missing key \"{}\"", where, key));
        r.weapon = name(node["weapon"], where + " weapon");
        r.result = name(node["result"], where + " result");
        if (node["accessories"]) r.accessories = names(node["accessories"], where + " accessories");
        if (node["accessories_need_max"])
            r.accessories_need_max = truth(node["accessories_need_max"], where + " accessories_need_max");
        return r;
    }

    RecipeDb db(const YAML::Node& root) const {
        if (!root.IsMap()) fail_at(root, fmt::format("the top level must be a mapping, got {}", shown(root)));
        unique_keys(root, "the top level");
        RecipeDb db;
        const YAML::Node recipes = root["recipes"];
        if (!recipes || recipes.IsNull()) fail_at(root, "missing key \"recipes\"");
        if (!recipes.IsSequence()) fail_at(recipes, fmt::format("recipes: expected a list, got {}", shown(recipes)));
        for (std::size_t i = 0; i < recipes.size(); ++i) db.recipes.push_back(recipe(recipes[i], i));

        if (root["known_weapons"]) db.known_weapons = names(root["known_weapons"], "known_weapons");
        if (root["evolved_results"]) db.evolved_results = names(root["evolved_results"], "evolved_results");
        if (root["consumables"]) db.consumables = names(root["consumables"], "consumables");
        if (mapping(root["weapon_max_level"], "weapon_max_level"))
            for (const auto& kv : root["weapon_max_level"]) {
                const std::string weapon = name(kv.first, "weapon_max_level");
                db.weapon_max_level[weapon] = integer(kv.second, "weapon_max_level " + weapon);
            }
        if (mapping(root["slots"], "slots")) {
            const YAML::Node slots = root["slots"];
            if (slots["weapons"]) db.slots.weapons = integer(slots["weapons"], "slots weapons");
            if (slots["passives"]) db.slots.passives = integer(slots["passives"], "slots passives");
        }
        if (mapping(root["generic_priority"], "generic_priority"))
            for (const auto& kv : root["generic_priority"]) {
                const std::string item = name(kv.first, "generic_priority");
                db.generic_priority[item] = number(kv.second, "generic_priority " + item);
            }
        return db;
    }

private:
    std::string source_;
};

}  // namespace

RecipeDb parse_db(const std::string& yaml_text, const std::string& source) {
    YAML::Node root;
    try {
        root = YAML::Load(yaml_text);
    } catch (const YAML::Exception& e) {
        fail(source, e.mark, fmt::format("not valid YAML: {}", e.msg));
    }
    try {
        return Reader(source).db(root);
    } catch (const YAML::Exception& e) {
        // Anything the checks above did not foresee still leaves as one line about this file.
        fail(source, e.mark, e.msg);
    }
}

RecipeDb load_db(const std::filesystem::path& path) {
    const std::string source = core::path_utf8(path);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw DbError(fmt::format("{}: is a folder, not a recipe database", source));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DbError(fmt::format("{}: cannot open the recipe database", source));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw DbError(fmt::format("{}: cannot read the recipe database", source));
    return parse_db(text, source);
}

RecipeDb load_db() { return load_db(core::data_path(DB_PATH)); }

}  // namespace brakken::decision
