// Small operations on screens.
#pragma once

#include "appkit/Screen.h"
#include "coregraphics/appkit/Image.h"

#include <memory>

namespace qmmac {

// The backing scale factor is exactly 2.
bool isRetina(const ns::Screen& screen);
// The first screen (the one with the menu bar), or none without screens.
std::shared_ptr<ns::Screen> menuBarScreen();
// The monitor's pixels, sized in points (pixels over the backing scale). None, with
// "Failed to get CGDisplayCreateImageForRect(<number>)" on standard output, when the
// display gives no image; a screen without a number prints an empty number.
ns::ImagePtr capture(const ns::Screen& screen);

}  // namespace qmmac
