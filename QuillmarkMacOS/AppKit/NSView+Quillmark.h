// Small operations on views: the layer's background colour and the dragged types.
#pragma once

#include "appkit/View.h"
#include "coregraphics/appkit/Color.h"
#include "coregraphics/appkit/Image.h"

#include <functional>
#include <string>
#include <vector>

namespace qmmac {

// The layer's background colour; cyan while it has none. Reading makes the view
// layer-backed too.
ns::ColorPtr qmBackgroundColor(ns::View& view);
void setQmBackgroundColor(ns::View& view, const ns::ColorPtr& color);
// Reads, lets the block change the colour, writes it back.
void modifyQmBackgroundColor(ns::View& view, const std::function<void(ns::ColorPtr&)>& change);
// Layer-backed with no background colour.
void qmBackgroundColorReset(ns::View& view);

// Makes the registered dragged types equal to the list, registering or unregistering
// only when something differs.
void setRegisteredDraggedTypes(ns::View& view, const std::vector<std::string>& types);

// The snapshot of the view's whole window content, sized as the content view's bounds;
// none, with a log line, for a view in no window or a window that gives no picture.
ns::ImagePtr capture(ns::View& view);

}  // namespace qmmac
