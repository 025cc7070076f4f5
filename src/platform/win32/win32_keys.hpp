#pragma once
// How each key name reaches the game: the virtual key, the set-1 scan code and the extended flag
// that a physical keyboard reports for it. Games that read raw input or DirectInput look at the
// scan code, and the arrow keys are the extended ones (not the keypad's).

#include <cstdint>
#include <string_view>

namespace brakken::platform::win32 {

struct KeyCode {
    std::uint16_t virtual_key = 0;
    std::uint16_t scan_code = 0;
    bool extended = false;
};

// Throws std::invalid_argument for a name that is not one of the key names.
KeyCode key_code(std::string_view key);

}  // namespace brakken::platform::win32
