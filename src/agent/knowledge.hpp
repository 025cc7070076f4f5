#pragma once
// What an Agent knows about the game's items, read afresh for every run so that a changed
// recipe file or template pack takes effect at the next run.

#include "decision/decide.hpp"
#include "items/templates.hpp"

namespace brakken::agent {

struct Knowledge {
    decision::RecipeDb db;
    items::TemplateMap pop_tpl;       // level-up option icons
    items::TemplateMap inv_tpl;       // pause-screen inventory icons
    items::TemplateMap inv_tpl_full;  // both, the inventory's picture winning on equal names
    decision::KnownItems known;            // item names the agent can recognise
};

// Loads the recipe database and the icon templates, and checks every other template folder
// the agent uses; throws the error naming the first file that cannot be read or is damaged.
Knowledge load_knowledge();

// Reads the recipe database and every template folder the agent uses, as each run does; throws
// the error naming the first file that cannot be read or is damaged. Sends nothing.
void check_data_files();

}  // namespace brakken::agent
