#include <algorithm>

#include "platform/platform.hpp"

namespace brakken::platform {

const std::vector<std::string>& key_names() {
    static const std::vector<std::string> names = {"space", "escape", "enter", "up",  "down", "left",
                                                   "right", "f9",     "f10",   "f11", "f12"};
    return names;
}

bool is_known_key(std::string_view key) {
    const auto& names = key_names();
    return std::find(names.begin(), names.end(), key) != names.end();
}

}  // namespace brakken::platform
