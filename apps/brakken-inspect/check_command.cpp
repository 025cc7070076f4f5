// brakken-inspect check SESSION_DIR [--json]: every recogniser over a capture session, so a
// player learns whether the templates cut from it work before a run. Each picture is judged
// against the folder it was saved into: a "pause" shot must give a named inventory, a "levelup"
// shot a level-up pop-up with every option named, an "etc" shot one of the other screens.
// Automatic shots show whatever was on screen and are reported, not judged.

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include <fmt/format.h>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "core/utf8_text.hpp"
#include "inspect.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"
#include "kit_files.hpp"
#include "mapsearch/gamemap.hpp"
#include "mapsearch/mapnav.hpp"
#include "recognition/menu_templates.hpp"
#include "recognition/perceive.hpp"
#include "recognition/regions.hpp"

namespace brakken::inspect {

namespace {

constexpr const char* USAGE = "usage: brakken-inspect [--data DIR] check SESSION_DIR [--json]";
const std::array<std::string, 4> CATEGORY_FOLDERS{"pause", "levelup", "etc", "auto"};
// The screens an "etc" shot may show, as the frame report names them.
const std::array<std::string, 9> OTHER_SCREENS{"title",  "character_select", "stage_select", "start_arcana",  "arcana",
                                               "result", "stage_cleared",    "revive",       "game_over_exit"};

double rounded(double v) { return std::round(v * 1000.0) / 1000.0; }

// The template sets the recognisers use, loaded once for the whole session.
struct Pack {
    items::TemplateMap icons;
    items::TemplateMap inv_icons;
    items::TemplateMap merged;  // the agent's pause-screen set: level-up icons, then inventory icons
    std::vector<std::string> menu;  // title names with a file
};

// A template the agent refuses to play with (damaged, unable to discriminate) would drop out
// of the report in silence or pass every shot: it is named here the same way, and nothing is
// judged.
Pack load_pack() {
    Pack p;
    CheckedPack checked = load_checked_pack();
    p.icons = std::move(checked.icons);
    p.inv_icons = std::move(checked.inv_icons);
    p.merged = items::merge_templates(p.icons, p.inv_icons);
    for (const auto& s : recognition::detail::MENU_SPOTS)
        if (recognition::_menu_tpl(s.name)) p.menu.emplace_back(s.name);
    return p;
}

// What the session tells about each template: whether it ever matched, and its best score.
struct TemplateUse {
    bool matched = false;
    double best = -1.0;
};
using Uses = std::map<std::string, std::map<std::string, TemplateUse>>;  // folder -> file name -> use

void note(Uses& uses, const std::string& folder, const std::string& name, double score, bool matched) {
    TemplateUse& u = uses[folder][name];
    u.best = std::max(u.best, score);
    u.matched = u.matched || matched;
}

// The inventory parser's search window around one icon: the square widened by the match pad,
// clipped to the inventory box.
cv::Mat icon_window(const cv::Mat& frame, const std::array<int, 4>& box) {
    const auto& inv = recognition::PAUSE_INVENTORY_BOX;
    const cv::Rect r(cv::Point(std::max(box[0] - items::MATCH_PAD, inv.x0), std::max(box[1] - items::MATCH_PAD, inv.y0)),
                     cv::Point(std::min(box[2] + items::MATCH_PAD, inv.x1), std::min(box[3] + items::MATCH_PAD, inv.y1)));
    if (r.width <= 0 || r.height <= 0) return {};
    return frame(r);
}

// The file of the merged set that scores best on one icon, with its score: which template a
// name came from, or the closest one for an icon left unnamed.
std::pair<std::string, double> best_inventory_file(const cv::Mat& window, const items::TemplateMap& merged) {
    std::pair<std::string, double> best{"", -1.0};
    for (const auto& t : merged) {
        const double score = items::match_inventory_icon(window, items::TemplateMap{t}).second;
        if (score > best.second) best = {t.name, score};
    }
    return best;
}

Json check_picture(const std::string& category, const std::string& file, const FrameInput& in, const Pack& pack,
                   Uses& uses) {
    using namespace recognition;
    const RgbFrame& img = in.rgb;
    const std::map<std::string, bool> screen_tests{
        {"title", is_title_screen(img)},       {"character_select", is_character_select(img)},
        {"stage_select", is_stage_select(img)}, {"start_arcana", is_start_arcana(img)},
        {"arcana", is_arcana_screen(img)},     {"result", is_result_screen(img)},
        {"stage_cleared", is_stage_cleared(img)}, {"revive", is_revive_screen(img)},
        {"game_over_exit", is_game_over_exit(img)}};
    Json screens = Json::array();
    for (const auto& name : OTHER_SCREENS)
        if (screen_tests.at(name)) screens.push_back(name);

    // Title scores feed the never-matched list and an "etc" shot's closest miss.
    std::pair<std::string, double> best_title{"", -1.0};
    const cv::Mat arr = _to_array(img);
    for (const auto& name : pack.menu) {
        const auto best = _menu_best(arr, name);
        const double score = best ? best->score : -1.0;
        const bool matched = name == "title_stage_cleared" ? screen_tests.at("stage_cleared") : score >= MENU_MATCH_THRESHOLD;
        note(uses, "menu", name, score, matched);
        if (score > best_title.second) best_title = {name, score};
    }

    const int boxes = count_option_boxes(img);
    const bool levelup = is_levelup_popup(img);
    const Json popup = {{"levelup", levelup}, {"treasure", is_treasure_popup(img)}, {"boxes", boxes}};

    Json options = Json::array();
    Json unnamed_options = Json::array();
    const auto records = items::identify_all(in.frame, boxes, pack.icons);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& o = records[i];
        options.push_back({{"name", o.name ? Json(*o.name) : Json(nullptr)}, {"score", rounded(o.score)}});
        if (o.name) note(uses, "icons", *o.name, o.score, true);
        else unnamed_options.push_back({{"box", i + 1}, {"score", rounded(o.score)}});
    }

    Json inventory = Json::array();
    Json unnamed_items = Json::array();
    const auto held = items::parse_inventory(in.frame, pack.merged, items::INVENTORY_MATCH_THRESHOLD);
    for (const auto& item : held) {
        Json entry = {{"name", item.name ? Json(*item.name) : Json(nullptr)},
                      {"score", rounded(item.score.value_or(0.0))},
                      {"level", item.level}};
        const cv::Mat window = item.icon_box ? icon_window(in.frame.mat, *item.icon_box) : cv::Mat();
        const auto [file_name, score] = window.empty() ? std::pair<std::string, double>{"", -1.0}
                                                       : best_inventory_file(window, pack.merged);
        if (!file_name.empty()) {
            const bool from_inv = std::any_of(pack.inv_icons.begin(), pack.inv_icons.end(),
                                              [&](const items::NamedTemplate& t) { return t.name == file_name; });
            note(uses, from_inv ? "inv_icons" : "icons", file_name, score, item.name.has_value());
        }
        if (!item.name)
            unnamed_items.push_back({{"shelf", item.shelf}, {"col", item.col}, {"closest", file_name.empty() ? Json(nullptr) : Json(file_name)},
                                     {"score", rounded(item.score.value_or(0.0))}});
        inventory.push_back(entry);
    }

    Json verdict = nullptr;
    Json miss = nullptr;
    if (category == "pause") {
        verdict = !held.empty() && unnamed_items.empty();
        if (held.empty()) miss = {{"reason", "no inventory level pips found"}};
        else if (!unnamed_items.empty()) miss = {{"reason", "inventory icons left unnamed"}, {"items", unnamed_items}};
    } else if (category == "levelup") {
        verdict = levelup && boxes > 0 && unnamed_options.empty();
        if (!levelup || boxes == 0) miss = {{"reason", "no level-up pop-up with option boxes"}};
        else if (!unnamed_options.empty()) miss = {{"reason", "options left unnamed"}, {"options", unnamed_options}};
    } else if (category == "etc") {
        verdict = !screens.empty() || popup["treasure"].get<bool>();
        if (!verdict.get<bool>())
            miss = {{"reason", "no screen recognised"},
                    {"closest", best_title.first.empty() ? Json(nullptr) : Json(best_title.first)},
                    {"score", rounded(best_title.second)}};
    }
    Json out = {{"file", file},         {"category", category}, {"screens", screens},   {"popup", popup},
                {"options", options},   {"inventory", inventory}, {"recognised", verdict}};
    if (!miss.is_null()) out["miss"] = miss;
    return out;
}

// The session's pictures, by category folder then name; the record must be there and whole.
std::vector<std::pair<std::string, std::filesystem::path>> session_pictures(const std::filesystem::path& dir,
                                                                          std::string& session_start) {
    const std::string name = core::shown_utf8(core::path_utf8(dir));
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) throw InputError(name + ": no such session folder");
    const auto record_file = dir / "session.json";
    if (!std::filesystem::is_regular_file(record_file, ec))
        throw InputError(name + ": no session.json (not a folder made by brakken-capture)");
    std::ifstream in(record_file, std::ios::binary);
    Json record;
    try {
        record = Json::parse(in);
    } catch (const Json::exception& e) {
        throw InputError(core::path_utf8(record_file) + ": not valid JSON (" + e.what() + ")");
    }
    if (!record.is_object() || !record.contains("session_start") || !record["session_start"].is_string())
        throw InputError(core::path_utf8(record_file) + ": not a capture record (no session_start)");
    session_start = record["session_start"];

    std::vector<std::pair<std::string, std::filesystem::path>> out;
    for (const auto& category : CATEGORY_FOLDERS) {
        const auto sub = dir / category;
        if (!std::filesystem::is_directory(sub, ec)) continue;
        // Any case of ".png", as the template folders are read.
        for (auto& f : core::png_files(sub)) {
            // The report is UTF-8 JSON and text; a name it cannot hold is named here instead.
            if (!core::is_utf8(core::path_utf8(f.filename())))
                throw InputError(core::shown_utf8(core::path_utf8(f)) + ": the file name is not UTF-8 text; rename the shot");
            out.emplace_back(category, std::move(f));
        }
    }
    return out;
}

std::string number(double v) { return fmt::format("{:.2f}", v); }

void print_text(const Json& report) {
    std::cout << fmt::format("session {}: {} pictures\n", report["session"].get<std::string>(), report["pictures"].size());
    for (const auto& p : report["pictures"]) {
        std::string screen = "-";
        if (!p["screens"].empty()) {
            screen.clear();
            for (const auto& s : p["screens"]) screen += (screen.empty() ? "" : ",") + s.get<std::string>();
        }
        std::string popup = "-";
        if (p["popup"]["levelup"].get<bool>()) popup = fmt::format("levelup, {} boxes", p["popup"]["boxes"].get<int>());
        else if (p["popup"]["treasure"].get<bool>()) popup = "treasure";
        std::string options = "-";
        if (!p["options"].empty()) {
            options.clear();
            for (const auto& o : p["options"])
                options += (options.empty() ? "" : ", ") + (o["name"].is_null() ? std::string("?") : o["name"].get<std::string>()) +
                           " " + number(o["score"]);
        }
        std::string inv = "-";
        if (!p["inventory"].empty()) {
            inv.clear();
            for (const auto& i : p["inventory"])
                inv += (inv.empty() ? "" : ", ") + (i["name"].is_null() ? std::string("?") : i["name"].get<std::string>()) +
                       fmt::format(" L{} ", i["level"].get<int>()) + number(i["score"]);
        }
        const std::string verdict = p["recognised"].is_null() ? "not judged" : p["recognised"].get<bool>() ? "ok" : "MISS";
        std::cout << fmt::format("{} [{}] {}\n  screen: {} | pop-up: {} | options: {} | inventory: {}\n",
                                 p["file"].get<std::string>(), p["category"].get<std::string>(), verdict, screen, popup,
                                 options, inv);
    }
    const Json& s = report["summary"];
    std::cout << "summary\n";
    for (const auto& [category, c] : s["categories"].items()) {
        if (category == "auto") std::cout << fmt::format("  auto: {} pictures, not judged\n", c["pictures"].get<int>());
        else std::cout << fmt::format("  {}: {} of {} recognised\n", category, c["recognised"].get<int>(), c["pictures"].get<int>());
    }
    std::cout << "  templates never matched:";
    bool any = false;
    for (const auto& [folder, list] : s["never_matched"].items()) {
        for (const auto& t : list) {
            std::cout << fmt::format("\n    {}/{}{}", folder, t["name"].get<std::string>(),
                                     t["best"].is_null() ? std::string() : " (best " + number(t["best"]) + ")");
            any = true;
        }
    }
    std::cout << (any ? "\n" : " none\n");
    std::cout << "  misses:";
    for (const auto& m : s["misses"]) {
        const Json& miss = m["miss"];
        std::string detail = miss["reason"];
        if (miss.contains("closest") && !miss["closest"].is_null())
            detail += fmt::format(", closest {} {}", miss["closest"].get<std::string>(), number(miss["score"]));
        for (const auto& o : miss.value("options", Json::array()))
            detail += fmt::format(", box {} best {}", o["box"].get<int>(), number(o["score"]));
        for (const auto& i : miss.value("items", Json::array()))
            detail += fmt::format(", shelf {} col {} closest {} {}", i["shelf"].get<int>(), i["col"].get<int>(),
                                  i["closest"].is_null() ? std::string("-") : i["closest"].get<std::string>(), number(i["score"]));
        std::cout << fmt::format("\n    {}: {}", m["file"].get<std::string>(), detail);
    }
    std::cout << (s["misses"].empty() ? " none\n" : "\n");
}

int run_check(const std::vector<std::string>& args) {
    std::string dir_arg;
    bool json = false;
    for (const auto& a : args) {
        if (a == "--json") json = true;
        else if (!a.empty() && a[0] == '-') throw InputError("unknown option " + a + "; " + USAGE);
        else if (dir_arg.empty()) dir_arg = a;
        else throw InputError("unexpected argument \"" + a + "\"; " + USAGE);
    }
    if (dir_arg.empty()) throw InputError(USAGE);
    const std::filesystem::path dir = core::utf8_path(dir_arg);
    std::string session_start;
    const auto pictures = session_pictures(dir, session_start);
    const Pack pack = load_pack();

    // Every template of the pack starts as never matched.
    Uses uses;
    for (const auto& name : pack.menu) uses["menu"][name];
    for (const auto& t : pack.icons) uses["icons"][t.name];
    for (const auto& t : pack.inv_icons) uses["inv_icons"][t.name];

    // Everything is worked out before anything is printed: a bad picture halfway leaves no
    // half report behind.
    Json report_pictures = Json::array();
    Json categories = Json::object();
    for (const auto& c : CATEGORY_FOLDERS) categories[c] = {{"pictures", 0}, {"recognised", 0}};
    Json misses = Json::array();
    for (const auto& [category, file] : pictures) {
        const FrameInput in = read_game_picture(file);
        // The report names a picture alike on every system: with forward slashes.
        const std::u8string joined = (core::utf8_path(category) / file.filename()).generic_u8string();
        const std::string relative(joined.begin(), joined.end());
        Json p = check_picture(category, relative, in, pack, uses);
        categories[category]["pictures"] = categories[category]["pictures"].get<int>() + 1;
        if (p["recognised"].is_boolean() && p["recognised"].get<bool>())
            categories[category]["recognised"] = categories[category]["recognised"].get<int>() + 1;
        if (p.contains("miss")) misses.push_back({{"file", relative}, {"category", category}, {"miss", p["miss"]}});
        report_pictures.push_back(std::move(p));
    }
    Json never = Json::object();
    for (const auto& [folder, files] : uses) {
        Json list = Json::array();
        for (const auto& [name, use] : files)
            if (!use.matched) list.push_back({{"name", name}, {"best", use.best < -0.5 ? Json(nullptr) : Json(rounded(use.best))}});
        never[folder] = list;
    }
    const bool ok = misses.empty();
    const Json report = {{"session", session_start},
                         {"pictures", report_pictures},
                         {"summary", {{"categories", categories}, {"never_matched", never}, {"misses", misses}}},
                         {"ok", ok}};
    if (json) std::cout << report.dump() << '\n';
    else print_text(report);
    return ok ? 0 : 1;
}

const bool registered = register_command({"check", "check SESSION_DIR [--json]", run_check});

}  // namespace

}  // namespace brakken::inspect
