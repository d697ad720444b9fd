// Which key combinations may serve as a shortcut: a function key with any modifiers, any
// other key with command, control or option.
#pragma once

#include "QuillmarkMacOS/AppKit/ShortcutView/Shortcut.h"

#include <array>
#include <cstdint>

namespace qmmac::ShortcutValidator {

// F1 … F20.
inline constexpr std::array<std::int64_t, 20> functionKeys = {122, 120, 99,  118, 96,  97, 98, 100, 101, 109,
                                                              103, 111, 105, 107, 113, 106, 64, 79,  80,  90};

bool isShortcutValid(const Shortcut& shortcut);

}  // namespace qmmac::ShortcutValidator
