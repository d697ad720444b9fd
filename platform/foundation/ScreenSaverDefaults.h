// Stand-in for the ScreenSaver framework's ScreenSaverDefaults: the user-defaults store
// of one screen-saver module, kept in the domain named by the module
// ($XDG_CONFIG_HOME/blinkvista/<moduleName>.json). It reads like a suite: the module's
// domain, then the global domain, then registered defaults.
#pragma once

#include "foundation/UserDefaults.h"

#include <memory>
#include <string>

namespace ss {

class ScreenSaverDefaults : public ns::UserDefaults {
public:
    // Stops the process for a module name that cannot name a domain.
    explicit ScreenSaverDefaults(const std::string& moduleName);

    // None when the module name cannot name a domain (the platform's failable form).
    static std::shared_ptr<ScreenSaverDefaults> forModuleWithName(const std::string& moduleName);
};

}  // namespace ss
