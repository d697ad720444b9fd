// Canvases that show a plain view in place of a MetalKit view (the blank mode) hand the
// wrapper that view through this interface, so the wrapper can put it on screen.
#pragma once

#include "appkit/View.h"

#include <memory>

namespace saver {

class CanvasPlainView {
public:
    virtual ~CanvasPlainView() = default;
    virtual std::shared_ptr<ns::View> plainAnimationView() const = 0;
    // The view that goes on screen and carries the info label: the plain view itself,
    // unless the canvas shows it on a surface of its own that draws the label.
    virtual std::shared_ptr<ns::View> plainScreenView() const { return plainAnimationView(); }
};

}  // namespace saver
