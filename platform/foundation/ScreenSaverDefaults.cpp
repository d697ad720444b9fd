/*
 * Opens the defaults domain of one screen-saver module once its name has passed the check; a bad
 * name, or that of the global domain, stops the constructor but makes the factory return null.
 */
#include "foundation/ScreenSaverDefaults.h"

#include "foundation/Fatal.h"

namespace ss {

namespace {
const std::string& checkedName(const std::string& moduleName) {
    qm::precondition(ns::UserDefaults::isValidDomainName(moduleName) && moduleName != ns::UserDefaults::globalDomain,
                     "ScreenSaverDefaults: invalid module name");
    return moduleName;
}
}  // namespace

// The check wraps the argument so that it runs before the base class sees the name.
ScreenSaverDefaults::ScreenSaverDefaults(const std::string& moduleName)
    : ns::UserDefaults(checkedName(moduleName), Search::withGlobalDomain) {}

std::shared_ptr<ScreenSaverDefaults> ScreenSaverDefaults::forModuleWithName(const std::string& moduleName) {
    if (!ns::UserDefaults::isValidDomainName(moduleName) || moduleName == ns::UserDefaults::globalDomain) return nullptr;
    return std::make_shared<ScreenSaverDefaults>(moduleName);
}

}  // namespace ss
