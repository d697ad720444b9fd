// An X server for one test process alone.
#pragma once

namespace sstest {

// Starts Xvfb once for this process and points DISPLAY at it, so that the windows of
// tests that run side by side never cover each other's pictures. Without Xvfb the
// DISPLAY stays as it was. True when DISPLAY names a server afterwards.
bool ensurePrivateXServer();

}  // namespace sstest
