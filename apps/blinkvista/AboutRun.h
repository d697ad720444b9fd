// blinkvista --about: the About window as a critical sheet on a small host window.
#pragma once

#include "screensaver/HostOptions.h"

namespace blinkvista {

// Runs until the sheet ends or --seconds pass; the exit status.
int runAbout(const ss::HostOptions& options);

}  // namespace blinkvista
