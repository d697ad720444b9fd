// The utility library's operations on AppKit images: the image's bitmap, PNG and JPEG
// data, making an image by drawing into a fresh bitmap, placeholder and label images,
// derived images (tinted, on a stick, with an overlay, resized, cropped, rotated),
// drawing with a rotation, and the size of the largest representation. Derived images
// never change the receiver. Bitmaps made here are 8-bit RGBA with alpha of the
// truncated size.
#pragma once

#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"
#include "coregraphics/appkit/Color.h"
#include "coregraphics/appkit/Image.h"
#include "QuillmarkAll/structs/ImageRotation.h"
#include "coregraphics/Font.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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

// Where an overlay goes on a base image: the corner or edge centre of the table below.
enum class OverlayPosition : std::uint8_t {
    topCenter, topLeft, leftCenter, bottomLeft, bottomCenter, bottomRight, rightCenter, topRight, center
};
// The overlay's lower-left corner for the free width and height (base − overlay).
cg::Point overlayOrigin(OverlayPosition position, cg::Size base, cg::Size overlay);

// JPEG of the image's bitmap at compression 0.9; the EXIF dictionary holds the user
// comment only when one is given. None when the image has no bitmap or encoding fails.
std::optional<std::vector<std::uint8_t>> qmJpegImageData(const ns::Image& image,
                                                         const std::optional<std::string>& userComment);

// The size in points, or the pixel size of the tallest representation when that is
// taller (only heights are compared; the first of equally tall ones wins).
cg::Size sizeOfLargestRepresentation(const ns::Image& image);
cg::Size qmLargestRepresentationSize(const ns::Image& image);

// The text in the system font of 20 × scaleFactor points, right-aligned with word
// wrapping, in an image of size × scaleFactor over the optional background (rounded
// corners of an eighth of each side when asked).
ns::ImagePtr textInBox(const std::string& text, cg::Size size, cg::Float scaleFactor,
                       const ns::ColorPtr& backgroundColor, bool backgroundRoundedCorners);
// A label image: the text in the font with padding, border and background; a frame
// size is used only when it is larger than the measured text both ways, and then the
// text is centred in it less the padding.
ns::ImagePtr qmImageWith(const std::string& text, std::optional<cg::Size> frameSize, const ct::Font& font,
                         const ns::ColorPtr& backgroundColor, const ns::ColorPtr& borderColor, cg::Float borderWidth,
                         cg::EdgeInsets padding, std::optional<cg::Float> cornerRadius, const ns::Color& textColor);
// A transparent image of size × scale; with a mark colour, a 2 × 2 point square at its centre.
ns::ImagePtr qmEmptyImage(cg::Size size, cg::Float backingScaleFactor, const ns::ColorPtr& markCenterColor);
// An image of the size filled with the colour, with the same optional centre mark.
ns::ImagePtr qmRectImage(cg::Size size, const ns::Color& color, const ns::ColorPtr& markCenterColor);
// A blue circle filling the size: drawn on demand by a handler; drawn at once
// through focus; and the same on an explicit bitmap representation.
ns::ImagePtr qmBlueCircleImage(cg::Size size);
ns::ImagePtr qmBlueCircleImage2(cg::Size size);
ns::ImagePtr qmBlueCircleImage3(cg::Size size);

// The opaque parts in the colour (source-atop fill).
ns::ImagePtr imageTinted(const ns::Image& image, const ns::Color& color);
// The image above a centred bar of the colour, width and height.
ns::ImagePtr qmImagePutOnStick(const ns::Image& image, const ns::Color& color, cg::Float width, cg::Float height);
// The image with the overlay at its natural size at the position plus the offset.
ns::ImagePtr qmImageDrawOverlay(const ns::Image& image, const ns::Image& overlay, OverlayPosition position,
                                cg::Point withOffset);
// The image drawn into a bitmap of the truncated target size (copy compositing),
// interpolated highly or not at all; none when no bitmap can be made.
ns::ImagePtr qmImageResized(const ns::Image& image, cg::Size to, bool interpolate);
// The largest size within the target with the image's aspect (the free side floored).
cg::Size aspectFitSize(cg::Size size, cg::Size target);
ns::ImagePtr qmResizeToAspectFit(const ns::Image& image, cg::Size target);
// The same, with a qlinelog line "target -> result".
ns::ImagePtr qmImageResizedToAspectFit(const ns::Image& image, cg::Size target);
ns::ImagePtr qmResizeToHeight(const ns::Image& image, cg::Float height);
// Fills the target, cutting the largest representation to the target's aspect.
ns::ImagePtr qmImageResizedToAspectFill(const ns::Image& image, cg::Size target);
ns::ImagePtr qmImageResizedToScreenSize(const ns::Image& image, cg::Size size);
// The insets (in points) cut off, at the image's own ratio of pixels to points; the
// cut is kept inside the image. The result keeps that ratio.
ns::ImagePtr croppedImageBy(const ns::Image& image, cg::EdgeInsets insets);
// The image turned about its centre within its own size; corners outside are cut off.
ns::ImagePtr imageRotatedByDegreess(const ns::Image& image, cg::Float degrees);

// Drawing into the current context. The rotated forms turn the whole image about the
// rectangle's centre (mirrored first when asked) and always draw with source-over at
// full opacity; they leave the context's transformation as they found it.
void draw(const ns::Image& image, cg::Rect in, ns::CompositingOperation operation, cg::Float fraction);
void draw(const ns::Image& image, cg::Rect in, ns::CompositingOperation operation, cg::Float fraction,
          cg::Float rotatedByDegrees, bool horizontallyFlipped);
void drawVerticallyFlipped(const ns::Image& image, cg::Rect in, ns::CompositingOperation operation,
                           cg::Float fraction, cg::Float rotatedByDegrees, bool verticallyFlipped);
// nune: a plain draw at full opacity; any other rotation: the rotated drawing.
void draw(const ns::Image& image, cg::Rect in, ns::CompositingOperation operation, cg::Float fraction,
          ImageRotation rotation);
// The image at the point turned about its centre by the degrees, with the operation
// and fraction; the context's state is saved and restored around it.
void drawAtPoint(const ns::Image& image, cg::Point point, ns::CompositingOperation operation, cg::Float fraction,
                 cg::Float rotatedByDegrees);
void drawInRectCentered(const ns::Image& image, cg::Rect rect, cg::Float scale);

}  // namespace qm
