#include "inspect/kit/kit_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "sim/icons.hpp"
#include "sim/items.hpp"
#include "sim/pause_layout.hpp"
#include "sim/screens.hpp"
#include "sim/sim.hpp"
#include "sim/world_art.hpp"
#include "support/process_id.hpp"

namespace brakken::kit_test {

using testing_inspect::quoted;

Scratch::Scratch(const std::string& name)
    : dir(fs::temp_directory_path() /
          core::utf8_path("brakken_키트_" + name + "_" + std::to_string(test_support::process_id()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
}

Scratch::~Scratch() { fs::remove_all(dir); }

std::string Scratch::picture(const std::string& name, const cv::Mat& bgr) const {
    const auto p = dir / core::utf8_path(name);
    fs::create_directories(p.parent_path());
    EXPECT_TRUE(core::write_png(p, bgr)) << name;
    return testing_inspect::quoted(core::path_utf8(p));
}

std::vector<std::string> tree(const fs::path& dir) {
    std::vector<std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(core::path_utf8(fs::relative(e.path(), dir)));
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

void cut(const Scratch& s, const fs::path& templates, const std::string& picture, const std::string& what) {
    const auto r = s.inspect("cut " + picture + " --into " + testing_inspect::quoted(core::path_utf8(templates)) + " " + what);
    ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
}

std::string rect_arg(const cv::Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.x + r.width) + "," + std::to_string(r.y + r.height);
}

cv::Rect around(cv::Point c, const cv::Mat& sprite) {
    return {c.x - sprite.cols / 2, c.y - sprite.rows / 2, sprite.cols, sprite.rows};
}

cv::Point rounded(cv::Point2d p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

}  // namespace

void cut_simulator_pack(const Scratch& s, const fs::path& templates) {
    using namespace sim;
    // Menu titles: each screen once, the title's size measured by the player.
    const struct {
        Screen screen;
        const char* name;
        const char* size;
    } titles[] = {{Screen::Title, "title_main", "400x130"},          {Screen::CharacterSelect, "title_char", "240x48"},
                  {Screen::StageSelect, "title_stage", "280x48"},    {Screen::StartArcana, "title_randomazzo", "340x50"},
                  {Screen::Results, "title_result", "200x50"},       {Screen::GameOver, "title_gameover", "400x80"},
                  {Screen::StageCleared, "title_stage_cleared", "400x60"}};
    for (const auto& t : titles)
        cut(s, templates, s.picture(std::string("shots/") + t.name + ".png", render(sample_state(t.screen, 1))),
            std::string("--menu ") + t.name + " --size " + t.size);

    // Level-up icons: pop-ups of four options until every item was offered once.
    const auto catalogue = item_catalogue();
    for (std::size_t first = 0; first < catalogue.size(); first += 4) {
        State st = sample_quiet_state(Screen::LevelUp, 1);
        st.levelup.options.clear();
        for (std::size_t k = first; k < catalogue.size() && k < first + 4; ++k)
            st.levelup.options.push_back({.item = std::string(catalogue[k].name),
                                          .kind = catalogue[k].cls == ItemClass::Consumable ? OptionKind::Always : OptionKind::Normal});
        const std::string pic = s.picture("shots/levelup_" + std::to_string(first) + ".png", render(st));
        for (std::size_t k = first; k < catalogue.size() && k < first + 4; ++k)
            cut(s, templates, pic, "--levelup " + std::to_string(k - first + 1) + " --name " + testing_inspect::quoted(std::string(catalogue[k].name)));
    }

    // Inventory icons: every held item on three different battles behind the list; a name that
    // is there already becomes a "#" variant.
    std::vector<std::string> held;
    for (const auto& info : catalogue)
        if (info.cls != ItemClass::Consumable) held.emplace_back(info.name);
    for (int seed = 3; seed <= 5; ++seed) {
        for (std::size_t first = 0; first < held.size(); first += 2 * SHELF_ITEMS) {
            State st = sample_state(Screen::Pause, static_cast<std::uint64_t>(seed));
            st.weapons.clear();
            st.passives.clear();
            std::string names;
            for (std::size_t k = first; k < held.size() && k < first + 2 * SHELF_ITEMS; ++k) {
                st.weapons.push_back({held[k], 1 + static_cast<int>(k % 3)});
                names += (names.empty() ? "" : ",") + held[k];
            }
            const std::string pic = s.picture("shots/pause_" + std::to_string(seed) + "_" + std::to_string(first) + ".png", render(st));
            cut(s, templates, pic, "--inventory --names " + testing_inspect::quoted(names));
        }
    }

    // Chests and food in the live frame.
    State run = sample_quiet_state(Screen::Running, 1);
    const cv::Point2d c = run.world.camera;
    run.world.chests = {{c + cv::Point2d(300, -150), false}, {c + cv::Point2d(-300, -150), true}};
    run.world.arcana_chests = {{c + cv::Point2d(300, 150)}};
    run.world.chickens = {{c + cv::Point2d(-300, 150)}};
    const std::string live = s.picture("shots/running.png", render(run));
    cut(s, templates, live, "--map map --name chest --rect " + rect_arg(around(world_to_screen(run.world, run.world.chests[0].pos), chest_sprite(false))));
    cut(s, templates, live, "--map map --name chest_open --rect " + rect_arg(around(world_to_screen(run.world, run.world.chests[1].pos), chest_sprite(true))));
    cut(s, templates, live, "--map map --name arcana_chest --rect " + rect_arg(around(world_to_screen(run.world, run.world.arcana_chests[0].pos), arcana_chest_sprite())));
    cut(s, templates, live, "--map map --name chicken --rect " + rect_arg(around(world_to_screen(run.world, run.world.chickens[0].pos), chicken_sprite())));

    // Items and a chest on the pause screen's map.
    State pause = sample_quiet_state(Screen::Pause, 1);
    const cv::Point2d pc = pause.world.camera;
    pause.world.items = {{pc + cv::Point2d(-240, -160), "빈책"}, {pc + cv::Point2d(220, 200), "돌가면"}};
    pause.world.chests = {{pc + cv::Point2d(260, -200), false}};
    const std::string map_pic = s.picture("shots/pause_map.png", render(pause));
    for (const auto& item : pause.world.items)
        cut(s, templates, map_pic, "--map map_items --name " + testing_inspect::quoted(item.name) + " --rect " +
                                       rect_arg(around(rounded(map_position(pause, item.pos)), map_sprite(item.name))));
    const cv::Point at = rounded(map_position(pause, pause.world.chests[0].pos));
    cut(s, templates, map_pic, "--map map_chest --name 상자 --rect " + rect_arg({at.x - 17, at.y - 15, 34, 30}));

    // The launcher's character pictures, from the top of the character list.
    const std::string chars = s.picture("shots/characters.png", render(sample_state(Screen::CharacterSelect, 1)));
    for (const char* name : {"안토니오", "이멜다", "파스칼리나", "젠나로"}) cut(s, templates, chars, std::string("--char ") + name);
}

}  // namespace brakken::kit_test
