#include "NSScreen+Quillmark.h"

namespace qmmac {

bool isRetina(const ns::Screen& screen) { return screen.backingScaleFactor() == 2; }

std::shared_ptr<ns::Screen> menuBarScreen() {
    auto screens = ns::Screen::screens();
    if (screens.empty()) return nullptr;
    return screens.front();
}

}  // namespace qmmac
