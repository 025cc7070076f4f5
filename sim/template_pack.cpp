#include "sim/template_pack.hpp"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "core/image_io.hpp"
#include "core/paths.hpp"
#include "sim/icons.hpp"
#include "sim/items.hpp"
#include "sim/pause_layout.hpp"
#include "sim/portraits.hpp"
#include "sim/screens.hpp"
#include "sim/sim.hpp"
#include "sim/world_art.hpp"

namespace brakken::sim {

namespace {

void add_menu(TemplatePack& pack) {
    const std::pair<Screen, const char*> titles[] = {
        {Screen::Title, "title_main"},        {Screen::CharacterSelect, "title_char"}, {Screen::StageSelect, "title_stage"},
        {Screen::StartArcana, "title_randomazzo"}, {Screen::Results, "title_result"},  {Screen::GameOver, "title_gameover"},
        {Screen::StageCleared, "title_stage_cleared"}};
    for (const auto& [screen, name] : titles) {
        pack["menu"][name] = render(sample_state(screen, 1))(title_spot(name).rect).clone();
    }
}

void add_levelup_icons(TemplatePack& pack) {
    State s = sample_quiet_state(Screen::LevelUp, 1);
    cv::Mat frame;
    for (const ItemInfo& info : item_catalogue()) {
        const OptionKind kind = info.cls == ItemClass::Consumable ? OptionKind::Always : OptionKind::Normal;
        s.levelup.options = {{.item = std::string(info.name), .kind = kind}};
        render_into(s, frame);
        const int top = BOX_Y_RANGES[0][0];
        pack["icons"][std::string(info.name)] = frame(cv::Rect(ICON_X0, top + ICON_TOP_OFFSET, LEVELUP_ICON, LEVELUP_ICON)).clone();
    }
}

double similarity(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat score;
    cv::matchTemplate(a, b, score, cv::TM_CCOEFF_NORMED);
    return score.at<float>(0, 0);
}

// The battles behind the inventory list: a quiet floor, then crowds and walls right behind the
// list, on other stages and under another tint.
State inventory_background(int variant) {
    State s = sample_state(Screen::Pause, static_cast<std::uint64_t>(3 + variant));
    s.world.enemies.clear();
    if (variant == 0) return s;
    const cv::Point2d list_centre = s.world.camera + cv::Point2d(222 - SCREEN_CENTER.x, 160 - SCREEN_CENTER.y);
    for (int i = 0; i < 24; ++i) {
        s.world.enemies.push_back({list_centre + cv::Point2d(-110 + 44 * (i % 6), -90 + 46 * (i / 6)), static_cast<EnemyKind>((i + variant) % 6)});
    }
    s.world.obstacles.push_back({cv::Rect2d(list_centre.x - 130, list_centre.y - 20, 260, 60), variant == 1 ? ObstacleKind::Bookshelf : ObstacleKind::Wall});
    s.noise.enabled = variant == 2;
    s.noise.particles = false;
    return s;
}

void add_inventory_icons(TemplatePack& pack) {
    std::vector<std::string> names;
    for (const ItemInfo& info : item_catalogue()) {
        if (info.cls != ItemClass::Consumable) names.emplace_back(info.name);
    }
    // The list is translucent: the battle behind it changes the icons' see-through corners. The
    // first background gives the plain template; the others add a "#" variant where they differ.
    std::map<std::string, cv::Mat> base;
    cv::Mat frame;
    for (int variant = 0; variant < 3; ++variant) {
        for (size_t first = 0; first < names.size(); first += 2 * SHELF_ITEMS) {
            State s = inventory_background(variant);
            s.weapons.clear();
            s.passives.clear();
            for (size_t k = first; k < names.size() && k < first + 2 * SHELF_ITEMS; ++k) s.weapons.push_back({names[k], 1});
            render_into(s, frame);
            for (const InventorySlot& slot : inventory_layout(s)) {
                const cv::Mat icon = frame(slot.icon).clone();
                if (variant == 0) {
                    base[slot.name] = icon;
                    pack["inv_icons"][slot.name] = icon;
                } else if (similarity(base[slot.name], icon) < INV_VARIANT_SCORE) {
                    pack["inv_icons"][slot.name + "#" + std::to_string(variant + 1)] = icon;
                }
            }
        }
    }
}

cv::Rect sprite_rect(cv::Point center, const cv::Mat& sprite) {
    return {center.x - sprite.cols / 2, center.y - sprite.rows / 2, sprite.cols, sprite.rows};
}

void add_live_map(TemplatePack& pack) {
    State s = sample_quiet_state(Screen::Running, 1);
    const cv::Point2d c = s.world.camera;
    s.world.chests = {{c + cv::Point2d(300, -150), false}, {c + cv::Point2d(-300, -150), true}};
    s.world.arcana_chests = {{c + cv::Point2d(300, 150)}};
    s.world.chickens = {{c + cv::Point2d(-300, 150)}};
    const cv::Mat frame = render(s);
    auto cut = [&](const char* name, cv::Point2d world, const cv::Mat& sprite) {
        pack["map"][name] = frame(sprite_rect(world_to_screen(s.world, world), sprite)).clone();
    };
    cut("chest", s.world.chests[0].pos, chest_sprite(false));
    cut("chest_open", s.world.chests[1].pos, chest_sprite(true));
    cut("arcana_chest", s.world.arcana_chests[0].pos, arcana_chest_sprite());
    cut("chicken", s.world.chickens[0].pos, chicken_sprite());
}

void add_pause_map(TemplatePack& pack) {
    State s = sample_quiet_state(Screen::Pause, 1);
    const cv::Point2d c = s.world.camera;
    s.world.items = {{c + cv::Point2d(-240, -160), "빈책"}, {c + cv::Point2d(220, 200), "돌가면"}};
    s.world.chests = {{c + cv::Point2d(260, -200), false}};
    const cv::Mat frame = render(s);
    for (const FloorItem& item : s.world.items) {
        const cv::Point2d p = map_position(s, item.pos);
        const cv::Point at(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        pack["map_items"][item.name] = frame(sprite_rect(at, map_sprite(item.name))).clone();
    }
    const cv::Point2d p = map_position(s, s.world.chests[0].pos);
    const cv::Point at(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    pack["map_chest"]["상자"] = frame(cv::Rect(at.x - 17, at.y - 15, 34, 30)).clone();  // the icon, rim included
}

void add_portraits(TemplatePack& pack) {
    // The last row is cut by the list's edge; a scrolled list shows it whole.
    for (int scroll : {0, CHAR_ROW_PITCH}) {
        State s = sample_state(Screen::CharacterSelect, 1);
        s.char_select.scroll = scroll;
        const cv::Mat frame = render(s);
        for (int i = 0; i < 16; ++i) {
            const int row = i / 4;
            if ((row == 3) != (scroll > 0)) continue;
            const int cy = CHAR_ROW_Y[0] + row * CHAR_ROW_PITCH - scroll;
            const cv::Rect pic(CHAR_COL_X[static_cast<size_t>(i % 4)] - PORTRAIT_SIZE / 2, cy - 62, PORTRAIT_SIZE, PORTRAIT_SIZE);
            pack["chars"][std::string(CHARACTER_NAMES[static_cast<size_t>(i)])] = frame(pic).clone();
        }
    }
}

}  // namespace

TemplatePack make_template_pack() {
    TemplatePack pack;
    add_menu(pack);
    add_levelup_icons(pack);
    add_inventory_icons(pack);
    add_live_map(pack);
    add_pause_map(pack);
    add_portraits(pack);
    return pack;
}

PackReport export_templates(const std::filesystem::path& dir) {
    PackReport report;
    for (const auto& [folder, files] : make_template_pack()) {
        const std::filesystem::path sub = dir / core::utf8_path(folder);
        std::error_code ec;
        std::filesystem::create_directories(sub, ec);
        if (ec) throw std::runtime_error("cannot create folder " + core::path_utf8(sub) + ": " + ec.message());
        for (const auto& [name, picture] : files) {
            const std::filesystem::path file = sub / core::utf8_path(name + ".png");
            if (!core::write_png(file, picture)) throw std::runtime_error("cannot write " + core::path_utf8(file));
            ++report.files;
        }
    }
    return report;
}

}  // namespace brakken::sim
