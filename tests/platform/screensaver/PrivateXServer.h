// An X server for one test process alone.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace sstest {

// An Xvfb of the caller's alone, for a test that ends it: its display name (":N") and
// process id. It goes with the caller at the latest.
struct OwnXServer {
    std::string display;
    pid_t pid = 0;
};
std::optional<OwnXServer> startOwnXServer();

// Starts Xvfb once for this process and points DISPLAY at it, so that the windows of
// tests that run side by side never cover each other's pictures. Without Xvfb the
// DISPLAY stays as it was. True when DISPLAY names a server afterwards.
bool ensurePrivateXServer();

}  // namespace sstest
