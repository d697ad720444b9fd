// The keyboard side of the global hot keys: the text a key of the current layout types,
// whether the system already uses a shortcut, and listings of the system hot keys and
// the keyboard input sources.
#pragma once

#include "QuillmarkMacOS/AppKit/ShortcutView/Shortcut.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qmmac::HotKeyHelper {

// What the current keyboard layout types for the key pressed without modifiers; absent
// without a layout (no display), for a code outside 0…65535, and for a key that types
// nothing (a dead key on its first press). A failed translation prints
// "Error at = <code>".
std::optional<std::string> lookupKeyCode(std::int64_t keyCode);

enum class HotKeyHelperError { alreadyUsed };

// alreadyUsed when an enabled system hot key has the key code and exactly the flags, or
// another X client holds the combination. An unreadable entry is logged and skipped.
std::optional<HotKeyHelperError> isShortcutAlreadyTakenBySystem(const Shortcut& shortcut);
// "sc = <flags>-<KEY> -> rawModifiers: <m>, rawKeyCode: <c>" per enabled entry, by key code.
void debug_printAllSystemHotKeys();
// "<index> val = <identifier>" per keyboard input source.
void debug_printAllKeyboardInputSources();

}  // namespace qmmac::HotKeyHelper
