/*
 * Holds the matching in items against the one in plain_way on frames rendered by the simulator.
 * Both get the same frame and the same templates, so a difference in name, position or score comes
 * from the matching itself. One test covers level-up options, the other a pause screen of held
 * items.
 */
#include <gtest/gtest.h>

#include "core/paths.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"
#include "items/plain_way.hpp"
#include "sim/sim.hpp"

using namespace brakken;
namespace sim = brakken::sim;

// The matching kept between calls must answer exactly as one cv::matchTemplate per pair does.
TEST(PlainWayOnSimulator, IdentificationAgreesOnAFourBoxPopUpWithParticles) {
    const auto icons = items::load_templates(core::data_path(items::TEMPLATE_DIR));
    sim::State s = sim::sample_state(sim::Screen::LevelUp, 21);
    s.levelup.options = {{.item = "룬트레이서", .ribbon = true}, {.item = "왕관"}, {.item = "큰금화주머니", .kind = sim::OptionKind::Always},
                         {.item = "잘뭣된주문의재", .evo = true}};
    s.noise.enabled = true;
    const BgrFrame frame = sim::render_frame(s);
    // Computed once for both passes, since the plain way keeps nothing between calls.
    const auto plain = plain_way::identify_all(frame, 4, icons);
    // Twice: the second call runs on spectra kept from the first.
    for (int pass = 0; pass < 2; ++pass) {
        const auto fast = items::identify_all(frame, 4, icons);
        for (std::size_t b = 0; b < 4; ++b) {
            SCOPED_TRACE(b);
            EXPECT_EQ(fast[b].name, plain[b].name);
            // The tolerance allows for rounding between the two computations; name and position
            // must still be equal.
            EXPECT_NEAR(fast[b].score, plain[b].score, 1e-4);
            EXPECT_EQ(fast[b].pos, plain[b].pos);
        }
    }
}

TEST(PlainWayOnSimulator, InventoryAgreesOnAFullPauseScreen) {
    const auto templates = items::merge_templates(items::load_templates(core::data_path(items::TEMPLATE_DIR)),
                                                     items::load_templates(core::data_path(items::INVENTORY_TEMPLATE_DIR)));
    sim::State s = sim::sample_state(sim::Screen::Pause, 22);
    s.weapons = {{"오망성", 8}, {"하얀비둘기", 2}, {"검은비둘기", 1}, {"시곗바늘", 7}, {"월계수", 3}, {"헬파이어", 1}};
    s.passives = {{"은반지", 5}, {"금반지", 4}, {"좌메탈리오", 1}, {"우메탈리오", 2}, {"토로나의상자", 6}, {"티라미수", 2}};
    s.noise.enabled = true;
    const BgrFrame frame = sim::render_frame(s);
    const auto fast = items::parse_inventory(frame, templates);
    // The plain version takes levels and places from items::parse_inventory itself, so comparing
    // those here would prove nothing; names and scores are what it works out independently.
    const auto plain = plain_way::parse_inventory(frame, templates);
    // Six weapons and six passives. Both sizes are asserted because the loop indexes the two lists
    // together.
    ASSERT_EQ(fast.size(), 12u);
    ASSERT_EQ(plain.size(), 12u);
    for (std::size_t i = 0; i < fast.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fast[i].name, plain[i].name);
        EXPECT_NEAR(*fast[i].score, *plain[i].score, 1e-4);
    }
}
