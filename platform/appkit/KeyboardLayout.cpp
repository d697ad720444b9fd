/*
 * Finds a key's plain text in three steps: virtual code to X keycode, keycode to GDK key value
 * with no modifier and group 0, key value to UTF-8.
 */
#include "appkit/KeyboardLayout.h"

#include "appkit/Gtk.h"
#include "appkit/KeyCodes.h"

#include <gtk/gtk.h>

namespace ns {

TranslatedKey translateKeyWithoutModifiers(unsigned short virtualKeyCode) {
    const unsigned keycode = xKeycodeForVirtualKeyCode(virtualKeyCode);
    if (keycode == 0 || !gtk::start()) return {};
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return {};
    guint keyval = 0;
    int effectiveGroup = 0, level = 0;
    GdkModifierType consumed{};
    if (!gdk_display_translate_key(display, keycode, GdkModifierType(0), 0, &keyval, &effectiveGroup, &level,
                                   &consumed))
        return {KeyTranslation::failed, {}};
    const gunichar scalar = gdk_keyval_to_unicode(keyval);
    // Keys such as the arrows have a key value but no character.
    if (scalar == 0) return {};
    char utf8[8];
    // No terminator is written, so the length bounds the string.
    const int length = g_unichar_to_utf8(scalar, utf8);
    return {KeyTranslation::typed, std::string(utf8, std::size_t(length))};
}

}  // namespace ns
