// Two operations on AppKit's image representations: cropping a bitmap and its size in pixels.
#pragma once

#include "QuillmarkAll/grids/IntGeometry.h"
#include "coregraphics/appkit/ImageRep.h"

namespace qm {

// A new representation of the pixels in the rectangle (pixel coordinates from the top
// left); the receiver itself when nothing can be cut.
ns::BitmapImageRepPtr cropToRect(const ns::BitmapImageRepPtr& rep, cg::Rect rect);

// pixelsWide and pixelsHigh.
IntSize pixelsSize(const ns::ImageRep& rep);

}  // namespace qm
