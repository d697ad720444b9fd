// Showing and hiding a window controller's window.
#pragma once

#include "appkit/WindowController.h"

namespace qmmac {

// Shows the window when there is none or it is hidden; closes it when it shows.
void toggleWindow(ns::WindowController& controller);
void showWindow(ns::WindowController& controller);
void closeWindow(ns::WindowController& controller);

}  // namespace qmmac
