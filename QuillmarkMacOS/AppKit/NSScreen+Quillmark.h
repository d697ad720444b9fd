// Small operations on screens.
#pragma once

#include "appkit/Screen.h"

#include <memory>

namespace qmmac {

// The backing scale factor is exactly 2.
bool isRetina(const ns::Screen& screen);
// The first screen (the one with the menu bar), or none without screens.
std::shared_ptr<ns::Screen> menuBarScreen();

}  // namespace qmmac
