/*
 * Cross-checks the recipe database, the icon folders and the simulator's catalogue by item name.
 * The first test goes from the database to the simulator and the icons, the second from the
 * catalogue back to the database, so a name missing on either side is reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/paths.hpp"
#include "decision/decide.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"
#include "sim/items.hpp"

using namespace brakken;
namespace sim = brakken::sim;

namespace {

// Template names are normalised before they are compared with the database's spelling; names that
// become equal merge into one entry.
std::set<std::string> names_of(const items::TemplateMap& templates) {
    std::set<std::string> out;
    for (const auto& t : templates) out.insert(items::normalize_name(t.name));
    return out;
}

// Joins the names from all these tables, so an item mentioned only as, say, an accessory in one
// recipe is still checked. The set drops repeats.
std::set<std::string> every_name(const decision::RecipeDb& db) {
    std::set<std::string> out(db.known_weapons.begin(), db.known_weapons.end());
    out.insert(db.evolved_results.begin(), db.evolved_results.end());
    out.insert(db.consumables.begin(), db.consumables.end());
    for (const auto& r : db.recipes) {
        out.insert(r.weapon);
        out.insert(r.result);
        out.insert(r.accessories.begin(), r.accessories.end());
    }
    for (const auto& [name, level] : db.weapon_max_level) out.insert(name);
    for (const auto& [name, p] : db.generic_priority) out.insert(name);
    return out;
}

}  // namespace

TEST(RecipeDbAndIcons, EveryItemOfTheDatabaseHasTheSimulatorsIcons) {
    const decision::RecipeDb db = decision::load_db();
    const auto icons = names_of(items::load_templates(core::data_path(items::TEMPLATE_DIR)));
    const auto inv_icons = names_of(items::load_templates(core::data_path(items::INVENTORY_TEMPLATE_DIR)));
    for (const std::string& name : every_name(db)) {
        SCOPED_TRACE(name);
        const sim::ItemInfo* info = sim::find_item(name);
        // An unknown name ends the whole test, since info is dereferenced below; a missing icon is
        // only noted and the loop goes on.
        ASSERT_NE(info, nullptr) << "the simulated game does not know it";
        EXPECT_TRUE(icons.count(name)) << "no level-up icon";
        if (info->cls != sim::ItemClass::Consumable) {
            EXPECT_TRUE(inv_icons.count(name)) << "no inventory icon";
        }
    }
}

TEST(RecipeDbAndIcons, DatabaseAndGameAgreeOnWeaponsAndTheirMaximumLevels) {
    const decision::RecipeDb db = decision::load_db();
    const auto names = every_name(db);
    for (const auto& info : sim::item_catalogue()) {
        const std::string name(info.name);
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.count(name)) << "an item the game offers is missing from the database";
        if (info.cls == sim::ItemClass::Consumable) {
            EXPECT_NE(std::find(db.consumables.begin(), db.consumables.end(), name), db.consumables.end());
            // Consumables skip the weapon and level checks.
            continue;
        }
        // Compares both answers, so an accessory taken for a weapon fails just as a missed weapon
        // does.
        EXPECT_EQ(decision::_is_weapon(name, db), sim::is_weapon_class(info.cls));
        if (sim::is_weapon_class(info.cls)) {
            EXPECT_EQ(decision::weapon_max_level(name, db), info.max_level);
        }
    }
}
