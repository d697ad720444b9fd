#include "NSApplication+Quillmark.h"

#include "NSAppearance+Quillmark.h"

namespace qmmac {

bool isDarkMode(const ns::Application& application) {
    auto appearance = application.effectiveAppearance();
    return appearance && isDarkMode(*appearance);
}

}  // namespace qmmac
