// Stand-in for AppKit's NSScreen: the monitors of GDK's display, in the y-up global
// space whose origin is the lower left of the first monitor. The main screen is the
// first monitor. Without a display there are no screens.
// Not covered: colour spaces, screen-change notifications, per-monitor work areas off
// X11 (the visible frame is the whole frame there).
#pragma once

#include "coregraphics/Geometry.h"

#include "coregraphics/Image.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ns {

class Screen {
public:
    // Starts GTK when it can.
    static std::vector<std::shared_ptr<Screen>> screens();
    static std::shared_ptr<Screen> mainScreen();

    cg::Rect frame() const { return frame_; }
    cg::Rect visibleFrame() const { return visibleFrame_; }
    double backingScaleFactor() const { return scale_; }
    // "NSScreenNumber": the monitor's number on its display.
    const std::map<std::string, long>& deviceDescription() const { return description_; }
    std::string localizedName;

    Screen(cg::Rect frame, cg::Rect visibleFrame, double scale, long number, std::string name);

private:
    cg::Rect frame_;
    cg::Rect visibleFrame_;
    double scale_;
    std::map<std::string, long> description_;
};

// CGDisplayCreateImage: the pixels of the monitor with that "NSScreenNumber", read from
// the X server; none without a display, for an unknown number or when X refuses.
cg::ImagePtr displayCreateImage(long number);

}  // namespace ns
