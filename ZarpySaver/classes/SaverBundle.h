// The saver's own bundle, "eu.blinkvista.Blinkvista".
#pragma once

#include "foundation/Bundle.h"

#include <memory>

namespace saver {

inline constexpr const char* SaverBundleIdentifier = "eu.blinkvista.Blinkvista";

// The saver's bundle once the main bundle is open (the saver's bundle is the main one
// when it runs as itself); none when no open bundle has its identifier.
std::shared_ptr<ns::Bundle> saverBundleIfOpen();

}  // namespace saver
