/*
 * Defines the predefined brands through one macro: each accessor builds its brand on the first
 * call, named exactly like the accessor, and then returns that same object.
 */
#include "Emojis/Brand.h"

namespace emojis {

#define EMOJIS_BRAND(name)                     \
    const Brand& Brand::name() {               \
        static const Brand brand(#name);       \
        return brand;                          \
    }

EMOJIS_BRAND(Apple)
EMOJIS_BRAND(AppleFiles)
EMOJIS_BRAND(OpenMoji)
EMOJIS_BRAND(JoyPixels)
EMOJIS_BRAND(Twemoji)
EMOJIS_BRAND(NotoEmoji)
EMOJIS_BRAND(QuilCode)
EMOJIS_BRAND(QuilCodeBlue)
EMOJIS_BRAND(Pellow)

#undef EMOJIS_BRAND

}  // namespace emojis
