// The modes the coordinator registers, one description per mode, in the registry's
// order; the blank mode and Random are appended when registration concludes.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"

#include <memory>
#include <string>
#include <vector>

namespace saver {

std::vector<std::shared_ptr<ScreenSaverDescription>> saverRegistrations();

// Every code the coordinator's registry holds, in its order, with "Blank" and "Random"
// last; made without starting the coordinator.
std::vector<std::string> registeredModeCodes();

}  // namespace saver
