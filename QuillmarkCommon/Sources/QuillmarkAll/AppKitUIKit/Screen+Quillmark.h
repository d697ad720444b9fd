// The screen accessors of the utility library.
#pragma once

#include "appkit/Screen.h"

#include <memory>

namespace qm {

// The main screen; stops the process when there is none (no display).
std::shared_ptr<ns::Screen> quillmark_mainScreen();
double quillmark_backingScaleFactor(const ns::Screen& screen);

}  // namespace qm
