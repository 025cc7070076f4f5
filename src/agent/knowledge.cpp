// What an Agent knows about the game's items, read afresh for every run so that a changed
// recipe file or template pack takes effect at the next run.

#include "agent/agent.hpp"
#include "core/paths.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"

namespace brakken::run_agent {

void Agent::_load_knowledge() {
    // First, and before any key can be touched: a broken database must stop the run here,
    // not in the middle of a level-up pop-up.
    db = decide::load_db();
    pop_tpl = identify::load_templates();
    inv_tpl = identify::load_templates(core::data_path(inventory::TEMPLATE_DIR));
    inv_tpl_full = identify::merge_templates(pop_tpl, inv_tpl);
    known.clear();
    for (const auto* map : {&pop_tpl, &inv_tpl})
        for (const auto& entry : *map) known.insert(inventory::normalize_name(entry.name));
}

}  // namespace brakken::run_agent
