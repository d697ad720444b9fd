/*
 * Makes, resizes, crops, tints, rotates and encodes AppKit images. Functions that return an image
 * usually make a fresh one and draw into it through withFocus or a current-context scope, leaving
 * the source as it was; the drawing functions near the end paint into whatever context the caller
 * has made current. Coordinates are in points with y up, except for cropping, which works in the
 * bitmap's pixels from the top left. Failures differ: encoding and resizing return nothing, while
 * createImage and some of the cropping code stop the process.
 */
#include "QuillmarkAll/CoreGraphics/NSImage+Quillmark.h"

#include "QuillmarkAll/os/logging/Logging.h"
#include "coregraphics/ImageDestination.h"
#include "coregraphics/TextDrawing.h"
#include "coregraphics/appkit/GraphicsContext.h"
#include "foundation/Fatal.h"

#include <cmath>
#include <fmt/format.h>

namespace qm {

cg::ImagePtr cgImage(const ns::Image& image) { return image.cgImage(); }

// Any step that fails gives no value, so the caller decides what a missing picture means.
std::optional<std::vector<std::uint8_t>> qmPngImageData(const ns::Image& image) {
    auto bitmap = image.cgImage();
    if (!bitmap) return std::nullopt;
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypePNG, 1);
    if (!destination) return std::nullopt;
    destination->addImage(bitmap);
    if (!destination->finalize()) return std::nullopt;
    return destination->data();
}

ns::ImagePtr createImage(cg::Size size, const std::function<void(cg::Rect)>& byDrawing) {
    const bool finite = std::isfinite(size.width) && std::isfinite(size.height);
    // A side that is not finite or out of range becomes 0, which leads to the stop below. The
    // tests come before the cast because converting such a double to int is undefined. A width of
    // 7.9 makes 7 pixels, although the block still gets a rectangle 7.9 wide.
    const int width = finite && size.width >= 1 && size.width <= cg::Image::maxDimension ? int(size.width) : 0;
    const int height = finite && size.height >= 1 && size.height <= cg::Image::maxDimension ? int(size.height) : 0;
    auto context = width && height ? cg::Context::makeBitmap(width, height) : nullptr;
    if (!context) fatal(fmt::format("createImage cannot make a bitmap of size ({}, {})", size.width, size.height));
    {
        // The inner braces end the scope before the image is taken, so the context is current just
        // for the block.
        ns::CurrentContextScope scope(ns::GraphicsContext::make(context));
        byDrawing(cg::Rect(0, 0, size.width, size.height));
    }
    // AppKit goes through PNG data here; that round trip is lossless for these
    // bitmaps, so the bitmap is taken as it is.
    return ns::Image::make(context->makeImage());
}

}  // namespace qm

namespace qm {

namespace {

// Runs the block with focus on the image.
void withFocus(ns::Image& image, const std::function<void(cg::Context&)>& block) {
    // While focus is locked the image's own context is the current one. A block can therefore mix
    // calls on the context it is given with image.draw calls, which take the current context, and
    // both land in the same image.
    image.lockFocus();
    block(ns::GraphicsContext::current()->cgContext());
    image.unlockFocus();
}

cg::Rect wholeRect(cg::Size size) { return cg::Rect(cg::Point(), size); }

// The image's best representation drawn into the rectangle, as NSImageRep.draw(in:).
void drawBest(const ns::Image& image, cg::Rect from, cg::Rect into) {
    // A representation is stretched to fill the target rectangle; the image's own draw is the
    // fallback when none is found.
    if (auto rep = image.bestRepresentation(from)) rep->draw(into);
    else image.draw(into, ns::CompositingOperation::sourceOver, 1);
}

// A square of 2 × 2 units whatever the image size: for 100 × 50 it starts at (49, 24). Without a
// colour nothing is drawn.
void markCenter(cg::Context& ctx, cg::Size size, const ns::ColorPtr& mark) {
    if (!mark) return;
    ctx.setFillColor(mark->cgColor());
    ctx.fill(cg::Rect(size.width * 0.5 - 1, size.height * 0.5 - 1, 2, 2));
}

// Draws the image into the rectangle, turned about the rectangle's centre. Positive degrees turn
// counterclockwise in a context with y up. The compositing is fixed to sourceOver at full opacity,
// and without a current context nothing happens.
void rotatedDraw(const ns::Image& image, cg::Rect r, cg::Float degrees, bool mirrored) {
    auto current = ns::GraphicsContext::current();
    if (!current) return;
    cg::Context& ctx = current->cgContext();
    ctx.saveGState();
    // Read the chain from its end, since the last step added acts on a point first: the image's
    // centre goes to the origin, is mirrored, turned, and then moved to the rectangle's centre.
    // For a rectangle at (10, 20) of 40 × 30, the centre (20, 15) goes to (0, 0) and ends at (30,
    // 35).
    auto t = cg::AffineTransform::identity()
                 .translatedBy(r.minX() + r.width() * 0.5, r.minY() + r.height() * 0.5)
                 .rotated(degrees * M_PI / 180);
    // Added after the rotation and so applied before it, which makes the mirror axis the image's
    // own vertical and not the turned one.
    if (mirrored) t = t.scaledBy(-1, 1);
    t = t.translatedBy(-r.width() * 0.5, -r.height() * 0.5);
    ctx.concatenate(t);
    image.draw(cg::Rect(0, 0, r.width(), r.height()), ns::CompositingOperation::sourceOver, 1);
    ctx.restoreGState();
}

ns::ImagePtr imageWithBitmapRep(cg::Size size) {
    auto image = ns::Image::make(size);
    // The pixel counts are truncated while the size in points keeps its fraction: 30.5 points are
    // covered by 30 pixels. If no bitmap can be made, the image is returned without a
    // representation.
    if (auto rep = ns::BitmapImageRep::make(int(size.width), int(size.height))) {
        rep->setSize(size);
        image->addRepresentation(rep);
    }
    return image;
}

}  // namespace

cg::Point overlayOrigin(OverlayPosition position, cg::Size base, cg::Size overlay) {
    // The free space beside the overlay. With a base of 100 × 80 and an overlay of 20 × 10 it is
    // 80 × 70, so topRight is (80, 70) and center (40, 35); since y points up, the top positions
    // take the full height. An overlay larger than the base gives negative values and sticks out.
    const cg::Float fw = base.width - overlay.width, fh = base.height - overlay.height;
    switch (position) {
        case OverlayPosition::topCenter: return {fw * 0.5, fh};
        case OverlayPosition::topLeft: return {0, fh};
        case OverlayPosition::leftCenter: return {0, fh * 0.5};
        case OverlayPosition::bottomLeft: return {0, 0};
        case OverlayPosition::bottomCenter: return {fw * 0.5, 0};
        case OverlayPosition::bottomRight: return {fw, 0};
        case OverlayPosition::rightCenter: return {fw, fh * 0.5};
        case OverlayPosition::topRight: return {fw, fh};
        case OverlayPosition::center: return {fw * 0.5, fh * 0.5};
    }
    // Reached only by a value outside the enumeration.
    return {0, 0};
}

std::optional<std::vector<std::uint8_t>> qmJpegImageData(const ns::Image& image,
                                                         const std::optional<std::string>& userComment) {
    auto rep = ns::BitmapImageRep::make(image.cgImage());
    if (!rep) return std::nullopt;
    return rep->jpegRepresentation(0.9, userComment);
}

cg::Size sizeOfLargestRepresentation(const ns::Image& image) {
    // Starts from the size in points, and a representation replaces it only when its pixel height
    // is greater. An image of 16 × 16 points with bitmaps of 16 and 32 pixels gives 32 × 32. Width
    // is not compared, so a wider bitmap of equal height does not win.
    cg::Size largest = image.size();
    for (const auto& rep : image.representations())
        if (rep->pixelsHigh() > largest.height) largest = cg::Size(rep->pixelsWide(), rep->pixelsHigh());
    return largest;
}

cg::Size qmLargestRepresentationSize(const ns::Image& image) { return sizeOfLargestRepresentation(image); }

ns::ImagePtr textInBox(const std::string& text, cg::Size size, cg::Float s, const ns::ColorPtr& backgroundColor,
                       bool backgroundRoundedCorners) {
    // Every measure is multiplied by s, so the layout looks the same at any scale: a box of 100 ×
    // 40 at s = 2 becomes a bitmap of 200 × 80 with a font of size 40. A scaled side below 1 stops
    // the process in createImage.
    return createImage(cg::Size(size.width * s, size.height * s), [&](cg::Rect R) {
        cg::Context& ctx = ns::GraphicsContext::current()->cgContext();
        if (backgroundColor) {
            ctx.setFillColor(backgroundColor->cgColor());
            if (backgroundRoundedCorners) {
                cg::Path path;
                // The corner radii are an eighth of each side, so a box that is not square gets
                // elliptical corners.
                path.addRoundedRect(R, R.width() * 0.125, R.height() * 0.125);
                ctx.fill(path);
            } else {
                ctx.fill(R);
            }
        }
        ct::TextAttributes attributes;
        attributes.font = ct::Font::systemFont(20 * s);
        attributes.foreground = cg::Color::black();
        attributes.paragraph.lineBreakMode = ct::LineBreakMode::byWordWrapping;
        attributes.paragraph.alignment = ct::TextAlignment::right;
        // Leaves a margin of 2 × s on the left and on the right, hence 4 × s less width.
        ct::draw(ctx, text, attributes, cg::Rect(R.minX() + 2 * s, R.minY(), R.width() - 4 * s, R.height()),
                 ct::usesLineFragmentOrigin | ct::usesFontLeading | ct::truncatesLastVisibleLine);
    });
}

ns::ImagePtr qmImageWith(const std::string& text, std::optional<cg::Size> frameSize, const ct::Font& font,
                         const ns::ColorPtr& backgroundColor, const ns::ColorPtr& borderColor, cg::Float b,
                         cg::EdgeInsets padding, std::optional<cg::Float> cornerRadius, const ns::Color& textColor) {
    ct::TextAttributes measuring;
    measuring.font = font;
    // The box is large enough that ordinary text is measured without wrapping.
    const cg::Rect measured = ct::boundingRect(text, measuring, cg::Size(9999, 9999), 0);
    const cg::Float measuredWidth = measured.width() < 0 ? 1 : measured.width();
    // Rounded up, so that the rectangle the text is later drawn into is never narrower or lower
    // than what was measured.
    const cg::Size textSize(std::ceil(measuredWidth), std::ceil(measured.height()));
    // Text of 41 × 12 with a padding of 4 on every side and a border of 1 gives 41 + 8 + 2 = 51 by
    // 12 + 8 + 2 = 22.
    const cg::Size content(textSize.width + padding.left + padding.right + 2 * b,
                           textSize.height + padding.top + padding.bottom + 2 * b);
    // The requested frame counts only when it exceeds the bare text in both directions; padding
    // and border are not part of this test. Otherwise it is ignored and the image takes the
    // content size.
    const bool useFrame = frameSize && frameSize->width > measuredWidth && frameSize->height > measured.height();
    const cg::Size size = useFrame ? *frameSize : content;
    auto image = imageWithBitmapRep(size);
    withFocus(*image, [&](cg::Context& ctx) {
        ctx.clear(wholeRect(size));
        if (backgroundColor) {
            ctx.setFillColor(backgroundColor->cgColor());
            if (cornerRadius) {
                cg::Path path;
                path.addRoundedRect(wholeRect(size), *cornerRadius, *cornerRadius);
                ctx.fill(path);
            } else {
                ctx.fill(wholeRect(size));
            }
        } else {
            ctx.clear(wholeRect(size));
        }
        if (borderColor) {
            ctx.setLineWidth(b);
            ctx.setStrokeColor(borderColor->cgColor());
            // A stroke lies half on each side of its path, so the path is moved in by half the
            // line width. With b = 4 it runs 2 units from the edge and covers exactly the outer 4.
            ctx.stroke(cg::Rect(b / 2, b / 2, size.width - b, size.height - b));
        }
        ct::TextAttributes attributes;
        attributes.font = font;
        attributes.foreground = textColor.cgColor();
        const cg::Point origin =
            useFrame ? cg::Point((frameSize->width - padding.left - padding.right - textSize.width) * 0.5,
                                 (frameSize->height - padding.top - padding.bottom - textSize.height) * 0.5)
                     : cg::Point(b + padding.left, b + padding.bottom);
        ct::draw(ctx, text, attributes, cg::Rect(origin, textSize));
    });
    return image;
}

ns::ImagePtr qmEmptyImage(cg::Size size, cg::Float scale, const ns::ColorPtr& markCenterColor) {
    // The scale enlarges the size of the image in points, and the centre mark keeps its 2 units at
    // any scale.
    const cg::Size scaled(size.width * scale, size.height * scale);
    auto image = ns::Image::make(scaled);
    withFocus(*image, [&](cg::Context& ctx) {
        ctx.clear(wholeRect(scaled));
        markCenter(ctx, scaled, markCenterColor);
    });
    return image;
}

ns::ImagePtr qmRectImage(cg::Size size, const ns::Color& color, const ns::ColorPtr& markCenterColor) {
    auto image = ns::Image::make(size);
    withFocus(*image, [&](cg::Context& ctx) {
        ctx.setFillColor(color.cgColor());
        ctx.fill(wholeRect(size));
        markCenter(ctx, size, markCenterColor);
    });
    return image;
}

ns::ImagePtr qmBlueCircleImage(cg::Size size) {
    // The block is kept by the image and can run after this function has returned, so the size is
    // captured by value.
    return ns::Image::make(size, true, [size](cg::Rect destination) {
        cg::Context& ctx = ns::GraphicsContext::current()->cgContext();
        ctx.setFillColor(cg::Color::systemBlue());
        ctx.fill(destination);
        ctx.clear(wholeRect(size));
        ctx.fillEllipse(wholeRect(size));
        return true;
    });
}

// Draws the circle immediately under focus, where qmBlueCircleImage leaves it to a block that runs
// when the image is drawn.
ns::ImagePtr qmBlueCircleImage2(cg::Size size) {
    auto image = ns::Image::make(size);
    withFocus(*image, [&](cg::Context& ctx) {
        ctx.clear(wholeRect(size));
        ctx.setFillColor(cg::Color::systemBlue());
        ctx.fillEllipse(wholeRect(size));
    });
    return image;
}

// Draws like qmBlueCircleImage2, but the image already has a bitmap of fixed pixel size when it
// gets the focus.
ns::ImagePtr qmBlueCircleImage3(cg::Size size) {
    auto image = imageWithBitmapRep(size);
    withFocus(*image, [&](cg::Context& ctx) {
        ctx.clear(wholeRect(size));
        ctx.setFillColor(cg::Color::systemBlue());
        ctx.fillEllipse(wholeRect(size));
    });
    return image;
}

ns::ImagePtr imageTinted(const ns::Image& image, const ns::Color& color) {
    auto copy = ns::Image::make(image.size());
    withFocus(*copy, [&](cg::Context& ctx) {
        // The image has to be in place before the fill, because the blend below takes its shape
        // from the alpha already there.
        image.draw(wholeRect(image.size()), ns::CompositingOperation::copy, 1);
        ctx.setFillColor(color.cgColor());
        // With sourceAtop the fill keeps the alpha of what it covers: transparent pixels stay
        // transparent, and a pixel of alpha 0.5 under an opaque red becomes red of alpha 0.5.
        ctx.setBlendMode(cg::BlendMode::sourceAtop);
        ctx.fill(wholeRect(image.size()));
    });
    return copy;
}

ns::ImagePtr qmImagePutOnStick(const ns::Image& image, const ns::Color& color, cg::Float width, cg::Float height) {
    const cg::Size s = image.size();
    // The image grows by the stick's height at the bottom. For 32 × 32 with a stick of 4 × 10 the
    // result is 32 × 42: the stick covers x 14 to 18 and y 0 to 10, and the image sits on it from
    // y = 10.
    auto result = ns::Image::make(cg::Size(s.width, s.height + height));
    withFocus(*result, [&](cg::Context& ctx) {
        ctx.clear(wholeRect(result->size()));
        ctx.setFillColor(color.cgColor());
        ctx.fill(cg::Rect((s.width - width) * 0.5, 0, width, height));
        drawBest(image, wholeRect(s), cg::Rect(0, height, s.width, s.height));
    });
    return result;
}

ns::ImagePtr qmImageDrawOverlay(const ns::Image& image, const ns::Image& overlay, OverlayPosition position,
                                cg::Point offset) {
    const cg::Size s = image.size();
    auto result = ns::Image::make(s);
    withFocus(*result, [&](cg::Context& ctx) {
        ctx.clear(wholeRect(s));
        drawBest(image, wholeRect(s), wholeRect(s));
        const cg::Point at = overlayOrigin(position, s, overlay.size());
        // The overlay keeps its own size, and the offset moves it right and up for positive
        // values. What falls outside the base is lost, since the result has the base's size.
        overlay.draw(cg::Rect(cg::Point(at.x + offset.x, at.y + offset.y), overlay.size()),
                     ns::CompositingOperation::sourceOver, 1);
    });
    return result;
}

ns::ImagePtr qmImageResized(const ns::Image& image, cg::Size to, bool interpolate) {
    const bool finite = std::isfinite(to.width) && std::isfinite(to.height);
    // The range tests come first, so that the casts to int are defined; a size that fails them
    // gives a null image, which callers have to expect.
    auto rep = finite && to.width >= 1 && to.height >= 1 && to.width <= cg::Image::maxDimension &&
                       to.height <= cg::Image::maxDimension
                   ? ns::BitmapImageRep::make(int(to.width), int(to.height))
                   : nullptr;
    if (!rep) return nullptr;
    rep->setSize(to);
    {
        ns::CurrentContextScope scope(ns::GraphicsContext::make(rep->context()));
        cg::Context& ctx = *rep->context();
        ctx.saveGState();
        // Makes up for the truncated pixel counts: a width of 100.5 has 100 pixels, and the factor
        // 100 / 100.5 lets the drawing fill them exactly.
        ctx.scaleBy(rep->pixelsWide() / to.width, rep->pixelsHigh() / to.height);
        ctx.setInterpolationQuality(interpolate ? cg::InterpolationQuality::high : cg::InterpolationQuality::none);
        image.draw(wholeRect(to), ns::CompositingOperation::copy, 1);
        ctx.restoreGState();
    }
    auto result = ns::Image::make(to);
    // The drawn representation becomes the new image's content, so its pixels are exactly those
    // made above.
    result->addRepresentation(rep);
    return result;
}

cg::Size aspectFitSize(cg::Size s, cg::Size t) {
    // The side that needs the stronger reduction takes the target's full length, and the other is
    // rounded down. 400 × 300 into 200 × 200 compares 2 with 1.5 and gives 200 × 150. A very flat
    // image can round down to 0, as 1000 × 2 into 100 × 100 does, and qmImageResized then returns
    // null.
    if (s.width / t.width > s.height / t.height) return {t.width, std::floor(s.height / (s.width / t.width))};
    return {std::floor(s.width / (s.height / t.height)), t.height};
}

ns::ImagePtr qmResizeToAspectFit(const ns::Image& image, cg::Size target) {
    return qmImageResized(image, aspectFitSize(image.size(), target), true);
}

ns::ImagePtr qmImageResizedToAspectFit(const ns::Image& image, cg::Size target) {
    const cg::Size result = aspectFitSize(image.size(), target);
    qlinelog(target.description() + " -> " + result.description(), __FILE__, "qmImageResizedToAspectFit(_:)",
             __LINE__);
    return qmImageResized(image, result, true);
}

ns::ImagePtr qmResizeToHeight(const ns::Image& image, cg::Float height) {
    const cg::Size s = image.size();
    // The width follows the ratio, 200 × 100 at height 50 giving 100, and is not rounded here;
    // qmImageResized truncates it for the pixel count only.
    return qmImageResized(image, cg::Size(s.width * height / s.height, height), true);
}

ns::ImagePtr qmImageResizedToAspectFill(const ns::Image& image, cg::Size target) {
    const cg::Size largest = sizeOfLargestRepresentation(image);
    const cg::Float lw = largest.width, lh = largest.height, a = target.width / target.height;
    // With equal ratios nothing has to be cut, so this path also works for images without a bitmap
    // representation.
    if (lw / lh == a) return qmImageResized(image, target, true);
    auto rep = std::dynamic_pointer_cast<ns::BitmapImageRep>(image.bestRepresentation(wholeRect(largest)));
    precondition(rep != nullptr, "qmImageResizedToAspectFill needs a bitmap representation");
    // Cuts the surplus evenly from both ends of the side that is too long. For 400 × 200 pixels
    // and a square target, a is 1 and the crop is 200 wide starting at x = 100, with the full
    // height.
    const cg::Rect crop = lw / lh >= a ? cg::Rect(std::abs(lw - a * lh) * 0.5, 0, a * lh, lh)
                                       : cg::Rect(0, std::abs(lh - lw / a) * 0.5, lw, lw / a);
    auto picture = rep->cgImage();
    auto cropped = picture ? picture->cropping(crop) : nullptr;
    // If the cut fails, the whole picture is stretched into the target instead.
    auto source = cropped ? cropped : picture;
    auto result = ns::Image::make(target);
    withFocus(*result, [&](cg::Context& ctx) {
        if (source) ctx.draw(*source, wholeRect(target));
    });
    return result;
}

ns::ImagePtr qmImageResizedToScreenSize(const ns::Image& image, cg::Size size) {
    auto result = ns::Image::make(size);
    // Fills the size given without keeping the ratio of width to height.
    withFocus(*result, [&](cg::Context&) { drawBest(image, wholeRect(size), wholeRect(size)); });
    return result;
}

ns::ImagePtr croppedImageBy(const ns::Image& image, cg::EdgeInsets insets) {
    auto picture = image.cgImage();
    precondition(picture != nullptr, "croppedImageBy needs an image with a bitmap");
    const cg::Size s = image.size();
    // Pixels per point, which turn the insets into pixel distances: an image 100 points wide with
    // 200 pixels has 2, so a left inset of 10 starts the cut at pixel 20. The test avoids dividing
    // by zero for an image without size.
    const cg::Float rx = s.width > 0 ? picture->width() / s.width : 1;
    const cg::Float ry = s.height > 0 ? picture->height() / s.height : 1;
    const cg::Rect wanted(insets.left * rx, insets.top * ry, (s.width - insets.left - insets.right) * rx,
                          (s.height - insets.top - insets.bottom) * ry);
    // Negative insets would reach beyond the bitmap, so the cut is limited to the pixels that
    // exist.
    const cg::Rect inside = wanted.intersection(cg::Rect(0, 0, picture->width(), picture->height()));
    auto cropped = inside.isNull() || inside.isEmpty() ? nullptr : picture->cropping(inside);
    precondition(cropped != nullptr, "croppedImageBy: the insets leave nothing of the image");
    // Dividing by the same factors keeps the pixel density: insets of 10 on both sides of those
    // 200 pixels leave 160, shown as 80 points.
    return ns::Image::make(cropped, cg::Size(cropped->width() / rx, cropped->height() / ry));
}

ns::ImagePtr imageRotatedByDegreess(const ns::Image& image, cg::Float degrees) {
    const cg::Size s = image.size();
    auto result = ns::Image::make(s);
    withFocus(*result, [&](cg::Context& ctx) {
        // Turns about the centre of a canvas that keeps the original size, so corners that swing
        // outside it are cut off.
        ctx.concatenate(cg::AffineTransform::identity()
                            .translatedBy(s.width * 0.5, s.height * 0.5)
                            .rotated(degrees * M_PI / 180)
                            .translatedBy(-s.width * 0.5, -s.height * 0.5));
        image.draw(wholeRect(s), ns::CompositingOperation::copy, 1);
    });
    return result;
}

void draw(const ns::Image& image, cg::Rect in, ns::CompositingOperation operation, cg::Float fraction) {
    image.draw(in, operation, fraction);
}

void draw(const ns::Image& image, cg::Rect in, ns::CompositingOperation, cg::Float, cg::Float degrees,
          bool horizontallyFlipped) {
    // Here rotatedDraw decides the compositing, so the operation and fraction given by the caller
    // have no effect.
    rotatedDraw(image, in, degrees, horizontallyFlipped);
}

void drawVerticallyFlipped(const ns::Image& image, cg::Rect in, ns::CompositingOperation, cg::Float,
                           cg::Float degrees, bool verticallyFlipped) {
    // A vertical flip is a horizontal mirror followed by a half turn: (x, y) becomes (−x, y) and
    // then (x, −y).
    if (verticallyFlipped) rotatedDraw(image, in, degrees + 180, true);
    else rotatedDraw(image, in, degrees, false);
}

void draw(const ns::Image& image, cg::Rect in, ns::CompositingOperation operation, cg::Float, ImageRotation rotation) {
    // Only the unrotated case uses the caller's operation, and both cases draw at full opacity.
    if (rotation == ImageRotation::nune) image.draw(in, operation, 1);
    else rotatedDraw(image, in, degrees(rotation), flipped(rotation));
}

void drawAtPoint(const ns::Image& image, cg::Point p, ns::CompositingOperation operation, cg::Float fraction,
                 cg::Float degrees) {
    auto current = ns::GraphicsContext::current();
    if (!current) return;
    cg::Context& ctx = current->cgContext();
    const cg::Size s = image.size();
    // Concatenated inside a saved state, so that a caller's moved or scaled context stays as it was.
    ctx.saveGState();
    // The centre of the image placed at p stays fixed: for p = (10, 20) and a size of 40 × 30 that
    // is (30, 35). The image can then be drawn at p as if it were not turned.
    ctx.concatenate(cg::AffineTransform::identity()
                        .translatedBy(p.x + s.width * 0.5, p.y + s.height * 0.5)
                        .rotated(degrees * M_PI / 180)
                        .translatedBy(-s.width * 0.5 - p.x, -s.height * 0.5 - p.y));
    image.draw(cg::Rect(p, s), operation, fraction);
    ctx.restoreGState();
}

void drawInRectCentered(const ns::Image& image, cg::Rect rect, cg::Float scale) {
    const cg::Size largest = sizeOfLargestRepresentation(image);
    // Exceeding half the largest representation in one direction is enough for the first case.
    // With 64 × 64 and scale 2, a rectangle of 40 × 40 gets the image at 32 × 32 from its origin,
    // while one of 20 × 20 is filled completely.
    if (rect.width() > largest.width * 0.5 || rect.height() > largest.height * 0.5)
        image.draw(cg::Rect(rect.origin, cg::Size(largest.width / scale, largest.height / scale)),
                   ns::CompositingOperation::sourceOver, 1);
    else
        image.draw(rect, ns::CompositingOperation::sourceOver, 1);
}

}  // namespace qm
