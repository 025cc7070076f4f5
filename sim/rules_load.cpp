// Reads the rule files and checks them: every key's type, every name against the catalogue and
// the other files, every level table against the item's maximum level, and that every record
// names a public source or says it is an estimate. A bad file gives one line naming the file,
// the line in it and the first thing wrong.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <set>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "core/paths.hpp"
#include "decision/recipe_db.hpp"
#include "sim/items.hpp"
#include "sim/names.hpp"
#include "sim/rules.hpp"

namespace brakken::sim {

namespace {

// The first thing wrong with a file; caught per file so that every bad file is named.
struct FileProblem {
    std::string line;
};

class Reader {
public:
    Reader(std::string file, const std::set<std::string>* sources) : file_(std::move(file)), sources_(sources) {}

    const std::string& file() const { return file_; }

    [[noreturn]] void fail(const YAML::Node& node, const std::string& problem) const {
        const YAML::Mark mark = node.Mark();
        if (mark.line >= 0) throw FileProblem{fmt::format("{}: line {}: {}", file_, mark.line + 1, problem)};
        throw FileProblem{fmt::format("{}: {}", file_, problem)};
    }
    [[noreturn]] void fail(const std::string& problem) const { throw FileProblem{fmt::format("{}: {}", file_, problem)}; }

    YAML::Node need(const YAML::Node& map, const char* key, const std::string& where) const {
        if (!map.IsMap()) fail(map, fmt::format("{}: expected a mapping", where));
        const YAML::Node n = map[key];
        if (!n) fail(map, fmt::format("{}: `{}` is missing", where, key));
        return n;
    }

    double number(const YAML::Node& n, const std::string& where) const {
        double v = 0;
        if (!n.IsScalar() || !YAML::convert<double>::decode(n, v) || !std::isfinite(v))
            fail(n, fmt::format("{}: expected a number", where));
        return v;
    }
    double number(const YAML::Node& map, const char* key, const std::string& where) const {
        return number(need(map, key, where), fmt::format("{}.{}", where, key));
    }
    double number_or(const YAML::Node& map, const char* key, double fallback, const std::string& where) const {
        const YAML::Node n = map[key];
        return n ? number(n, fmt::format("{}.{}", where, key)) : fallback;
    }
    double positive(const YAML::Node& map, const char* key, const std::string& where) const {
        const double v = number(map, key, where);
        if (!(v > 0)) fail(map[key], fmt::format("{}.{}: must be above 0", where, key));
        return v;
    }
    int whole(const YAML::Node& n, const std::string& where) const {
        int v = 0;
        if (!n.IsScalar() || !YAML::convert<int>::decode(n, v)) fail(n, fmt::format("{}: expected a whole number", where));
        return v;
    }
    std::string text(const YAML::Node& n, const std::string& where) const {
        if (!n.IsScalar() || n.Scalar().empty()) fail(n, fmt::format("{}: expected a name", where));
        return n.Scalar();
    }
    std::string text(const YAML::Node& map, const char* key, const std::string& where) const {
        return text(need(map, key, where), fmt::format("{}.{}", where, key));
    }
    bool flag(const YAML::Node& map, const char* key, const std::string& where) const {
        const YAML::Node n = map[key];
        if (!n) return false;
        bool v = false;
        if (!n.IsScalar() || !YAML::convert<bool>::decode(n, v)) fail(n, fmt::format("{}.{}: expected true or false", where, key));
        return v;
    }
    cv::Point2d point(const YAML::Node& n, const std::string& where) const {
        if (!n.IsSequence() || n.size() != 2) fail(n, fmt::format("{}: expected [x, y]", where));
        return {number(n[0], where), number(n[1], where)};
    }
    const YAML::Node& list(const YAML::Node& n, const std::string& where) const {
        if (!n.IsSequence()) fail(n, fmt::format("{}: expected a list", where));
        return n;
    }

    // Every record says where its numbers come from: a known source key, or an estimate with
    // its reasoning (a record may have both). `inherited` is the file's own note, if any.
    void sourced(const YAML::Node& record, const std::string& where, bool inherited = false,
                 const char* source_key = "source", const char* estimate_key = "estimate") const {
        const YAML::Node source = record[source_key];
        const YAML::Node estimate = record[estimate_key];
        if (source) {
            const std::string key = text(source, fmt::format("{}.{}", where, source_key));
            if (!sources_->count(key)) fail(source, fmt::format("{}: unknown source `{}` (not in sources.yaml)", where, key));
        }
        if (estimate) text(estimate, fmt::format("{}.{}", where, estimate_key));
        if (!source && !estimate && !inherited)
            fail(record, fmt::format("{}: names no `{}` and gives no `{}` with its reasoning", where, source_key, estimate_key));
    }

private:
    std::string file_;
    const std::set<std::string>* sources_;
};

YAML::Node load_yaml(const std::filesystem::path& path, const std::string& shown) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileProblem{fmt::format("{}: cannot be read", shown)};
    try {
        return YAML::Load(in);
    } catch (const YAML::Exception& e) {
        throw FileProblem{fmt::format("{}: line {}: {}", shown, e.mark.line + 1, e.msg)};
    }
}

Stat stat_of(const Reader& r, const YAML::Node& n, const std::string& where) {
    const auto s = stat_named(r.text(n, where));
    if (!s) r.fail(n, fmt::format("{}: unknown stat `{}`", where, n.Scalar()));
    return *s;
}

void read_game(const Reader& r, const YAML::Node& doc, Rules& out) {
    const YAML::Node curve = r.need(doc, "level_curve", "game");
    r.sourced(curve, "level_curve");
    out.level_curve.first = r.positive(curve, "first", "level_curve");
    int last = 1;
    for (const YAML::Node& s : r.list(r.need(curve, "steps", "level_curve"), "level_curve.steps")) {
        const int up_to = r.whole(r.need(s, "up_to_level", "level_curve.steps"), "level_curve.steps.up_to_level");
        if (up_to <= last) r.fail(s, "level_curve.steps: levels must rise");
        last = up_to;
        out.level_curve.steps.push_back({up_to, r.number(s, "add", "level_curve.steps")});
    }
    for (const YAML::Node& e : r.list(r.need(curve, "extra", "level_curve"), "level_curve.extra"))
        out.level_curve.extra[r.whole(r.need(e, "level", "level_curve.extra"), "level_curve.extra.level")] = r.number(e, "xp", "level_curve.extra");
    for (const YAML::Node& l : r.list(r.need(curve, "double_growth_at", "level_curve"), "level_curve.double_growth_at"))
        out.level_curve.double_growth_at.push_back(r.whole(l, "level_curve.double_growth_at"));

    const YAML::Node lv = r.need(doc, "level_up", "game");
    r.sourced(lv, "level_up");
    out.levelup_options = r.whole(r.need(lv, "options", "level_up"), "level_up.options");
    out.fourth_option_chance = r.number(lv, "fourth_option_chance", "level_up");
    out.invulnerable_after_pick = r.number(lv, "invulnerable_after_pick", "level_up");

    const YAML::Node contact = r.need(doc, "contact", "game");
    r.sourced(contact, "contact");
    out.armor_per_point = r.number(contact, "armor_per_point", "contact");
    out.minimum_hit = r.number(contact, "minimum", "contact");
    const YAML::Node interval = r.need(doc, "contact_interval", "game");
    r.sourced(interval, "contact_interval");
    out.contact_interval = r.positive(interval, "seconds", "contact_interval");

    const YAML::Node chests = r.need(doc, "chests", "game");
    r.sourced(chests, "chests");
    for (const YAML::Node& c : r.list(r.need(chests, "items", "chests"), "chests.items")) {
        out.chest_counts.push_back({r.whole(r.need(c, "count", "chests.items"), "chests.items.count"), r.number(c, "chance", "chests.items"),
                                    r.number_or(c, "per_luck", 0.0, "chests.items")});
    }
    const YAML::Node coins = r.need(chests, "coins", "chests");
    out.chest_coins_min = r.whole(r.need(coins, "min", "chests.coins"), "chests.coins.min");
    out.chest_coins_max = r.whole(r.need(coins, "max", "chests.coins"), "chests.coins.max");
    if (out.chest_coins_max < out.chest_coins_min) r.fail(coins, "chests.coins: max below min");

    const YAML::Node evo = r.need(doc, "evolution", "game");
    r.sourced(evo, "evolution");
    out.evolution_from_minute = r.whole(r.need(evo, "from_minute", "evolution"), "evolution.from_minute");
    out.evolution_boss_chest_only = r.flag(evo, "boss_chest_only", "evolution");
    for (const YAML::Node& s : r.list(r.need(evo, "exceptions", "evolution"), "evolution.exceptions"))
        out.evolution_exceptions.push_back(r.text(s, "evolution.exceptions"));

    for (const YAML::Node& u : r.list(r.need(doc, "unions", "game"), "unions")) {
        r.sourced(u, "unions");
        out.recipes.push_back({r.text(u, "weapon", "unions"), {r.text(u, "with", "unions")}, true, r.text(u, "result", "unions"), true});
    }

    const YAML::Node food = r.need(doc, "food", "game");
    r.sourced(food, "food");
    out.chicken_heal = r.positive(food, "chicken_heal", "food");
    const YAML::Node revives = r.need(doc, "revives", "game");
    r.sourced(revives, "revives");
    out.default_revives = r.whole(r.need(revives, "default", "revives"), "revives.default");
    out.revive_heal = r.positive(revives, "heal", "revives");
    out.revive_invulnerable = r.number(revives, "invulnerable", "revives");

    const YAML::Node reaper = r.need(doc, "reaper", "game");
    r.sourced(reaper, "reaper");
    out.reaper_every = r.positive(reaper, "every_seconds", "reaper");
    out.reaper_hp = r.positive(reaper, "hp", "reaper");
    out.reaper_power = r.positive(reaper, "power", "reaper");
    out.reaper_speed = r.positive(reaper, "speed", "reaper");

    const YAML::Node cap = r.need(doc, "enemy_cap", "game");
    r.sourced(cap, "enemy_cap");
    out.enemy_cap = r.whole(r.need(cap, "alive", "enemy_cap"), "enemy_cap.alive");
    const YAML::Node spawn = r.need(doc, "spawn", "game");
    r.sourced(spawn, "spawn");
    out.spawn_margin = r.number(spawn, "margin", "spawn");

    const YAML::Node numbers = r.need(doc, "damage_numbers", "game");
    r.sourced(numbers, "damage_numbers");
    out.damage_spread = r.number(numbers, "spread", "damage_numbers");
    out.damage_life = r.positive(numbers, "life", "damage_numbers");

    const YAML::Node gems_rule = r.need(doc, "gems", "game");
    r.sourced(gems_rule, "gems");
    const YAML::Node gems = r.need(gems_rule, "colours", "gems");
    for (const YAML::Node& g : r.list(gems, "gems.colours")) {
        const std::string kind = r.text(g, "kind", "gems");
        const GemKind k = kind == "blue" ? GemKind::Blue : kind == "cyan" ? GemKind::Cyan : kind == "red" ? GemKind::Red
                                                                                             : (r.fail(g, "gems: kind must be blue, cyan or red"), GemKind::Blue);
        out.gems.push_back({k, r.number(g, "below", "gems")});
    }
    if (out.gems.empty()) r.fail(gems, "gems: the list is empty");

    const YAML::Node base = r.need(doc, "character_base", "game");
    r.sourced(base, "character_base");
    out.base_max_hp = r.positive(base, "max_hp", "character_base");
    out.base_move_speed = r.positive(base, "move_speed", "character_base");
    out.base_magnet = r.positive(base, "magnet", "character_base");
    out.pickup_radius = r.positive(base, "pickup", "character_base");
    out.character_radius = r.positive(base, "radius", "character_base");

    const YAML::Node light = r.need(doc, "light_sources", "game");
    r.sourced(light, "light_sources");
    out.light_per_chunk = r.number(light, "per_chunk", "light_sources");
    out.light_hp = r.positive(light, "hp", "light_sources");
    out.light_coin = r.number(light, "coin", "light_sources");
    out.light_big_coin = r.number(light, "big_coin", "light_sources");
    double total = 0;
    for (const YAML::Node& d : r.list(r.need(light, "drops", "light_sources"), "light_sources.drops")) {
        const std::string item = r.text(d, "item", "light_sources.drops");
        if (item != "coin" && item != "big_coin" && item != "chicken" && item != "gem")
            r.fail(d, "light_sources.drops: item must be coin, big_coin, chicken or gem");
        out.light_drops.push_back({item, r.number(d, "chance", "light_sources.drops")});
        total += out.light_drops.back().chance;
    }
    if (total > 1.0 + 1e-9) r.fail(light, "light_sources.drops: the chances add up to more than 1");
}

WeaponStats read_weapon_stats(const Reader& r, const YAML::Node& n, const std::string& where) {
    if (!n.IsMap()) r.fail(n, fmt::format("{}: expected a mapping", where));
    WeaponStats s;
    static const std::set<std::string> known{"damage", "cooldown", "amount", "pierce", "area", "speed", "duration",
                                             "reach", "width", "hit_delay", "chance"};
    for (const auto& kv : n) {
        const std::string key = kv.first.Scalar();
        if (!known.count(key)) r.fail(kv.first, fmt::format("{}: unknown key `{}`", where, key));
    }
    s.damage = r.number_or(n, "damage", 0, where);
    s.cooldown = r.number_or(n, "cooldown", 0, where);
    s.amount = r.number_or(n, "amount", 0, where);
    s.pierce = r.number_or(n, "pierce", 0, where);
    s.area = r.number_or(n, "area", 0, where);
    s.speed = r.number_or(n, "speed", 0, where);
    s.duration = r.number_or(n, "duration", 0, where);
    s.reach = r.number_or(n, "reach", 0, where);
    s.width = r.number_or(n, "width", 0, where);
    s.hit_delay = r.number_or(n, "hit_delay", 0, where);
    s.chance = r.number_or(n, "chance", 0, where);
    return s;
}

Pattern pattern_of(const Reader& r, const YAML::Node& n, const std::string& where) {
    static const std::map<std::string, Pattern> names{{"lash", Pattern::Lash},     {"column", Pattern::Column}, {"nearest", Pattern::Nearest},
                                                      {"random", Pattern::Random}, {"line", Pattern::Line},     {"arc", Pattern::Arc},
                                                      {"aura", Pattern::Aura},     {"orbit", Pattern::Orbit},   {"clear", Pattern::Clear}};
    const auto it = names.find(r.text(n, where));
    if (it == names.end()) r.fail(n, fmt::format("{}: unknown pattern `{}`", where, n.Scalar()));
    return it->second;
}

WeaponRule read_weapon(const Reader& r, const std::string& name, const YAML::Node& w, bool evolved) {
    const ItemInfo* info = find_item(name);
    if (!info) r.fail(w, fmt::format("{}: not an item of the catalogue", name));
    if (evolved != (info->cls == ItemClass::Evolved)) r.fail(w, fmt::format("{}: listed as {} but the catalogue says otherwise", name, evolved ? "evolved" : "a base weapon"));
    r.sourced(w, name);
    WeaponRule rule;
    rule.name = name;
    rule.english = r.text(w, "english", name);
    rule.pattern = pattern_of(r, r.need(w, "pattern", name), name + ".pattern");
    rule.base = read_weapon_stats(r, r.need(w, "base", name), name + ".base");
    rule.base.area += 1.0;
    rule.base.speed += 1.0;
    if (rule.pattern != Pattern::Clear && !(rule.base.damage > 0)) r.fail(w, fmt::format("{}.base: damage must be above 0", name));
    if (!(rule.base.cooldown > 0)) r.fail(w, fmt::format("{}.base: cooldown must be above 0", name));
    if (evolved) {
        rule.evolved_from = r.text(w, "from", name);
        return rule;
    }
    const YAML::Node levels = r.list(r.need(w, "levels", name), name + ".levels");
    for (const YAML::Node& l : levels) rule.levels.push_back(read_weapon_stats(r, l, name + ".levels"));
    if (static_cast<int>(rule.levels.size()) != info->max_level - 1)
        r.fail(levels, fmt::format("{}.levels: {} rows, but the weapon has {} levels (expected {} rows)", name, rule.levels.size(), info->max_level,
                                   info->max_level - 1));
    if (!(rule.at_level(info->max_level).cooldown > 0)) r.fail(levels, fmt::format("{}.levels: the cooldown falls to 0 or below", name));
    return rule;
}

void read_weapons(const Reader& r, const YAML::Node& doc, Rules& out) {
    const YAML::Node weapons = r.need(doc, "weapons", "weapons.yaml");
    for (const auto& kv : weapons) out.weapons[kv.first.Scalar()] = read_weapon(r, kv.first.Scalar(), kv.second, false);
    for (const auto& kv : r.need(doc, "evolved", "weapons.yaml")) out.weapons[kv.first.Scalar()] = read_weapon(r, kv.first.Scalar(), kv.second, true);
    for (const auto& kv : out.weapons) {
        const WeaponRule& w = kv.second;
        if (!w.evolved_from.empty() && (!out.weapons.count(w.evolved_from) || !out.weapons.at(w.evolved_from).evolved_from.empty()))
            r.fail(fmt::format("{}: evolves from `{}`, which is no base weapon here", w.name, w.evolved_from));
    }
    for (const ItemInfo& info : item_catalogue()) {
        if (is_weapon_class(info.cls) && !out.weapons.count(std::string(info.name)))
            r.fail(fmt::format("{}: a weapon of the catalogue with no rules", info.name));
    }
}

void read_passives(const Reader& r, const YAML::Node& doc, Rules& out) {
    for (const auto& kv : r.need(doc, "passives", "passives.yaml")) {
        const std::string name = kv.first.Scalar();
        const ItemInfo* info = find_item(name);
        if (!info || info->cls != ItemClass::Passive) r.fail(kv.first, fmt::format("{}: not a passive item of the catalogue", name));
        r.sourced(kv.second, name);
        out.passives[name] = {name, r.text(kv.second, "english", name), stat_of(r, r.need(kv.second, "stat", name), name + ".stat"),
                              r.number(kv.second, "per_level", name)};
    }
    for (const ItemInfo& info : item_catalogue()) {
        if (info.cls == ItemClass::Passive && !out.passives.count(std::string(info.name)))
            r.fail(fmt::format("{}: a passive item of the catalogue with no rules", info.name));
    }
}

void read_characters(const Reader& r, const YAML::Node& doc, Rules& out, double base_hp) {
    const YAML::Node list = r.list(r.need(doc, "characters", "characters.yaml"), "characters");
    if (list.size() != CHARACTER_NAMES.size())
        r.fail(list, fmt::format("characters: {} listed, the launcher has {}", list.size(), CHARACTER_NAMES.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const YAML::Node c = list[i];
        CharacterRule ch;
        ch.name = r.text(c, "name", "characters");
        if (ch.name != CHARACTER_NAMES[i])
            r.fail(c, fmt::format("characters: entry {} is `{}`, the launcher's is `{}`", i + 1, ch.name, CHARACTER_NAMES[i]));
        r.sourced(c, ch.name);
        ch.english = r.text(c, "english", ch.name);
        ch.weapon = r.text(c, "weapon", ch.name);
        if (!out.weapons.count(ch.weapon) || !out.weapons.at(ch.weapon).evolved_from.empty())
            r.fail(c["weapon"], fmt::format("{}: starting weapon `{}` is no base weapon of weapons.yaml", ch.name, ch.weapon));
        ch.max_hp = r.number_or(c, "max_hp", base_hp, ch.name);
        if (!(ch.max_hp > 0)) r.fail(c, fmt::format("{}: max_hp must be above 0", ch.name));
        if (const YAML::Node bonus = c["bonus"]) {
            if (!bonus.IsMap()) r.fail(bonus, fmt::format("{}.bonus: expected a mapping", ch.name));
            for (const auto& kv : bonus) at(ch.bonus, stat_of(r, kv.first, ch.name + ".bonus")) = r.number(kv.second, ch.name + ".bonus");
        }
        if (const YAML::Node every = c["every_levels"]) {
            for (const YAML::Node& e : r.list(every, ch.name + ".every_levels")) {
                LevelBonus b;
                b.stat = stat_of(r, r.need(e, "stat", ch.name), ch.name + ".every_levels.stat");
                b.every = r.whole(r.need(e, "every", ch.name), ch.name + ".every_levels.every");
                if (b.every <= 0) r.fail(e, fmt::format("{}.every_levels: every must be above 0", ch.name));
                b.step = r.number(e, "step", ch.name);
                b.max = r.number(e, "max", ch.name);
                ch.every_levels.push_back(b);
            }
        }
        out.characters.push_back(std::move(ch));
    }
}

EnemyKind look_of(const Reader& r, const YAML::Node& n, const std::string& where) {
    static const std::map<std::string, EnemyKind> looks{
        {"bat", EnemyKind::Bat},       {"skeleton", EnemyKind::Skeleton}, {"zombie", EnemyKind::Zombie}, {"mummy", EnemyKind::Mummy},
        {"imp", EnemyKind::Imp},       {"flower", EnemyKind::Flower},     {"elemental", EnemyKind::Elemental},
        {"ghost", EnemyKind::Ghost},   {"medusa", EnemyKind::Medusa},     {"lion", EnemyKind::Lion},
        {"knight", EnemyKind::Knight}, {"witch", EnemyKind::Witch},       {"reaper", EnemyKind::Reaper}};
    const auto it = looks.find(r.text(n, where));
    if (it == looks.end()) r.fail(n, fmt::format("{}: unknown look `{}`", where, n.Scalar()));
    return it->second;
}

void read_enemies(const Reader& r, const YAML::Node& doc, Rules& out) {
    const bool file_note = doc["estimate"] || doc["source"];
    if (file_note) r.sourced(doc, "enemies.yaml");
    for (const auto& kv : r.need(doc, "enemies", "enemies.yaml")) {
        const std::string id = kv.first.Scalar();
        const YAML::Node e = kv.second;
        r.sourced(e, id, file_note);
        EnemyRule rule;
        rule.id = id;
        rule.look = look_of(r, r.need(e, "look", id), id + ".look");
        rule.scale = r.number_or(e, "scale", 1.0, id);
        rule.hp = r.positive(e, "hp", id);
        rule.power = r.number(e, "power", id);
        rule.speed = r.number(e, "speed", id);
        rule.knockback = r.number(e, "knockback", id);
        rule.xp = r.number(e, "xp", id);
        rule.radius = r.positive(e, "radius", id);
        out.enemies[id] = rule;
    }
}

void read_stages(const Reader& r, const YAML::Node& doc, Rules& out) {
    const YAML::Node list = r.list(r.need(doc, "stages", "stages.yaml"), "stages");
    if (list.size() != STAGE_NAMES.size()) r.fail(list, fmt::format("stages: {} listed, the launcher has {}", list.size(), STAGE_NAMES.size()));
    const auto enemy = [&](const YAML::Node& n, const std::string& where) -> const EnemyRule* {
        const std::string id = r.text(n, where);
        const auto it = out.enemies.find(id);
        if (it == out.enemies.end()) r.fail(n, fmt::format("{}: `{}` is no enemy of enemies.yaml", where, id));
        return &it->second;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const YAML::Node s = list[i];
        StageRule st;
        st.name = r.text(s, "name", "stages");
        if (st.name != STAGE_NAMES[i]) r.fail(s, fmt::format("stages: entry {} is `{}`, the launcher's is `{}`", i + 1, st.name, STAGE_NAMES[i]));
        r.sourced(s, st.name);
        r.sourced(s, st.name + " waves", false, "waves_source", "waves_estimate");
        st.english = r.text(s, "english", st.name);
        st.minutes = r.positive(s, "minutes", st.name);
        for (const YAML::Node& e : r.list(r.need(s, "edges", st.name), st.name + ".edges")) {
            const std::string edge = r.text(e, st.name + ".edges");
            st.edges.push_back(edge == "left" ? Edge::Left : edge == "right" ? Edge::Right : edge == "top" ? Edge::Top : edge == "bottom" ? Edge::Bottom
                               : (r.fail(e, st.name + ".edges: left, right, top or bottom"), Edge::Left));
        }
        if (st.edges.empty()) r.fail(s, st.name + ".edges: no edge");
        const YAML::Node layout = r.need(s, "layout", st.name);
        const std::string kind = r.text(layout, "kind", st.name + ".layout");
        st.layout = kind == "open" ? LayoutKind::Open : kind == "hall" ? LayoutKind::Hall : kind == "shaft" ? LayoutKind::Shaft
                    : (r.fail(layout, st.name + ".layout: kind must be open, hall or shaft"), LayoutKind::Open);
        if (st.layout != LayoutKind::Open) {
            st.half = r.positive(layout, "half", st.name + ".layout");
            st.wall = r.positive(layout, "wall", st.name + ".layout");
        }
        for (const YAML::Node& it : r.list(r.need(s, "items", st.name), st.name + ".items")) {
            StageItemRule item{r.text(it, "name", st.name + ".items"), r.point(r.need(it, "at", st.name + ".items"), st.name + ".items.at")};
            if (!find_item(item.name)) r.fail(it, fmt::format("{}.items: `{}` is not an item of the catalogue", st.name, item.name));
            st.items.push_back(item);
        }
        for (const YAML::Node& p : r.list(r.need(s, "pickups", st.name), st.name + ".pickups"))
            st.pickups.push_back({r.positive(p, "xp", st.name + ".pickups"), r.point(r.need(p, "at", st.name + ".pickups"), st.name + ".pickups.at")});
        int minute = 0;
        for (const YAML::Node& w : r.list(r.need(s, "waves", st.name), st.name + ".waves")) {
            const std::string where = fmt::format("{}.waves", st.name);
            WaveRule wave;
            wave.minute = r.whole(r.need(w, "minute", where), where + ".minute");
            if (wave.minute != minute) r.fail(w, fmt::format("{}: expected minute {} next, found {}", where, minute, wave.minute));
            ++minute;
            for (const YAML::Node& e : r.list(r.need(w, "enemies", where), where + ".enemies")) wave.enemies.push_back(enemy(e, where + ".enemies"));
            if (wave.enemies.empty()) r.fail(w, where + ": a wave with no enemies");
            wave.minimum = r.whole(r.need(w, "minimum", where), where + ".minimum");
            wave.interval = r.positive(w, "interval", where);
            st.waves.push_back(std::move(wave));
        }
        if (st.waves.empty()) r.fail(s, st.name + ".waves: no wave");
        int boss_minute = 0;
        for (const YAML::Node& b : r.list(r.need(s, "bosses", st.name), st.name + ".bosses")) {
            const std::string where = st.name + ".bosses";
            st.bosses.push_back({r.whole(r.need(b, "minute", where), where + ".minute"), enemy(r.need(b, "enemy", where), where + ".enemy"),
                                 r.flag(b, "chest", where), r.flag(b, "arcana", where)});
            if (st.bosses.back().minute < boss_minute) r.fail(b, where + ": bosses must come in the order of their minutes");
            boss_minute = st.bosses.back().minute;
        }
        out.stages.push_back(std::move(st));
    }
}

void read_recipes(const Reader& r, const std::filesystem::path& db_path, Rules& out) {
    decision::RecipeDb db;
    try {
        db = decision::load_db(db_path);
    } catch (const decision::DbError& e) {
        throw FileProblem{e.what()};
    }
    std::vector<Recipe> recipes;
    for (const decision::Recipe& rec : db.recipes) recipes.push_back({rec.weapon, rec.accessories, rec.accessories_need_max, rec.result, false});
    // The unions read from game.yaml follow the recipes.
    recipes.insert(recipes.end(), out.recipes.begin(), out.recipes.end());
    for (const Recipe& rec : recipes) {
        for (const std::string& name : rec.needs) {
            if (!find_item(name)) r.fail(fmt::format("recipe {} -> {}: `{}` is not an item of the catalogue", rec.weapon, rec.result, name));
        }
        const auto w = out.weapons.find(rec.weapon);
        const auto res = out.weapons.find(rec.result);
        if (w == out.weapons.end() || res == out.weapons.end() || res->second.evolved_from.empty())
            r.fail(fmt::format("recipe {} -> {}: the weapon or its evolved form has no rules in weapons.yaml", rec.weapon, rec.result));
    }
    out.recipes = std::move(recipes);
}

}  // namespace

std::optional<Stat> stat_named(const std::string& name) {
    static const std::map<std::string, Stat> names{
        {"might", Stat::Might},   {"cooldown", Stat::Cooldown}, {"area", Stat::Area},         {"speed", Stat::Speed},
        {"duration", Stat::Duration}, {"amount", Stat::Amount}, {"armor", Stat::Armor},       {"max_hp", Stat::MaxHp},
        {"recovery", Stat::Recovery}, {"magnet", Stat::Magnet}, {"luck", Stat::Luck},         {"growth", Stat::Growth},
        {"greed", Stat::Greed},   {"curse", Stat::Curse},       {"move_speed", Stat::MoveSpeed}, {"revival", Stat::Revival}};
    const auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

Rules load_rules(const std::filesystem::path& folder, const std::filesystem::path& recipe_db) {
    Rules out;
    std::vector<std::string> problems;
    const auto file = [&](const char* name) { return std::make_pair(folder / name, std::string("sim_rules/") + name); };
    std::set<std::string> sources;
    // Each file on its own, so that every bad one is named; a file another needs that failed
    // stops the ones after it from being checked against it.
    const auto guarded = [&](auto&& body) {
        try {
            body();
            return true;
        } catch (const FileProblem& p) {
            problems.push_back(p.line);
            return false;
        }
    };
    const bool have_sources = guarded([&] {
        const auto [path, shown] = file("sources.yaml");
        const YAML::Node doc = load_yaml(path, shown);
        const Reader r(shown, &sources);
        for (const auto& kv : r.need(doc, "sources", "sources.yaml")) sources.insert(kv.first.Scalar());
    });
    if (!have_sources) throw RulesError(problems.front());
    const auto read = [&](const char* name, auto&& body) {
        return guarded([&] {
            const auto [path, shown] = file(name);
            const YAML::Node doc = load_yaml(path, shown);
            body(Reader(shown, &sources), doc);
        });
    };
    const bool game_ok = read("game.yaml", [&](const Reader& r, const YAML::Node& doc) { read_game(r, doc, out); });
    const bool weapons_ok = read("weapons.yaml", [&](const Reader& r, const YAML::Node& doc) { read_weapons(r, doc, out); });
    read("passives.yaml", [&](const Reader& r, const YAML::Node& doc) { read_passives(r, doc, out); });
    if (weapons_ok && game_ok)
        read("characters.yaml", [&](const Reader& r, const YAML::Node& doc) { read_characters(r, doc, out, out.base_max_hp); });
    const bool enemies_ok = read("enemies.yaml", [&](const Reader& r, const YAML::Node& doc) { read_enemies(r, doc, out); });
    if (enemies_ok) read("stages.yaml", [&](const Reader& r, const YAML::Node& doc) { read_stages(r, doc, out); });
    if (weapons_ok && game_ok) {
        guarded([&] {
            const Reader r(core::path_utf8(recipe_db), &sources);
            read_recipes(r, recipe_db, out);
        });
    }
    if (!problems.empty()) {
        std::string all;
        for (const std::string& p : problems) all += (all.empty() ? "" : "\n") + p;
        throw RulesError(all);
    }
    return out;
}

const Rules& rules() {
    // The model asks many times a tick: once loaded, the answer is one atomic read.
    static std::atomic<const Rules*> ready{nullptr};
    if (const Rules* r = ready.load(std::memory_order_acquire)) return *r;
    static std::mutex mutex;
    static std::optional<Rules> loaded;
    static std::optional<std::string> failure;
    std::lock_guard lock(mutex);
    if (loaded) return *loaded;
    if (failure) throw RulesError(*failure);
    try {
        loaded = load_rules(core::data_path("sim_rules"), core::data_path(decision::DB_PATH));
    } catch (const RulesError& e) {
        failure = e.what();
        throw;
    }
    ready.store(&*loaded, std::memory_order_release);
    return *loaded;
}

}  // namespace brakken::sim
