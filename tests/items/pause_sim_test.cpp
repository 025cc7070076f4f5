#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "core/paths.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"
#include "sim/items.hpp"
#include "sim/pause_layout.hpp"
#include "sim/sim.hpp"

using namespace brakken;
namespace sim = brakken::sim;

namespace {

// The agent's templates for the pause screen: level-up icons, then inventory icons.
const items::TemplateMap& pause_templates() {
    static const items::TemplateMap pack =
        items::merge_templates(items::load_templates(core::data_path(items::TEMPLATE_DIR)),
                                  items::load_templates(core::data_path(items::INVENTORY_TEMPLATE_DIR)));
    return pack;
}

sim::State pause_screen(std::vector<sim::HeldItem> weapons, std::vector<sim::HeldItem> passives, std::uint64_t seed) {
    sim::State s = sim::sample_state(sim::Screen::Pause, seed);
    s.weapons = std::move(weapons);
    s.passives = std::move(passives);
    s.noise.enabled = true;  // the tint of the battle behind the panel varies with the seed
    return s;
}

// What the screen shows, item by item, as the simulator laid it out.
void expect_read_as_laid_out(const sim::State& s) {
    const auto held = items::parse_inventory(sim::render_frame(s), pause_templates());
    const auto slots = sim::inventory_layout(s);
    ASSERT_EQ(held.size(), slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const sim::InventorySlot& slot = slots[i];
        SCOPED_TRACE(::testing::Message() << "item " << i << " " << slot.name << " level " << slot.level);
        EXPECT_EQ(held[i].name, slot.name);
        EXPECT_GE(*held[i].score, items::INVENTORY_MATCH_THRESHOLD);
        EXPECT_EQ(held[i].level, slot.lit);
        EXPECT_EQ(held[i].shelf, slot.shelf);
        EXPECT_EQ(held[i].col, slot.col);
        EXPECT_EQ(held[i].icon_box, (std::array<int, 4>{slot.icon.x, slot.icon.y, slot.icon.br().x, slot.icon.br().y}));
    }
}

}  // namespace

TEST(PauseOnSimulator, FullInventoryOnTwoShelvesWithMaximumLevels) {
    // Weapons at 8 leave their ninth socket unlit; passives at 5 fill their six... but one.
    expect_read_as_laid_out(pause_screen({{"채찍", 8}, {"마늘", 5}, {"성수", 1}, {"룬트레이서", 8}, {"단검", 2}, {"도끼", 3}},
                                         {{"빈책", 5}, {"날개", 2}, {"시금치", 1}, {"촛대", 4}, {"왕관", 5}, {"매혹구", 3}},
                                         1));
}

TEST(PauseOnSimulator, PartialInventoriesOverDifferentStagesAndTints) {
    expect_read_as_laid_out(pause_screen({{"마법지팡이", 3}}, {}, 2));
    expect_read_as_laid_out(pause_screen({{"성경", 2}, {"불의지팡이", 7}}, {{"복제반지", 2}}, 3));
    // Seven items: the seventh opens the second shelf, whatever its class.
    expect_read_as_laid_out(pause_screen({{"채찍", 4}, {"마늘", 2}, {"성수", 1}, {"번개반지", 2}},
                                         {{"클로버", 1}, {"왕관", 2}, {"돌가면", 5}}, 4));
}

TEST(PauseOnSimulator, GoldSpecksInsideIconsAreNoPips) {
    // These two icons hold 7 x 7 gold details of their own.
    expect_read_as_laid_out(pause_screen({{"헬파이어", 1}, {"발키리터너", 1}, {"왕관", 1}}, {{"금반지", 2}}, 5));
}

TEST(PauseOnSimulator, EveryHeldItemOfTheCatalogueIsReadByNameAndLevel) {
    std::vector<sim::HeldItem> held;
    for (const auto& info : sim::item_catalogue())
        if (info.cls != sim::ItemClass::Consumable) held.push_back({std::string(info.name), 1 + static_cast<int>(held.size()) % info.max_level});
    for (std::size_t first = 0; first < held.size(); first += 12) {
        const std::vector<sim::HeldItem> some(held.begin() + static_cast<std::ptrdiff_t>(first),
                                              held.begin() + static_cast<std::ptrdiff_t>(std::min(first + 12, held.size())));
        std::vector<sim::HeldItem> weapons, passives;
        for (const auto& h : some) (sim::is_weapon_class(sim::item_info(h.name).cls) ? weapons : passives).push_back(h);
        SCOPED_TRACE(::testing::Message() << "items from " << first);
        expect_read_as_laid_out(pause_screen(weapons, passives, 10 + first));
    }
}

TEST(PauseOnSimulator, LevelsAloneWithoutTemplatesAndNothingOffThePauseScreen) {
    const sim::State s = pause_screen({{"채찍", 8}}, {{"빈책", 5}}, 6);
    const auto held = items::parse_inventory(sim::render_frame(s));
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].level, 8);
    EXPECT_EQ(held[1].level, 5);
    EXPECT_FALSE(held[0].name);
    EXPECT_EQ(held[0].score, 0.0);
    // (A gold spark over a dark socket-coloured backdrop can pass for a pip, so the other
    // screens are shown without their particles.)
    for (sim::Screen screen : sim::all_screens()) {
        if (screen == sim::Screen::Pause) continue;
        const sim::State other = sim::sample_state(screen, 7);
        EXPECT_TRUE(items::parse_inventory(sim::render_frame(other), pause_templates()).empty())
            << sim::screen_name(screen);
    }
}
