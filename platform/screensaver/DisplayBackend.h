// What the host draws on: a list of places for saver views (virtual displays, X11
// windows on monitors, or the window XScreenSaver hands a hack) and the events that
// come from them (keys, new sizes, exposures, a request to end).
#pragma once

#include "appkit/Event.h"
#include "coregraphics/Geometry.h"
#include "screensaver/HostOptions.h"
#include "screensaver/HostedDisplay.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ss {

// One place for a saver view, in the host's order.
struct DisplaySlot {
    std::string name;          // "display-0", "preview"; used in file names
    cg::Rect frame;            // on the screen, in points
    double scale = 1;          // backing scale factor
    bool isPreview = false;
    int screenIndex = 0;
    std::optional<unsigned long> nativeWindow;  // the X11 window frames are shown in
    // In a window handed over by a daemon: the display of several that it covers.
    std::optional<HostedDisplay> hosted;
};

struct BackendEvents {
    std::function<void(std::size_t slot, const ns::Event& event)> key;
    std::function<void(std::size_t slot, cg::Size size)> resized;
    std::function<void()> quit;
    // A left click, its location in the window's points (y up).
    std::function<void(std::size_t slot, const ns::Event& event)> click;
    // The window's picture was lost (mapped, uncovered): it must be shown again.
    std::function<void(std::size_t slot)> exposed;
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // The places to show views; empty, with a log line, when the backend cannot start.
    virtual std::vector<DisplaySlot> open() = 0;
    // Events arrive on the main loop from now until close().
    virtual void startEvents(BackendEvents events) { (void)events; }
    virtual void close() {}
    // Whether a key that nothing takes ends the run (as a screen saver ends on a key).
    virtual bool unhandledKeyEnds() const { return false; }
};

// Virtual displays without a screen, from --display and --preview.
std::unique_ptr<DisplayBackend> makeHeadlessBackend(const HostOptions& options);
// One X11 window per monitor (windowed), or the window XScreenSaver gives.
std::unique_ptr<DisplayBackend> makeX11Backend(const HostOptions& options);

}  // namespace ss
