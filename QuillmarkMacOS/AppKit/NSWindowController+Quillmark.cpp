/*
 * Passes show and close requests on to a window controller; toggling picks one of them by whether
 * the window is visible now.
 */
#include "NSWindowController+Quillmark.h"

#include "appkit/Window.h"

namespace qmmac {

void toggleWindow(ns::WindowController& controller) {
    auto window = controller.window();
    if (!window || !window->isVisible()) controller.showWindow();
    else controller.close();
}

void showWindow(ns::WindowController& controller) { controller.showWindow(); }

void closeWindow(ns::WindowController& controller) { controller.close(); }

}  // namespace qmmac
