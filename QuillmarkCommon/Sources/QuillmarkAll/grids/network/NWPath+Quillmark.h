// The state of a network path as key=value lines.
#pragma once

#include "foundation/NetworkPath.h"

#include <string>
#include <vector>

namespace qm {

// status, isExpensive, supportsDNS, supportsIPv4, supportsIPv6, availableInterfaces.
std::vector<std::string> qmStateDescription(const nw::Path& path);

}  // namespace qm
