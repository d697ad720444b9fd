// Key codes as texts and back: the symbol that shows a key in a shortcut (a glyph for
// keys that print nothing), a developer's name for each special key, the key code of a
// typed name, and the platform's constant names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qmmac::ShortcutHelper {

// ns::NotFound gives an empty text; a special key its symbol; any other key its layout text.
std::optional<std::string> symbolsStringForKeyCode(std::int64_t keyCode);
// ns::NotFound gives an empty text; a special key its name; any other key its layout text
// and "-KEY", or absent when the layout types nothing for it.
std::optional<std::string> stringForKeyCode(std::int64_t keyCode);
// The first key 0…126 whose layout text is the lower-cased text, else "f1"…"f20" and
// "space"; absent otherwise. Translates up to 127 keys: not for per-event work.
std::optional<std::int64_t> keyCodeForString(std::string_view text);
// "<code> = <kVK name>" for the 112 named key codes, ascending.
void debug_printConstants();

}  // namespace qmmac::ShortcutHelper
