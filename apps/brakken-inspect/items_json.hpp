#pragma once
// JSON forms of the item records: option records, inventory item records and decisions.

#include "decision/decide.hpp"
#include "inspect.hpp"
#include "items/inventory_item.hpp"
#include "items/option_record.hpp"

namespace brakken::inspect {

Json option_json(const items::OptionRecord& option);
Json inventory_item_json(const items::InventoryItem& item);
Json decision_json(const decision::Decision& decision);

}  // namespace brakken::inspect
