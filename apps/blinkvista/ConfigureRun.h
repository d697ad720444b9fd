// blinkvista --configure: the saver's configure sheet on a small host window, asked of
// the preview's principal view as the system's settings pane asks.
#pragma once

#include "screensaver/HostOptions.h"

namespace blinkvista {

// Runs until the sheet ends (--seconds cancel it); the exit status.
int runConfigure(const ss::HostOptions& options);

}  // namespace blinkvista
