/*
 * Finds the saver's bundle by identifier, after opening the main bundle.
 */
#include "ZarpySaver/classes/SaverBundle.h"

namespace saver {

std::shared_ptr<ns::Bundle> saverBundleIfOpen() {
    ns::Bundle::main();
    return ns::Bundle::withIdentifier(SaverBundleIdentifier);
}

}  // namespace saver
