#include "QuillmarkMacOS/AppKit/ShortcutView/HotKeyHelper.h"

#include "appkit/KeyboardLayout.h"

#include <cstdio>

namespace qmmac::HotKeyHelper {

std::optional<std::string> lookupKeyCode(std::int64_t keyCode) {
    if (keyCode < 0 || keyCode > 0xFFFF) return std::nullopt;
    const ns::TranslatedKey key = ns::translateKeyWithoutModifiers(static_cast<unsigned short>(keyCode));
    switch (key.result) {
        case ns::KeyTranslation::typed:
            return key.text.empty() ? std::nullopt : std::optional(key.text);
        case ns::KeyTranslation::nothing:
            return std::nullopt;
        case ns::KeyTranslation::failed:
            std::printf("Error at = %lld\n", static_cast<long long>(keyCode));
            std::fflush(stdout);
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace qmmac::HotKeyHelper
