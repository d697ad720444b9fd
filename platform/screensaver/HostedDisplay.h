// Under a daemon that starts one hack process per monitor (XScreenSaver), each process
// serves one display of several: the host finds which one from the window it was
// handed (its X screen and, on that screen, its XRandR monitor) and says so here for the
// saver's coordinator. Display 0 is the main display: the primary monitor of X screen 0,
// else the monitor at that screen's origin. A process with its own windows (or
// headless) serves no such display, and nothing is set.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ss {

struct HostedDisplay {
    int index = 0;
    // The X display's name without the screen number ("host:1" of "host:1.0"), which
    // names the one activation all the hack processes share.
    std::string xDisplay;
    friend bool operator==(const HostedDisplay&, const HostedDisplay&) = default;
};

std::optional<HostedDisplay> hostedDisplay();
void setHostedDisplay(std::optional<HostedDisplay> display);

// One monitor of an X screen, in root-window pixels.
struct MonitorArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool primary = false;
};

// The display index of the point on the screen: the monitors of the screens before it
// count first; on each screen the primary monitor comes first (else the one at the
// origin), then the others in the server's order. A point on no monitor takes the
// monitor nearest to it; a screen without monitors counts as one display.
int displayIndexFor(const std::vector<std::vector<MonitorArea>>& screens, int screen, int x, int y);

// "host:1.0" → "host:1", ":0" → ":0".
std::string xDisplayWithoutScreen(const std::string& name);

}  // namespace ss
