#pragma once
// The menu automation: the name and button tables, input primitives, run start and return to title.

#include "menus/menu_buttons.hpp"
#include "menus/menu_input.hpp"
#include "menus/menu_log.hpp"
#include "menus/menu_shot.hpp"
#include "menus/menu_tables.hpp"
#include "menus/menu_timing.hpp"
#include "menus/menu_waits.hpp"
#include "menus/return_to_title.hpp"
#include "menus/start_run.hpp"
