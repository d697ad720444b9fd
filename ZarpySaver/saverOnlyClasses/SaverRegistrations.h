// The modes the coordinator registers, one description per mode, in the registry's
// order; the blank mode and Random are appended when registration concludes.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"

#include <memory>
#include <vector>

namespace saver {

std::vector<std::shared_ptr<ScreenSaverDescription>> saverRegistrations();

}  // namespace saver
