/*
 * Sets up a bitmap once in the constructor and lends its context to drawing blocks. Control then
 * runs startDrawing, draw, endDrawing, and a snapshot at the end. The two draw overloads only call
 * their block, so code that draws through the current context needs startDrawing before it and a
 * matching endDrawing after it. Snapshots read the bitmap itself and do not depend on which
 * context is current.
 */
#include "QuillmarkAll/CoreGraphics/ImageDrawing.h"

#include "coregraphics/ImageDestination.h"
#include "foundation/Fatal.h"

#include <cmath>
#include <fmt/format.h>

namespace qm {

namespace {

// Swift's Int(_:) of a Double, with its traps.
long long truncatedPixels(cg::Float value) {
    if (!std::isfinite(value))
        fatal("Double value cannot be converted to Int because it is either infinite or NaN");
    // The upper test is >= because Int.max, 2^63 − 1, has no exact double, while 2^63 has; −2^63
    // itself is still accepted.
    if (value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        fatal("Double value cannot be converted to Int because the result would be greater than Int.max");
    return static_cast<long long>(value);
}

}  // namespace

ImageDrawing::ImageDrawing(cg::Size size, cg::Float backingScaleFactor, bool disableInterpolation)
    : scale_(backingScaleFactor),
      size_(size),
      scaledSize_(size.width * backingScaleFactor, size.height * backingScaleFactor) {
    // Truncation drops part of a pixel: 10.5 points at scale 1.5 make 15.75, so 15 pixels, while
    // the context keeps the scale 1.5.
    const long long width = truncatedPixels(scaledSize_.width);
    const long long height = truncatedPixels(scaledSize_.height);
    // Checked while still 64 bits wide, so that the narrowing to int below cannot lose digits.
    if (width < 1 || height < 1 || width > cg::Image::maxDimension || height > cg::Image::maxDimension)
        fatal(fmt::format("ImageDrawing cannot make a bitmap of {} x {} pixels", width, height));
    rep_ = ns::BitmapImageRep::make(int(width), int(height));
    if (rep_) ctx_ = rep_->context();
    if (!ctx_) fatal(fmt::format("ImageDrawing cannot make a bitmap of {} x {} pixels", width, height));
    nsctx_ = ns::GraphicsContext::make(ctx_);
    ctx_->scaleBy(scale_, scale_);
    if (disableInterpolation) ctx_->setInterpolationQuality(cg::InterpolationQuality::none);
}

void ImageDrawing::startDrawing() {
    ns::GraphicsContext::saveGraphicsState();
    ns::GraphicsContext::setCurrent(nsctx_);
}

void ImageDrawing::draw(const std::function<void(ImageDrawing&)>& block) { block(*this); }

void ImageDrawing::draw(const std::function<void(cg::Context&, cg::Rect, cg::Float)>& block) {
    block(*ctx_, cg::Rect(0, 0, size_.width, size_.height), scale_);
}

void ImageDrawing::endDrawing() { ns::GraphicsContext::restoreGraphicsState(); }

std::vector<std::uint8_t> ImageDrawing::snapshotAsPngData() {
    // Drawing still pending in the context has to reach the bitmap before its pixels are read.
    nsctx_->flushGraphics();
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypePNG, 1);
    if (!destination) fatal("ImageDrawing cannot make a PNG encoder");
    destination->addImage(ctx_->makeImage());
    if (!destination->finalize()) fatal("ImageDrawing cannot encode its bitmap as PNG");
    return destination->data();
}

cg::ImagePtr ImageDrawing::snapshotAsCgImage() {
    nsctx_->flushGraphics();
    auto image = ctx_->makeImage();
    if (!image) fatal("ImageDrawing cannot take an image of its bitmap");
    return image;
}

}  // namespace qm
