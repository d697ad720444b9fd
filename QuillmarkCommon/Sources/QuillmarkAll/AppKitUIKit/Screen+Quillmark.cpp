/*
 * Gives access to the main screen, stopping when it is absent so callers need no null check, and
 * to a screen's scale factor.
 */
#include "QuillmarkAll/AppKitUIKit/Screen+Quillmark.h"

#include "foundation/Fatal.h"

namespace qm {

std::shared_ptr<ns::Screen> quillmark_mainScreen() {
    auto screen = ns::Screen::mainScreen();
    if (!screen) qm::fatal("There is no main screen");
    return screen;
}

double quillmark_backingScaleFactor(const ns::Screen& screen) { return screen.backingScaleFactor(); }

}  // namespace qm
