// The key equivalents of a menu tree: collected as records, and listed with the letters
// and digits still free for the usual modifier combinations.
#pragma once

#include "QuillmarkMacOS/AppKit/QuillmarkModifierKey.h"

#include "appkit/Menu.h"

#include <unordered_set>

namespace qmmac {

// Every item's key equivalent, depth first; the first of equal records stays.
std::unordered_set<MenuShortcut> collectShortcuts(const ns::Menu& menu);
// "Current Menu Shortcuts:", the records sorted, then "Available Menu Shortcuts:" with
// five lines of free characters, on standard output.
void debug_printShortcutInfos(const ns::Menu& menu);

}  // namespace qmmac
