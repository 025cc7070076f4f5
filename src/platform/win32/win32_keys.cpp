#include "platform/win32/win32_keys.hpp"

#include <array>
#include <stdexcept>
#include <string>

namespace brakken::platform::win32 {

namespace {

struct NamedKey {
    std::string_view name;
    KeyCode code;
};

// Fixed values rather than MapVirtualKey: these keys sit at the same place on every layout, and
// the extended arrows would otherwise be mapped to the keypad's scan codes.
constexpr std::array<NamedKey, 11> KEY_TABLE = {{
    {"space", {0x20, 0x39, false}},
    {"escape", {0x1B, 0x01, false}},
    {"enter", {0x0D, 0x1C, false}},
    {"up", {0x26, 0x48, true}},
    {"down", {0x28, 0x50, true}},
    {"left", {0x25, 0x4B, true}},
    {"right", {0x27, 0x4D, true}},
    {"f9", {0x78, 0x43, false}},
    {"f10", {0x79, 0x44, false}},
    {"f11", {0x7A, 0x57, false}},
    {"f12", {0x7B, 0x58, false}},
}};

}  // namespace

KeyCode key_code(std::string_view key) {
    for (const auto& entry : KEY_TABLE)
        if (entry.name == key) return entry.code;
    throw std::invalid_argument("unknown key name '" + std::string(key) + "'");
}

}  // namespace brakken::platform::win32
