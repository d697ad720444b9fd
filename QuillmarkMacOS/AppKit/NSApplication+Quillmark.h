// Whether the application shows dark. The About page asks this directly; there is no
// object runtime to send it a selector.
#pragma once

#include "appkit/Application.h"

namespace qmmac {

// The application's effective appearance is dark.
bool isDarkMode(const ns::Application& application);

}  // namespace qmmac
