/*
 * Draws level-up pop-ups with the simulator and checks that identification reads back each box's
 * name, score and icon position. A test lists its boxes as Shown entries; popup() renders them,
 * identified() matches the frame against a template set, and expect_named() compares the records
 * with the same entries. The box count comes from recognition rather than from the test, so a
 * miscounted pop-up fails here too.
 */
#include <gtest/gtest.h>

#include "items/identify.hpp"
#include "recognition/perceive.hpp"
#include "sim/items.hpp"
#include "sim/sim.hpp"

using namespace brakken;
namespace sim = brakken::sim;

namespace {

// Loaded on the first call and shared by the tests after it, so a test that needs fewer templates
// builds its own map.
const items::TemplateMap& icon_pack() {
    static const items::TemplateMap pack = items::load_templates();
    return pack;
}

struct Shown {
    std::string item;
    bool ribbon = false;
    bool always = false;
    bool evo = false;
};

// A level-up pop-up with these options, as the game would show it.
BgrFrame popup(const std::vector<Shown>& shown, std::uint64_t seed, bool noise = false) {
    // The sampled state brings its own options; they are cleared so that only the requested boxes
    // are drawn.
    sim::State s = sim::sample_state(sim::Screen::LevelUp, seed);
    s.levelup.options.clear();
    for (const Shown& o : shown)
        s.levelup.options.push_back({.item = o.item,
                                     .evo = o.evo,
                                     .kind = o.always ? sim::OptionKind::Always : sim::OptionKind::Normal,
                                     .ribbon = o.ribbon,
                                     .is_new = !o.evo});
    // The seed's parity decides the panel: seed 11 draws without it, seed 12 with it.
    s.levelup.resource_panel = seed % 2 == 0;
    s.noise.enabled = noise;
    return sim::render_frame(s);
}

std::vector<items::OptionRecord> identified(const BgrFrame& frame, const items::TemplateMap& templates) {
    return items::identify_all(frame, recognition::count_option_boxes(to_rgb(frame)), templates);
}

void expect_named(const std::vector<items::OptionRecord>& got, const std::vector<Shown>& shown) {
    // A wrong count leaves this function here, before got[b] could be read past its end.
    ASSERT_EQ(got.size(), shown.size());
    for (std::size_t b = 0; b < shown.size(); ++b) {
        SCOPED_TRACE(::testing::Message() << "box " << b << " " << shown[b].item);
        EXPECT_EQ(got[b].name, shown[b].item);
        EXPECT_GE(got[b].score, items::MATCH_THRESHOLD);
        // The small slack allows for rounding in a perfect match.
        EXPECT_LE(got[b].score, 1.0 + 1e-6);
        const int top = sim::BOX_Y_RANGES[b][0];
        // A ribbon moves the expected icon sideways only; its height depends on the box alone.
        EXPECT_EQ(got[b].pos, (std::array<int, 2>{sim::ICON_X0 + (shown[b].ribbon ? sim::RIBBON_ICON_SHIFT : 0),
                                                  top + sim::ICON_TOP_OFFSET}));
    }
}

}  // namespace

TEST(PopUpOnSimulator, EveryItemIsNamedInPopUpsOfOneToFourBoxes) {
    ASSERT_EQ(icon_pack().size(), sim::item_catalogue().size());
    std::vector<std::string> items;
    for (const auto& info : sim::item_catalogue()) items.emplace_back(info.name);
    // Pop-ups of 1, 2, 3 and then 4 boxes until every item has been offered; ribbons and "evo:"
    // marks come by turns, and consumables come in the olive "always" boxes, as the game offers them.
    std::size_t next = 0;
    for (int popup_no = 0; next < items.size(); ++popup_no) {
        // Pop-ups 0, 1 and 2 get 1, 2 and 3 boxes, later ones 4; the outer minimum keeps the last
        // pop-up within the items left.
        const std::size_t boxes = std::min<std::size_t>(std::min(popup_no + 1, 4), items.size() - next);
        std::vector<Shown> shown;
        // next runs on across pop-ups: ribbons fall on items 1, 4, 7 and evo marks on 3, 7, 11, so
        // item 7 has both.
        for (std::size_t b = 0; b < boxes; ++b, ++next)
            shown.push_back({items[next], next % 3 == 1, sim::item_info(items[next]).cls == sim::ItemClass::Consumable,
                             next % 4 == 3});
        SCOPED_TRACE(::testing::Message() << "pop-up " << popup_no);
        expect_named(identified(popup(shown, static_cast<std::uint64_t>(popup_no + 1)), icon_pack()), shown);
    }
}

TEST(PopUpOnSimulator, RibbonVariantsWithFourBoxesAndParticles) {
    const std::vector<Shown> shown = {
        {"채찍", true}, {"빈책", false, false, true}, {"마늘", true}, {"치킨", true, true}};
    expect_named(identified(popup(shown, 11), icon_pack()), shown);
    expect_named(identified(popup(shown, 12, true), icon_pack()), shown);
}

TEST(PopUpOnSimulator, UnknownIconsStayUnnamedWithScoreAndPosition) {
    items::TemplateMap without;
    for (const auto& t : icon_pack())
        if (t.name != "성수" && t.name != "날개") without.push_back(t);
    const std::vector<Shown> shown = {{"성수"}, {"채찍", true}, {"날개", true}};
    const auto got = identified(popup(shown, 5), without);
    ASSERT_EQ(got.size(), 3u);
    // Boxes 0 and 2 hold the items whose templates were left out; box 1 must still be named
    // between them.
    for (std::size_t b : {0u, 2u}) {
        EXPECT_FALSE(got[b].name) << *got[b].name;
        EXPECT_LT(got[b].score, items::MATCH_THRESHOLD);
        EXPECT_GT(got[b].score, 0.0);
        EXPECT_TRUE(got[b].pos);
    }
    EXPECT_EQ(got[1].name, "채찍");
}
