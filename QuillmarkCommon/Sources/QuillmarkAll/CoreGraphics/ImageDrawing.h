// The utility library's offscreen canvas: an RGBA bitmap of a size in points at a
// backing scale, with a current-able graphics context whose transformation is scaled
// so that drawing is in points (origin at the lower left, y up), from which PNG data
// or an image is taken. A drawing belongs to the thread that makes it.
#pragma once

#include "coregraphics/Context.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"
#include "coregraphics/appkit/GraphicsContext.h"
#include "coregraphics/appkit/ImageRep.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

class ImageDrawing {
public:
    // A bitmap of size × scale pixels, each side truncated; stops the process when a
    // side is not finite, not in Int's range or not at least one pixel.
    ImageDrawing(cg::Size size, cg::Float backingScaleFactor, bool disableInterpolation);
    virtual ~ImageDrawing() = default;
    ImageDrawing(const ImageDrawing&) = delete;
    ImageDrawing& operator=(const ImageDrawing&) = delete;

    // Saves the graphics state and makes this drawing's context the current one.
    virtual void startDrawing();
    // Calls the block once with the drawing itself.
    virtual void draw(const std::function<void(ImageDrawing&)>& block);
    // Calls the block once with the context, the rectangle (0, 0, size) in points and the scale.
    virtual void draw(const std::function<void(cg::Context&, cg::Rect, cg::Float)>& block);
    // Restores the state saved by startDrawing, with the previous current context.
    virtual void endDrawing();
    // The bitmap as PNG, without text properties.
    virtual std::vector<std::uint8_t> snapshotAsPngData();
    // A copy of the bitmap; later drawing does not change it.
    virtual cg::ImagePtr snapshotAsCgImage();

    // The bitmap that receives all drawing.
    const std::shared_ptr<ns::BitmapImageRep>& rep() const { return rep_; }
    cg::Context& ctx() const { return *ctx_; }
    const std::shared_ptr<ns::GraphicsContext>& nsctx() const { return nsctx_; }
    cg::Float scale() const { return scale_; }
    cg::Size size() const { return size_; }
    cg::Size scaledSize() const { return scaledSize_; }

private:
    cg::Float scale_;
    cg::Size size_;
    cg::Size scaledSize_;
    std::shared_ptr<ns::BitmapImageRep> rep_;
    std::shared_ptr<cg::Context> ctx_;
    std::shared_ptr<ns::GraphicsContext> nsctx_;
};

}  // namespace qm
