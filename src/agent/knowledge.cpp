// What an Agent knows about the game's items, read afresh for every run so that a changed
// recipe file or template pack takes effect at the next run.

#include "agent/agent.hpp"
#include "core/paths.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"
#include "mapsearch/gamemap.hpp"
#include "mapsearch/mapnav.hpp"
#include "recognition/menu_templates.hpp"

namespace brakken::run_agent {

namespace {

struct Knowledge {
    decide::RecipeDb db;
    identify::TemplateMap pop_tpl;
    identify::TemplateMap inv_tpl;
};

// A broken database or a damaged template is named here, before any key can be touched, not
// in the middle of a level-up pop-up; a damaged template would otherwise be skipped in silence
// and its item or screen never recognised.
Knowledge read_knowledge() {
    Knowledge k{decide::load_db(), identify::load_templates_checked(core::data_path(identify::TEMPLATE_DIR)),
                identify::load_templates_checked(core::data_path(inventory::TEMPLATE_DIR))};
    for (std::string_view dir : {gamemap::TEMPLATE_DIR, mapnav::ITEM_TEMPLATE_DIR, mapnav::CHEST_TEMPLATE_DIR,
                                 perceive::MENU_TEMPLATE_DIR})
        (void)identify::load_templates_checked(core::data_path(dir));
    return k;
}

}  // namespace

void check_data_files() { (void)read_knowledge(); }

void Agent::_load_knowledge() {
    Knowledge k = read_knowledge();
    db = std::move(k.db);
    pop_tpl = std::move(k.pop_tpl);
    inv_tpl = std::move(k.inv_tpl);
    inv_tpl_full = identify::merge_templates(pop_tpl, inv_tpl);
    known.clear();
    for (const auto* map : {&pop_tpl, &inv_tpl})
        for (const auto& entry : *map) known.insert(inventory::normalize_name(entry.name));
}

}  // namespace brakken::run_agent
