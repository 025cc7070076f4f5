#include "agent/knowledge.hpp"

#include <string_view>

#include "core/paths.hpp"
#include "items/identify.hpp"
#include "items/inventory.hpp"
#include "mapsearch/gamemap.hpp"
#include "mapsearch/mapnav.hpp"
#include "recognition/menu_templates.hpp"

namespace brakken::agent {

namespace {

// A broken database or a damaged template is named here, before any key can be touched, not
// in the middle of a level-up pop-up; a damaged template would otherwise be skipped in silence
// and its item or screen never recognised.
Knowledge read_knowledge() {
    Knowledge k{decision::load_db(), items::load_templates_checked(core::data_path(items::TEMPLATE_DIR)),
                items::load_templates_checked(core::data_path(items::INVENTORY_TEMPLATE_DIR)), {}, {}};
    for (std::string_view dir : {mapsearch::TEMPLATE_DIR, mapsearch::ITEM_TEMPLATE_DIR, mapsearch::CHEST_TEMPLATE_DIR,
                                 recognition::MENU_TEMPLATE_DIR})
        (void)items::load_templates_checked(core::data_path(dir));
    return k;
}

}  // namespace

void check_data_files() { (void)read_knowledge(); }

Knowledge load_knowledge() {
    Knowledge k = read_knowledge();
    k.inv_tpl_full = items::merge_templates(k.pop_tpl, k.inv_tpl);
    for (const auto* map : {&k.pop_tpl, &k.inv_tpl})
        for (const auto& entry : *map) k.known.insert(items::normalize_name(entry.name));
    return k;
}

}  // namespace brakken::agent
