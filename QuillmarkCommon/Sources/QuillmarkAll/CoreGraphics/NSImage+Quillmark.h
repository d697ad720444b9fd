// The utility library's operations on AppKit images that the emoji sources use: the
// image's bitmap, its PNG data, and making an image by drawing into a fresh bitmap.
#pragma once

#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"
#include "coregraphics/appkit/Image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

// The image's bitmap, as AppKit gives it for no proposed rectangle, context or hints.
cg::ImagePtr cgImage(const ns::Image& image);

// PNG of the image's bitmap without text properties; none when the image has no
// bitmap or encoding fails.
std::optional<std::vector<std::uint8_t>> qmPngImageData(const ns::Image& image);

// A transparent RGBA bitmap of the truncated size; with the graphics state saved and a
// context over the bitmap current, calls the block once with (0, 0, size); then
// restores the state and answers an image of the bitmap, one point per pixel. Stops
// the process when the size gives no whole pixel.
ns::ImagePtr createImage(cg::Size size, const std::function<void(cg::Rect)>& byDrawing);

}  // namespace qm
