#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutViewAlert.h"

#include "foundation/OSLog.h"

namespace qmmac {

namespace {

std::function<void(const std::string&)>& presenter() {
    static std::function<void(const std::string&)> current;
    return current;
}

}  // namespace

void runCriticalAlertModally(const std::string& title) {
    if (presenter()) {
        presenter()(title);
        return;
    }
    // No alert panel is wired up yet: the user's message still reaches the log.
    static const oslog::Logger logger("eu.blinkvista", "ShortcutView");
    logger.error("⚠️ %{public}s", title);
}

void setCriticalAlertPresenter(std::function<void(const std::string& title)> p) { presenter() = std::move(p); }

}  // namespace qmmac
