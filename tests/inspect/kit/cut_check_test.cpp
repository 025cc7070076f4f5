// brakken-inspect cut and check, run as programs: a pack cut from simulator pictures works like
// the simulator's own, check judges a capture session with it, and bad input is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "inspect/kit/kit_support.hpp"
#include "sim/items.hpp"
#include "sim/sim.hpp"
#include "sim/template_pack.hpp"

using namespace brakken;
using namespace brakken::kit_test;
using testing_inspect::quoted;
using Json = nlohmann::ordered_json;

namespace {

// One simulator pack and one pack cut by the player's way, shared by the tests of this file.
struct Packs : ::testing::Test {
    static inline Scratch* scratch = nullptr;
    static fs::path sim_data() { return scratch->dir / "sim"; }
    static fs::path cut_data() { return scratch->dir / "cut"; }

    static void SetUpTestSuite() {
        scratch = new Scratch("packs");
        sim::export_templates(sim_data() / "templates");
        cut_simulator_pack(*scratch, cut_data() / "templates");
    }
    static void TearDownTestSuite() {
        delete scratch;
        scratch = nullptr;
    }

    static Json frame(const fs::path& data, const std::string& picture) {
        const auto r = scratch->inspect("--data " + testing_inspect::quoted(core::path_utf8(data)) + " frame " + picture);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.status == 0 ? Json::parse(r.out) : Json();
    }
};

// What the recognisers say about a picture, with the scores left out: the two packs are cut
// from different pictures, so only the answers are expected to agree.
Json answers(const Json& j) {
    Json out = {{"screens", j["screens"]}, {"popup", j["popup"]}};
    Json options = Json::array();
    for (const auto& o : j["options"]) options.push_back(o["name"]);
    out["options"] = options;
    Json inventory = Json::array();
    for (const auto& i : j["inventory"]) inventory.push_back({i["name"], i["level"], i["shelf"], i["col"]});
    out["inventory"] = inventory;
    out["chest"] = j["chest"].is_null() ? Json(nullptr) : j["chest"]["kind"];
    out["pickup"] = j["pickup"].is_null() ? Json(nullptr) : j["pickup"]["kind"];
    if (j.contains("pause_map")) {
        Json items = Json::array();
        for (const auto& h : j["pause_map"]["items"]) items.push_back(h["name"]);
        out["pause_map_items"] = items;
        out["pause_map_chest"] = j["pause_map"]["chest"].is_null() ? Json(nullptr) : j["pause_map"]["chest"]["kind"];
    }
    return out;
}

// Simulator screens other than the ones the packs were cut from: other seeds, noise, other
// offers and inventories.
std::vector<std::pair<std::string, cv::Mat>> test_screens() {
    using namespace sim;
    std::vector<std::pair<std::string, cv::Mat>> out;
    for (Screen screen : all_screens()) {
        State s = sample_state(screen, 11);
        s.noise.enabled = true;
        out.emplace_back(std::string(screen_name(screen)) + "_11.png", render(s));
    }
    const auto catalogue = item_catalogue();
    for (std::uint64_t seed : {21u, 22u, 23u}) {
        State s = sample_state(Screen::LevelUp, seed);
        s.levelup.options.clear();
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& info = catalogue[(seed * 7 + k * 13) % catalogue.size()];
            s.levelup.options.push_back({.item = std::string(info.name),
                                         .kind = info.cls == ItemClass::Consumable ? OptionKind::Always : OptionKind::Normal,
                                         .is_new = k % 2 == 0, .level = 2});
        }
        out.emplace_back("levelup_" + std::to_string(seed) + ".png", render(s));
        State p = sample_state(Screen::Pause, seed);
        p.noise.enabled = seed == 22;
        out.emplace_back("pause_" + std::to_string(seed) + ".png", render(p));
    }
    State run = sample_state(Screen::Running, 31);
    run.world.chests.push_back({run.world.camera + cv::Point2d(-220, 130), false});
    run.world.chickens.push_back({run.world.camera + cv::Point2d(260, -90)});
    out.emplace_back("running_chest.png", render(run));
    return out;
}

void write_session(const fs::path& dir, const std::string& start) {
    for (const char* category : {"pause", "levelup", "etc", "auto"}) fs::create_directories(dir / category);
    std::ofstream(dir / "session.json") << Json{{"session_start", start},
                                               {"region", {{"left", 0}, {"top", 0}, {"width", 1600}, {"height", 900}}},
                                               {"capture_count", 0},
                                               {"captures", Json::array()}}
                                                .dump(2);
}

}  // namespace

TEST_F(Packs, CutPackAnswersLikeTheSimulatorsOwn) {
    // The cut pack holds every folder the recognisers read, under the same names (inventory
    // variants aside, which depend on the pictures they were cut from).
    std::set<std::string> sim_names, cut_names;
    for (const auto& f : tree(sim_data() / "templates"))
        if (f.rfind("inv_icons", 0) != 0 && f.rfind("chars", 0) != 0) sim_names.insert(f);
    for (const auto& f : tree(cut_data() / "templates"))
        if (f.rfind("inv_icons", 0) != 0 && f.rfind("chars", 0) != 0) cut_names.insert(f);
    EXPECT_EQ(cut_names, sim_names);
    EXPECT_TRUE(fs::exists(cut_data() / "templates" / "chars" / core::utf8_path("안토니오.png")));
    EXPECT_TRUE(fs::exists(cut_data() / "templates" / "inv_icons" / core::utf8_path("채찍#2.png")));

    for (const auto& [name, picture] : test_screens()) {
        const std::string file = scratch->picture("screens/" + name, picture);
        const Json with_sim = answers(frame(sim_data(), file));
        const Json with_cut = answers(frame(cut_data(), file));
        EXPECT_EQ(with_cut, with_sim) << name;
    }
}

TEST_F(Packs, CheckJudgesASessionByItsFolders) {
    const fs::path session = scratch->dir / "sessions" / "20260101_120000";
    write_session(session, "20260101_120000");
    std::map<std::string, std::vector<std::pair<std::string, cv::Mat>>> shots;
    for (auto& [name, picture] : test_screens()) {
        // The running game is no screen of its own: those are the automatic shots.
        std::string category = "etc";
        if (name.rfind("pause", 0) == 0) category = "pause";
        else if (name.rfind("levelup", 0) == 0) category = "levelup";
        else if (name.rfind("running", 0) == 0) category = "auto";
        EXPECT_TRUE(core::write_png(session / category / name, picture)) << name;
    }
    for (const auto& data : {sim_data(), cut_data()}) {
        const auto r = scratch->inspect("--data " + testing_inspect::quoted(core::path_utf8(data)) + " check " + testing_inspect::quoted(core::path_utf8(session)) + " --json");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const Json j = Json::parse(r.out);
        EXPECT_EQ(j["session"], "20260101_120000");
        EXPECT_EQ(j["ok"], true);
        EXPECT_EQ(j["summary"]["misses"], Json::array());
        EXPECT_EQ(j["summary"]["categories"]["pause"], Json::parse(R"({"pictures": 4, "recognised": 4})"));
        EXPECT_EQ(j["summary"]["categories"]["levelup"], Json::parse(R"({"pictures": 4, "recognised": 4})"));
        EXPECT_EQ(j["summary"]["categories"]["etc"]["recognised"], j["summary"]["categories"]["etc"]["pictures"]);
        EXPECT_EQ(j["summary"]["categories"]["etc"]["pictures"], 10);
        EXPECT_EQ(j["summary"]["never_matched"]["menu"], Json::array());
        for (const auto& p : j["pictures"]) {
            if (p["category"] == "auto") {
                EXPECT_TRUE(p["recognised"].is_null()) << p["file"];
            }
        }
    }
    // The same as text.
    const auto r = scratch->inspect("--data " + testing_inspect::quoted(core::path_utf8(cut_data())) + " check " + testing_inspect::quoted(core::path_utf8(session)));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("session 20260101_120000: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  pause: 4 of 4 recognised"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  misses: none"), std::string::npos) << r.out;
}

TEST_F(Packs, CheckNamesMissesTheirClosestScoresAndUnusedTemplates) {
    // A pack without one level-up icon, and an "etc" shot that is no screen of its own.
    const fs::path data = scratch->dir / "short_pack";
    fs::create_directories(data);
    fs::copy(cut_data() / "templates", data / "templates", fs::copy_options::recursive);
    const auto catalogue = sim::item_catalogue();
    const std::string dropped(catalogue[0].name);
    ASSERT_TRUE(fs::remove(data / "templates" / "icons" / core::utf8_path(dropped + ".png")));

    const fs::path session = scratch->dir / "sessions" / "20260101_130000";
    write_session(session, "20260101_130000");
    sim::State s = sim::sample_state(sim::Screen::LevelUp, 5);
    s.levelup.options = {{.item = std::string(catalogue[1].name)}, {.item = dropped}};
    ASSERT_TRUE(core::write_png(session / "levelup" / "levelup_0001.png", sim::render(s)));
    ASSERT_TRUE(core::write_png(session / "etc" / "etc_0001.png", sim::render(sim::sample_state(sim::Screen::Running, 5))));
    ASSERT_TRUE(core::write_png(session / "etc" / "etc_0002.png", sim::render(sim::sample_state(sim::Screen::Title, 5))));

    const auto r = scratch->inspect("--data " + testing_inspect::quoted(core::path_utf8(data)) + " check " + testing_inspect::quoted(core::path_utf8(session)) + " --json");
    ASSERT_EQ(r.status, 1) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["ok"], false);
    const Json& misses = j["summary"]["misses"];
    ASSERT_EQ(misses.size(), 2u) << misses.dump(1);
    EXPECT_EQ(misses[0]["file"], "levelup/levelup_0001.png");
    EXPECT_EQ(misses[0]["miss"]["options"].size(), 1u);
    EXPECT_EQ(misses[0]["miss"]["options"][0]["box"], 2);
    EXPECT_LT(misses[0]["miss"]["options"][0]["score"].get<double>(), 0.8);
    EXPECT_EQ(misses[1]["file"], "etc/etc_0001.png");
    EXPECT_TRUE(misses[1]["miss"]["closest"].is_string());
    EXPECT_LT(misses[1]["miss"]["score"].get<double>(), 0.8);
    // Only the title and one offered item matched; the other titles are listed with their best.
    std::set<std::string> never_menu;
    for (const auto& t : j["summary"]["never_matched"]["menu"]) never_menu.insert(t["name"]);
    EXPECT_EQ(never_menu.count("title_main"), 0u);
    EXPECT_EQ(never_menu.count("title_result"), 1u);
    std::set<std::string> never_icons;
    for (const auto& t : j["summary"]["never_matched"]["icons"]) never_icons.insert(t["name"]);
    EXPECT_EQ(never_icons.count(std::string(catalogue[1].name)), 0u);
    EXPECT_EQ(never_icons.count(std::string(catalogue[2].name)), 1u);

    const auto text = scratch->inspect("--data " + testing_inspect::quoted(core::path_utf8(data)) + " check " + testing_inspect::quoted(core::path_utf8(session)));
    EXPECT_EQ(text.status, 1);
    // A damaged file in any folder the agent reads: named on one line, nothing judged.
    std::ofstream(data / "templates" / "map_items" / "깨짐.png") << "not a picture";
    const auto damaged = scratch->inspect("--data " + testing_inspect::quoted(core::path_utf8(data)) + " check " + testing_inspect::quoted(core::path_utf8(session)));
    EXPECT_EQ(damaged.status, 2);
    EXPECT_TRUE(damaged.out.empty()) << damaged.out;
    EXPECT_NE(damaged.err.find("깨짐.png"), std::string::npos) << damaged.err;
    EXPECT_EQ(std::count(damaged.err.begin(), damaged.err.end(), '\n'), 1) << damaged.err;
    EXPECT_NE(text.out.find("levelup/levelup_0001.png [levelup] MISS"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("etc/etc_0002.png [etc] ok"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("    etc/etc_0001.png: no screen recognised, closest title_"), std::string::npos) << text.out;
}

TEST(Cut, ExistingFilesVariantsAndReplace) {
    Scratch s("cut");
    const fs::path templates = s.dir / "pack";
    const std::string into = " --into " + testing_inspect::quoted(core::path_utf8(templates));
    sim::State st = sim::sample_state(sim::Screen::LevelUp, 1);
    const std::string item = st.levelup.options[0].item;
    const std::string pic = s.picture("levelup.png", sim::render(st));
    const std::string args = "cut " + pic + into + " --levelup 1 --name " + testing_inspect::quoted(item);
    ASSERT_EQ(s.inspect(args).status, 0);
    const fs::path file = templates / "icons" / core::utf8_path(item + ".png");
    const auto first = core::read_image(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), cv::Size(62, 62));

    // A second cut over it is refused and changes nothing; --replace overwrites.
    const auto before = fs::last_write_time(file);
    const auto again = s.inspect(args);
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
    EXPECT_EQ(fs::last_write_time(file), before);
    EXPECT_EQ(s.inspect(args + " --replace").status, 0);

    // Inventory icons: a name that exists gets the next "#" variant, never an overwrite.
    sim::State pause = sim::sample_state(sim::Screen::Pause, 1);
    pause.weapons = {{"채찍", 2}, {"마늘", 1}};
    pause.passives = {};
    const std::string ppic = s.picture("pause.png", sim::render(pause));
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s.inspect("cut " + ppic + into + " --inventory --names 채찍,-").status, 0);
    EXPECT_EQ(tree(templates / "inv_icons"), (std::vector<std::string>{"채찍#2.png", "채찍#3.png", "채찍.png"}));
    const auto icon = core::read_image(templates / "inv_icons" / core::utf8_path("채찍.png"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), cv::Size(34, 34));
    // Without --into the pack is the data folder's.
    const fs::path data = s.dir / "data";
    fs::create_directories(data);
    ASSERT_EQ(s.inspect("--data " + quoted(core::path_utf8(data)) + " cut " + pic + " --map map_chest --name 상자 --rect 545,230,579,260").status, 0);
    const auto chest = core::read_image(data / "templates" / "map_chest" / core::utf8_path("상자.png"));
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->size(), cv::Size(34, 30));

    const auto wrong_count = s.inspect("cut " + ppic + into + " --inventory --names 채찍");
    EXPECT_EQ(wrong_count.status, 2);
    EXPECT_NE(wrong_count.err.find("shows 2 icon(s)"), std::string::npos) << wrong_count.err;
}

TEST(Cut, BadInputIsOneLineStatusTwoAndNothingWritten) {
    Scratch s("bad");
    const fs::path templates = s.dir / "pack";
    const std::string into = " --into " + testing_inspect::quoted(core::path_utf8(templates));
    const std::string good = s.picture("title.png", sim::render(sim::sample_state(sim::Screen::Title, 1)));
    const std::string small = s.picture("small.png", cv::Mat(899, 1600, CV_8UC3, cv::Scalar(1, 2, 3)));
    {
        std::ofstream(s.dir / "broken.png") << "\x89PNG\r\n\x1a\n not really";
    }
    const std::string broken = testing_inspect::quoted(core::path_utf8(s.dir / "broken.png"));
    const std::string missing_session = testing_inspect::quoted(core::path_utf8(s.dir / "no_such_session"));
    const fs::path bare = s.dir / "bare_session";
    fs::create_directories(bare / "pause");
    const fs::path bad_pic_session = s.dir / "bad_pic_session";
    write_session(bad_pic_session, "20260101_000000");
    fs::create_directories(bad_pic_session / "pause");
    fs::copy_file(s.dir / "broken.png", bad_pic_session / "pause" / "pause_0001.png");
    const fs::path small_session = s.dir / "small_session";
    write_session(small_session, "20260101_000001");
    fs::create_directories(small_session / "etc");
    fs::copy_file(s.dir / "small.png", small_session / "etc" / "etc_0001.png");

    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"cut " + small + into + " --map map --name chest --rect 0,0,10,10", "picture is 1600 x 899, expected 1600 x 900"},
        {"cut " + broken + into + " --map map --name chest --rect 0,0,10,10", "not a picture that can be read"},
        {"cut " + good + into + " --map map --name ../chest --rect 0,0,10,10", "not a plain file name"},
        {"cut " + good + into + " --map map --name a/chest --rect 0,0,10,10", "not a plain file name"},
        {"cut " + good + into + " --map map --name " + testing_inspect::quoted("a\\chest") + " --rect 0,0,10,10", "not a plain file name"},
        {"cut " + good + into + " --map map --name .. --rect 0,0,10,10", "not a plain file name"},
        {"cut " + good + into + " --map ../map --name chest --rect 0,0,10,10", "the map folders are"},
        {"cut " + good + into + " --levelup 1 --name " + testing_inspect::quoted("x/../../y"), "not a plain file name"},
        {"cut " + good + into + " --inventory --names " + testing_inspect::quoted("../up"), "no inventory icons found"},
        {"cut " + good + into + " --char ../안토니오", "not a plain file name"},
        {"cut " + good + into + " --menu title_main", "needs --size"},
        {"cut " + good + into + " --menu ../title_main --size 10x10", "not a plain file name"},
        {"cut " + good + into + " --menu title_main --size 1100x10", "outside the 1600 x 900 picture"},
        {"cut " + good + into + " --levelup 5 --name 채찍", "1 (top) to 4"},
        {"check " + missing_session, "no such session folder"},
        {"check " + testing_inspect::quoted(core::path_utf8(bare)), "no session.json"},
        {"check " + testing_inspect::quoted(core::path_utf8(bad_pic_session)), "not a picture that can be read"},
        {"check " + testing_inspect::quoted(core::path_utf8(small_session)), "picture is 1600 x 899"},
    };
    for (const auto& c : cases) {
        const auto r = s.inspect(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_FALSE(fs::exists(templates)) << c.args;
    }
    EXPECT_FALSE(fs::exists(s.dir / "chest.png"));
    EXPECT_FALSE(fs::exists(s.dir / "up.png"));
}
