// The modal critical alert the shortcut recorder shows when the system already uses a
// combination. Tests put a presenter of their own in its place, so that nothing blocks.
#pragma once

#include <functional>
#include <string>

namespace qmmac {

// Shows a critical alert with the title, without informative text or extra buttons, and
// waits until the user dismisses it.
void runCriticalAlertModally(const std::string& title);

// Replaces what runCriticalAlertModally does; an empty function restores the default.
void setCriticalAlertPresenter(std::function<void(const std::string& title)> presenter);

}  // namespace qmmac
