// The push button that sheets and small windows put at their foot.
#pragma once

#include "appkit/Button.h"

#include <memory>
#include <string>

namespace qmmac {

// A rounded push button with the title, placed by constraints; the key equivalent
// ("\r", "\x1b" or none) presses it.
std::shared_ptr<ns::Button> roundedPushButton(const std::string& title, const std::string& keyEquivalent = "");

}  // namespace qmmac
