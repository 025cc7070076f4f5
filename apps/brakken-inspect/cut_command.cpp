// brakken-inspect cut PICTURE.png ...: cuts templates out of a captured picture into the
// template folder, under the names and at the places the recognisers read them.

#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "core/utf8_text.hpp"
#include "inspect.hpp"
#include "items/inventory.hpp"
#include "items/templates.hpp"
#include "kit_files.hpp"
#include "menus/menu_tables.hpp"
#include "recognition/menu_templates.hpp"
#include "recognition/popups.hpp"
#include "recognition/regions.hpp"

namespace brakken::inspect {

namespace {

// Turns one command line into rectangles of a captured picture and writes each as a PNG template
// below the template root. run_cut drives the work: parse fills an Args, the plan function of the
// chosen mode turns it into Pieces, the pieces are checked, and write_pieces stores them. The
// checks on all pieces come before the first write, so a refused piece leaves the folders as they
// were. Bad input travels as an InputError thrown from whichever step finds it.
constexpr const char* USAGE =
    "usage: brakken-inspect [--data DIR] cut PICTURE.png [--into DIR] [--replace] "
    "(--menu NAME --size WxH | --levelup N --name ITEM | --inventory --names A,B,... | "
    "--char NAME [--rect X0,Y0,X1,Y1] | --map FOLDER --name NAME --rect X0,Y0,X1,Y1)";

// The folders of map templates and the names their finders search (others are loaded and ignored).
const std::set<std::string> MAP_FOLDERS{"map", "map_items", "map_chest"};
// Consulted for the folder "map" alone, and just to print a note; a name outside this set is still
// cut.
const std::set<std::string> LIVE_MAP_NAMES{"chest", "chest_open", "arcana_chest", "chicken"};

// The portrait above a character's click point on a list scrolled to the top.
constexpr int PORTRAIT_SIDE = 96;
// Rows from the click point up to the square's top edge. With a side of 96, a click point at (400,
// 300) gives the square from (352, 238) to (448, 334).
constexpr int PORTRAIT_RISE = 62;

// The level-up icon square: its left column and side, 4 rows below the top of its box.
constexpr int LEVELUP_ICON_TOP_OFFSET = 4;

// The command line after parse. An empty mode means none was chosen yet; which other fields must
// be filled depends on the mode, and the plan functions check that.
struct Args {
    std::string picture;
    std::string into;
    bool replace = false;
    std::string mode;  // "menu", "levelup", "inventory", "char", "map"
    std::string what;  // the mode's own value: menu name, box number, character, map folder
    std::string name;
    // Kept as the raw comma-separated text, because the number of names can be judged only once
    // the icons in the picture are counted.
    std::string names;
    std::optional<cv::Size> size;
    // Required by --map; for --char it replaces the computed portrait square.
    std::optional<cv::Rect> rect;
};

// One file to write.
struct Piece {
    std::string folder;
    std::string name;  // without ".png"
    // In pixels of the captured picture. It must lie wholly inside it before write_pieces runs,
    // since OpenCV throws on a region that reaches outside its matrix.
    cv::Rect rect;
};

// from_chars stops at the first character that is no digit, so "12px" fails on the end test, and a
// number too large for int fails on the error code. A minus sign is accepted, which leaves range
// checks to the callers.
int parse_int(const std::string& text, const std::string& what) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw InputError(what + " \"" + text + "\" is not a whole number");
    return v;
}

// Empty parts are kept: "A,,B" gives three parts and an empty text gives one empty part. Callers
// count on this to notice a missing value.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1) out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

// "300x80" gives 300 by 80. The separator is a lower-case x, and a missing side, as in "300x", is
// refused by parse_int as an empty number.
cv::Size parse_size(const std::string& text) {
    const auto parts = split(text, 'x');
    if (parts.size() != 2) throw InputError("--size \"" + text + "\" is not WIDTHxHEIGHT");
    const cv::Size s(parse_int(parts[0], "--size width"), parse_int(parts[1], "--size height"));
    if (s.width <= 0 || s.height <= 0) throw InputError("--size " + text + " must be positive");
    return s;
}

// The second corner is exclusive: "10,20,110,70" gives a rectangle of 100 x 50 at (10, 20). A
// negative corner passes here and is refused later by the bounds check in run_cut.
cv::Rect parse_rect(const std::string& text) {
    const auto parts = split(text, ',');
    if (parts.size() != 4) throw InputError("--rect \"" + text + "\" is not X0,Y0,X1,Y1");
    const int x0 = parse_int(parts[0], "--rect x0"), y0 = parse_int(parts[1], "--rect y0");
    const int x1 = parse_int(parts[2], "--rect x1"), y1 = parse_int(parts[3], "--rect y1");
    if (x1 <= x0 || y1 <= y0) throw InputError("--rect " + text + " is empty (x1 must exceed x0, y1 y0)");
    return {x0, y0, x1 - x0, y1 - y0};
}

// Modes exclude each other, and the same mode given twice is refused as well, because a single
// call plans from one value.
void set_mode(Args& a, const std::string& mode, std::string what = {}) {
    if (!a.mode.empty()) throw InputError("give one of --menu, --levelup, --inventory, --char, --map, not both --" + a.mode + " and --" + mode);
    a.mode = mode;
    a.what = std::move(what);
}

Args parse(const std::vector<std::string>& args) {
    Args a;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A flag is never a value: "--name --replace" lacks its name rather than naming a
        // template "--replace".
        auto value = [&]() -> std::string {
            // Only a double dash marks a flag here, so a value such as "-" or one starting with a
            // minus sign is let through. The increment below moves the outer loop's index past the
            // value, which keeps it from being read again as a picture.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) throw InputError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--into") a.into = value();
        else if (arg == "--replace") a.replace = true;
        else if (arg == "--menu") set_mode(a, "menu", value());
        else if (arg == "--levelup") set_mode(a, "levelup", value());
        else if (arg == "--inventory") set_mode(a, "inventory");
        else if (arg == "--char") set_mode(a, "char", value());
        else if (arg == "--map") set_mode(a, "map", value());
        else if (arg == "--name") a.name = value();
        else if (arg == "--names") a.names = value();
        else if (arg == "--size") a.size = parse_size(value());
        else if (arg == "--rect") a.rect = parse_rect(value());
        else if (!arg.empty() && arg[0] == '-' && arg != "-") throw InputError("unknown option " + arg + "; " + USAGE);
        else if (a.picture.empty()) a.picture = arg;
        else throw InputError("more than one picture given (\"" + a.picture + "\", \"" + arg + "\")");
    }
    // Tested after the loop because the options and the picture may come in any order.
    if (a.picture.empty() || a.mode.empty()) throw InputError(USAGE);
    return a;
}

// The longest name whose file ("NAME.png") every file system takes: 255 bytes less the ending.
constexpr std::size_t MAX_NAME_BYTES = 255 - 4;

// A template name becomes a file name inside its folder; nothing in it may lead elsewhere, and
// it is UTF-8 text, as the recognisers, logs and reports carry it.
void check_name(const std::string& name) {
    if (name.empty()) throw InputError("a template name is empty");
    // Comes before the other tests so that the messages below can quote the name unchanged.
    if (!core::is_utf8(name))
        throw InputError("template name \"" + core::shown_utf8(name) + "\" is not UTF-8 text");
    // The search for ".." covers the whole name, so "a..b" is refused too. A null character would
    // end the path early in system calls that take C strings.
    const bool leaves = name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                        name.find("..") != std::string::npos || name.find(':') != std::string::npos ||
                        name.find('\0') != std::string::npos || name == ".";
    if (leaves) throw InputError("template name \"" + name + "\" is not a plain file name (no /, \\, :, or ..)");
    // The size is in bytes, not letters: at three bytes for a Hangul syllable in UTF-8, 83
    // syllables (249 bytes) fit in the 251 and 84 do not.
    if (name.size() > MAX_NAME_BYTES)
        throw InputError(fmt::format("template name \"{}...\" is {} bytes long; a name may have at most {}",
                                     name.substr(0, 24), name.size(), MAX_NAME_BYTES));
}

// Drops a variant ending: "wand#2" becomes "wand". Without a "#", find returns npos and substr
// keeps the whole name.
std::string normalized(const std::string& name) { return name.substr(0, name.find('#')); }

// Uses the overload that does not throw; a path that cannot be examined counts as absent.
bool file_exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

// The existence checks and the writer both take their path from here, so they agree on which file
// a piece means.
std::filesystem::path file_of(const std::filesystem::path& root, const Piece& p) {
    return root / core::utf8_path(p.folder) / core::utf8_path(p.name + ".png");
}

// The corner comes from the recogniser's own table and just the size from the user, so the title
// is cut where it will later be looked for.
std::vector<Piece> plan_menu(const Args& a) {
    const auto spot = std::find_if(recognition::detail::MENU_SPOTS.begin(), recognition::detail::MENU_SPOTS.end(),
                                   [&](const recognition::MenuSpot& s) { return s.name == a.what; });
    if (spot == recognition::detail::MENU_SPOTS.end()) {
        std::string known;
        for (const auto& s : recognition::detail::MENU_SPOTS) known += (known.empty() ? "" : ", ") + std::string(s.name);
        throw InputError("--menu " + a.what + ": not a menu title (" + known + ")");
    }
    if (!a.size) throw InputError("--menu needs --size WxH: the title's size, its top-left corner being at (" +
                                  std::to_string(spot->spot.x) + ", " + std::to_string(spot->spot.y) + ")");
    return {{"menu", a.what, {spot->spot.x, spot->spot.y, a.size->width, a.size->height}}};
}

std::vector<Piece> plan_levelup(const Args& a, const FrameInput& in) {
    const int n = parse_int(a.what, "--levelup");
    // Must precede the table lookup below, which uses n - 1 as its index.
    if (n < 1 || n > 4) throw InputError("--levelup " + a.what + ": the box number is 1 (top) to 4");
    if (a.name.empty()) throw InputError("--levelup needs --name ITEM: the item's name as the recipe database has it");
    const int boxes = recognition::count_option_boxes(in.rgb);
    // A low count is a warning and not a refusal; the box's place comes from the table and does
    // not depend on the count.
    if (boxes < n)
        std::cerr << fmt::format("brakken-inspect: note: the level-up test counts {} option box(es) on {}; cutting box {} anyway\n",
                                 boxes, a.picture, n);
    const int top = recognition::BOX_Y_RANGES[static_cast<std::size_t>(n - 1)].a + LEVELUP_ICON_TOP_OFFSET;
    const int side = recognition::ICON_X.size();
    return {{"icons", a.name, {recognition::ICON_X.a, top, side, side}}};
}

std::vector<Piece> plan_inventory(const Args& a, const FrameInput& in, const std::filesystem::path& root) {
    // The parser supplies the icon places here; the names come from the user and are paired with
    // the icons by position.
    const auto held = items::parse_inventory(in.frame);
    if (held.empty()) throw InputError(a.picture + ": no inventory icons found (is it a pause screen?)");
    const auto names = split(a.names, ',');
    // The empty text needs its own test: split turns it into one empty part, which would otherwise
    // match the count of an inventory with a single icon.
    if (a.names.empty() || names.size() != held.size())
        throw InputError(fmt::format("{}: the inventory shows {} icon(s); --names must give as many names, "
                                     "comma-separated, \"-\" to leave one out", a.picture, held.size()));
    std::vector<Piece> out;
    std::set<std::string> taken;  // names planned in this call
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (names[i] == "-") continue;
        check_name(names[i]);
        const auto& b = *held[i].icon_box;
        // The box holds two corners, the rectangle a corner and a size: {100, 50, 148, 98} becomes
        // 48 x 48 at (100, 50).
        Piece p{"inv_icons", names[i], {b[0], b[1], b[2] - b[0], b[3] - b[1]}};
        // A name already in the folder gets the next free "#" variant: the translucent list
        // shows an icon differently on each background, and every variant helps.
        if ((!a.replace && file_exists(file_of(root, p))) || taken.count(p.name)) {
            // Starting again from the bare name keeps endings from piling up: if "wand#2" is
            // taken, the next try is "wand#3", not "wand#2#2".
            const std::string base = normalized(p.name);
            for (int k = 2;; ++k) {
                p.name = base + "#" + std::to_string(k);
                // The disk is checked even under --replace. A name given twice then overwrites its
                // own file once, and the second icon goes to a number that no file has yet.
                if (!file_exists(file_of(root, p)) && !taken.count(p.name)) break;
            }
        }
        taken.insert(p.name);
        out.push_back(p);
    }
    if (out.empty()) throw InputError("--names leaves every icon out; nothing to cut");
    return out;
}

std::vector<Piece> plan_char(const Args& a) {
    const auto entry = std::find_if(menus::CHARACTERS.begin(), menus::CHARACTERS.end(),
                                    [&](const menus::CharacterEntry& c) { return c.name == a.what; });
    if (entry == menus::CHARACTERS.end()) throw InputError("--char " + a.what + ": not one of the sixteen characters");
    // The given rectangle wins over the table, but only after the name was found, so an unknown
    // character is refused either way.
    if (a.rect) return {{"chars", a.what, *a.rect}};
    const int x = menus::CHAR_COL_X[static_cast<std::size_t>(entry->column)];
    const int y = menus::CHAR_ROW_Y[static_cast<std::size_t>(entry->row)];
    return {{"chars", a.what, {x - PORTRAIT_SIDE / 2, y - PORTRAIT_RISE, PORTRAIT_SIDE, PORTRAIT_SIDE}}};
}

std::vector<Piece> plan_map(const Args& a) {
    if (!MAP_FOLDERS.count(a.what)) throw InputError("--map " + a.what + ": the map folders are map, map_items and map_chest");
    if (a.name.empty()) throw InputError("--map needs --name NAME");
    if (!a.rect) throw InputError("--map needs --rect X0,Y0,X1,Y1");
    if (a.what == "map" && !LIVE_MAP_NAMES.count(a.name))
        std::cerr << "brakken-inspect: note: the live-frame finder searches only chest, chest_open, arcana_chest and chicken\n";
    return {{a.what, a.name, *a.rect}};
}

// The files stand in the order of the pieces, one for each, which lets run_cut report them by
// index.
struct Written {
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> new_files;  // those that did not exist before
};

// Writes every piece, or no new file: a failure part-way (a full disk, a name the file system
// refuses) removes the files and folders this call made, then names the file.
Written write_pieces(const std::filesystem::path& root, const std::vector<Piece>& pieces, const cv::Mat& frame) {
    Written done;
    std::vector<std::filesystem::path> made;  // folders this call created, outermost first
    // Files go before folders and inner folders before outer ones, because remove deletes a
    // directory only when it is empty. Errors are ignored so that the first failure is the one
    // reported. Files that existed before the call are not touched here.
    const auto undo = [&]() {
        std::error_code ec;
        for (const auto& f : done.new_files) std::filesystem::remove(f, ec);
        for (auto it = made.rbegin(); it != made.rend(); ++it) std::filesystem::remove(*it, ec);  // only if empty
    };
    for (const Piece& p : pieces) {
        const auto folder = root / core::utf8_path(p.folder);
        // Climbs from the target folder to the nearest one that exists, noting each missing level.
        // This must happen before create_directories, after which new and old folders look alike.
        // The loop ends at an empty path for a relative root, or at a path that is its own parent.
        for (auto f = folder; !f.empty() && !file_exists(f); f = f.parent_path()) {
            made.insert(made.begin(), f);
            if (f == f.parent_path()) break;
        }
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            undo();
            throw InputError("cannot create " + core::path_utf8(folder) + ": " + ec.message());
        }
        const auto file = file_of(root, p);
        // Must be read before the write, which would make the answer true in each case.
        const bool existed = file_exists(file);
        if (!core::write_png(file, frame(p.rect).clone())) {
            std::error_code gone;
            // This file is not yet in new_files, so undo would miss it, and a partial file left
            // behind would keep its folder from being removed.
            if (!existed) std::filesystem::remove(file, gone);
            undo();
            throw InputError("cannot write " + core::path_utf8(file));
        }
        done.files.push_back(file);
        if (!existed) done.new_files.push_back(file);
    }
    return done;
}

int run_cut(const std::vector<std::string>& args) {
    const Args a = parse(args);
    const std::filesystem::path root = template_root(a.into);
    // Names first: a bad name is refused before the picture is even read.
    if (a.mode != "inventory" && a.mode != "char" && a.mode != "menu") check_name(a.name.empty() ? "x" : a.name);
    // In these two modes the file name is the mode's own value, not --name.
    if (a.mode == "char" || a.mode == "menu") check_name(a.what);
    const FrameInput in = read_game_picture(core::utf8_path(a.picture));

    std::vector<Piece> pieces;
    if (a.mode == "menu") pieces = plan_menu(a);
    else if (a.mode == "levelup") pieces = plan_levelup(a, in);
    else if (a.mode == "inventory") pieces = plan_inventory(a, in, root);
    else if (a.mode == "char") pieces = plan_char(a);
    else pieces = plan_map(a);

    const cv::Rect whole(0, 0, in.frame.mat.cols, in.frame.mat.rows);
    for (const Piece& p : pieces) {
        // Repeated for the planned names because a "#" ending added by plan_inventory may push a
        // name over the byte limit.
        check_name(p.name);
        // The intersection equals the rectangle only if nothing was clipped: 96 columns from x =
        // 1550 shrink to 50 in a picture 1600 wide, so that cut is refused.
        if ((p.rect & whole) != p.rect)
            throw InputError(fmt::format("{} ({}, {}, {}, {}) lies outside the 1600 x 900 picture", p.name, p.rect.x, p.rect.y,
                                         p.rect.x + p.rect.width, p.rect.y + p.rect.height));
        // Character pictures are only shown; every other folder is matched, where a tiny or flat
        // cut would match everything.
        if (p.folder != "chars")
            if (const auto weakness = items::template_weakness(in.frame.mat(p.rect)))
                throw InputError(fmt::format("{}/{}: the cut {}", p.folder, p.name, *weakness));
        // Inventory pieces have already moved to a free name without --replace, so this refusal
        // concerns the other modes.
        if (!a.replace && file_exists(file_of(root, p)))
            throw InputError(core::path_utf8(file_of(root, p)) + " exists already; --replace overwrites it");
    }
    const Written written = write_pieces(root, pieces, in.frame.mat);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        std::cout << fmt::format("{}  {} x {} from ({}, {})\n", core::path_utf8(written.files[i]), p.rect.width, p.rect.height,
                                 p.rect.x, p.rect.y);
    }
    return 0;
}

// The initialiser runs during static initialisation, which puts the command in the table without a
// call from elsewhere.
const bool registered = register_command({"cut", "cut PICTURE.png [--into DIR] [--replace] WHAT", run_cut});

}  // namespace

}  // namespace brakken::inspect
