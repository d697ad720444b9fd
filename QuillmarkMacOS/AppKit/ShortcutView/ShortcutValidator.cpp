/*
 * Judges a shortcut by its key code first, then by its modifiers.
 */
#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutValidator.h"

#include "appkit/Event.h"

#include <algorithm>

namespace qmmac::ShortcutValidator {

bool isShortcutValid(const Shortcut& shortcut) {
    if (std::find(functionKeys.begin(), functionKeys.end(), shortcut.keyCode) != functionKeys.end()) return true;
    namespace F = ns::ModifierFlags;
    // Shift alone is not enough: Shift-A is refused, Shift-F5 already passed above.
    return (shortcut.modifierFlags & (F::command | F::control | F::option)) != 0;
}

}  // namespace qmmac::ShortcutValidator
