// Window helpers: the retina test, pinning a view to the content layout guide,
// centring on the screen, and a dump of the key-view loop.
#pragma once

#include "QuillmarkAll/AppKitUIKit/NSLayoutConstraint+Quillmark.h"
#include "appkit/Window.h"

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qmmac {

// The backing scale factor is exactly 2.
bool isRetina(const ns::Window& window);

// view.top = guide.top + top and view.bottom = guide.bottom − bottom, each only when
// its distance is given; activated, in that order.
qm::Constraints qmbAttachView(ns::Window& window, const std::shared_ptr<ns::View>& view,
                              std::optional<double> topLayoutGuide, std::optional<double> bottomLayoutGuide);

// The origin that centres a window frame on a screen frame. The screen's own origin is
// not added, as the library has always done: on a second screen the window lands on
// the first.
cg::Point centredOriginIgnoringScreenOrigin(cg::Rect windowFrame, cg::Rect screenFrame);
// Moves the window there; nothing for a window on no screen.
void setFrameOriginToPositionWindowInCenterOfScreen(ns::Window& window);

// The lines of the key-view dump; qmPrintKeyLoop prints them.
std::vector<std::string> renderKeyLoop(const ns::Window& window);
void qmPrintKeyLoop(const ns::Window& window);

// Writes the values with the separator between them and the terminator after them.
template <typename... Values>
void sprint(const std::string& separator, const std::string& terminator, const Values&... values) {
    std::ostringstream out;
    bool first = true;
    ((out << (first ? "" : separator) << values, first = false), ...);
    out << terminator;
    std::fputs(out.str().c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace qmmac
