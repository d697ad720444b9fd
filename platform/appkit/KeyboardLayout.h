// Stands in for the text input sources' current keyboard layout and UCKeyTranslate: the
// text a key types without modifiers, from GDK's key translation on the default display
// (the virtual key code goes to its X keycode through the shared key table). Absent
// without a display, for a code no key has, and for keys that type nothing.
// Not covered: dead-key state across calls, keyboard types, input-source lists.
#pragma once

#include <optional>
#include <string>

namespace ns {

enum class KeyTranslation { typed, nothing, failed };

struct TranslatedKey {
    KeyTranslation result = KeyTranslation::nothing;
    std::string text;
};

// Translates on the main thread's default display; starts GTK when it has not started.
TranslatedKey translateKeyWithoutModifiers(unsigned short virtualKeyCode);

}  // namespace ns
