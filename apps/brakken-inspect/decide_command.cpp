// brakken-inspect decide CASE.json [--explain] [--db FILE]: the level-up decision on a case.

#include <fstream>
#include <iostream>
#include <cstdint>
#include <iterator>
#include <limits>

#include <fmt/format.h>

#include "core/paths.hpp"
#include "decision/decide.hpp"
#include "inspect.hpp"
#include "items_json.hpp"

namespace brakken::inspect {

namespace {

constexpr const char* USAGE = "usage: brakken-inspect [--data DIR] decide CASE.json [--explain] [--db FILE]";

struct DecideCase {
    std::vector<items::OptionRecord> options;
    std::vector<items::InventoryItem> inventory;
    std::optional<decision::Resources> resources;
    std::optional<bool> slots_tight;
    std::optional<decision::KnownItems> known;
    std::optional<std::vector<bool>> evo_flags;
};

class CaseReader {
public:
    explicit CaseReader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void fail(const std::string& what) const { throw InputError(file_ + ": " + what); }

    std::optional<std::string> name_or_null(const nlohmann::json& v, const std::string& where) const {
        if (v.is_null()) return std::nullopt;
        if (!v.is_string() || v.get<std::string>().empty()) fail(where + " must be an item name or null");
        return v.get<std::string>();
    }

    // A whole number the record can hold: 9999999999 is refused, not cut to 32 bits.
    int integer(const nlohmann::json& v, const std::string& where, int lowest = std::numeric_limits<int>::min()) const {
        if (!v.is_number_integer()) fail(where + " must be a whole number");
        const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                                 : v.get<std::int64_t>() >= lowest &&
                                                       v.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits)
            fail(fmt::format("{} is {}, out of range ({} to {})", where, v.dump(), lowest, std::numeric_limits<int>::max()));
        return v.get<int>();
    }

    items::InventoryItem item(const nlohmann::json& v, std::size_t i) const {
        const std::string where = "inventory[" + std::to_string(i) + "]";
        if (!v.is_object()) fail(where + " must be an object");
        items::InventoryItem item;
        item.level = 0;  // a record without "level" counts as level 0
        if (v.contains("name")) item.name = name_or_null(v["name"], where + ".name");
        if (v.contains("level")) item.level = integer(v["level"], where + ".level", 0);
        if (v.contains("shelf")) item.shelf = integer(v["shelf"], where + ".shelf");
        if (v.contains("col")) item.col = integer(v["col"], where + ".col");
        if (v.contains("score") && !v["score"].is_null()) {
            if (!v["score"].is_number()) fail(where + ".score must be a number or null");
            item.score = v["score"].get<double>();
        }
        if (v.contains("icon_box") && !v["icon_box"].is_null()) {
            const auto& box = v["icon_box"];
            if (!box.is_array() || box.size() != 4) fail(where + ".icon_box must be four whole numbers or null");
            std::array<int, 4> b{};
            for (std::size_t k = 0; k < 4; ++k) b[k] = integer(box[k], where + ".icon_box");
            item.icon_box = b;
        }
        return item;
    }

    DecideCase read(const nlohmann::json& root) const {
        if (!root.is_object()) fail("the case must be a JSON object");
        DecideCase c;
        if (!root.contains("options") || !root["options"].is_array() || root["options"].empty())
            fail("\"options\" must be a non-empty list of item names or nulls");
        for (const auto& o : root["options"]) c.options.push_back({name_or_null(o, "each option"), -1.0, std::nullopt});
        if (!root.contains("inventory") || !root["inventory"].is_array())
            fail("\"inventory\" must be a list of inventory item records");
        for (std::size_t i = 0; i < root["inventory"].size(); ++i) c.inventory.push_back(item(root["inventory"][i], i));
        if (root.contains("resources") && !root["resources"].is_null()) {
            if (!root["resources"].is_object()) fail("\"resources\" must be an object such as {\"skip\": 1, \"banish\": 0}, or null");
            decision::Resources r;
            for (const auto& [button, uses] : root["resources"].items()) r[button] = integer(uses, "resources." + button);
            c.resources = r;
        }
        if (root.contains("slots_tight") && !root["slots_tight"].is_null()) {
            if (!root["slots_tight"].is_boolean()) fail("\"slots_tight\" must be true, false or null");
            c.slots_tight = root["slots_tight"].get<bool>();
        }
        if (root.contains("known") && !root["known"].is_null()) {
            if (!root["known"].is_array()) fail("\"known\" must be a list of item names or null");
            decision::KnownItems known;
            for (const auto& n : root["known"]) {
                if (!n.is_string()) fail("\"known\" must be a list of item names or null");
                known.insert(n.get<std::string>());
            }
            c.known = known;
        }
        if (root.contains("evo_flags") && !root["evo_flags"].is_null()) {
            if (!root["evo_flags"].is_array()) fail("\"evo_flags\" must be a list of true/false or null");
            std::vector<bool> flags;
            for (const auto& f : root["evo_flags"]) {
                if (!f.is_boolean()) fail("\"evo_flags\" must be a list of true/false or null");
                flags.push_back(f.get<bool>());
            }
            c.evo_flags = flags;
        }
        return c;
    }

private:
    std::string file_;
};

DecideCase read_case(const std::string& name) {
    const CaseReader reader(name);
    const std::filesystem::path file = core::utf8_path(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) reader.fail("no such case file");
    std::ifstream in(file, std::ios::binary);
    if (!in) reader.fail("cannot read the case file");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large for a double
        reader.fail(std::string("not valid JSON: ") + e.what());
    }
    return reader.read(root);
}

int run_decide(const std::vector<std::string>& args) {
    std::optional<std::string> case_file, db_file;
    bool explain = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--explain") {
            explain = true;
        } else if (args[i] == "--db") {
            if (i + 1 >= args.size()) throw InputError("--db needs a file; " + std::string(USAGE));
            db_file = args[++i];
        } else if (!case_file && !args[i].starts_with("--")) {
            case_file = args[i];
        } else {
            throw InputError("unexpected argument \"" + args[i] + "\"; " + USAGE);
        }
    }
    if (!case_file) throw InputError(USAGE);
    const DecideCase c = read_case(*case_file);
    decision::RecipeDb db;
    try {
        db = db_file ? decision::load_db(core::utf8_path(*db_file)) : decision::load_db();
    } catch (const decision::DbError& e) {
        throw InputError(e.what());
    }
    const decision::Decision d = decision::decide(c.options, c.inventory, db, c.resources, c.slots_tight, c.known, c.evo_flags);
    if (explain)
        std::cout << decision::explain(d) << '\n';
    else
        std::cout << decision_json(d).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    return 0;
}

const bool registered = register_command({"decide", "decide CASE.json [--explain] [--db FILE]", run_decide});

}  // namespace

}  // namespace brakken::inspect
