// Pango contexts and layouts shared by fonts and text drawing (internal to the layer).
#pragma once

#include "coregraphics/Handles.h"
#include "coregraphics/TextDrawing.h"

#include <pango/pangocairo.h>

#include <string_view>

namespace ct::layout {

// A context on this thread's pangocairo font map, at 72 points per inch, unhinted.
PangoContext* measuringContext();
// Gives a context the same resolution and font options.
void configure(PangoContext* context);

// The text laid out with the attributes. A width of 0 or less leaves lines unbroken
// except at line feeds; a height above 0 (with truncation) limits the lines.
cg::GObjectHandle<PangoLayout> make(PangoContext* context, std::string_view text, const TextAttributes& attributes,
                                    cg::Float width, cg::Float height = 0, bool truncateLastLine = false);

// Logical (advance) extents in points.
cg::Rect logicalExtents(PangoLayout* layout);
// Extents of the drawn pixels in points.
cg::Rect inkExtents(PangoLayout* layout);

}  // namespace ct::layout
