// The keyboard side of the global hot keys: the text a key of the current layout types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qmmac::HotKeyHelper {

// What the current keyboard layout types for the key pressed without modifiers; absent
// without a layout (no display), for a code outside 0…65535, and for a key that types
// nothing (a dead key on its first press). A failed translation prints
// "Error at = <code>".
std::optional<std::string> lookupKeyCode(std::int64_t keyCode);

}  // namespace qmmac::HotKeyHelper
