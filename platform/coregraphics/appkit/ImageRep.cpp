/*
 * Keeps a bitmap's pixels in one of two places: an image while they are only read, or a context
 * once something is to draw into them. Calling context() moves them from the first to the second
 * for good. cgImage() reads whichever holds them, and drawing and both encoders go through it, so
 * they show the latest pixels.
 */
#include "coregraphics/appkit/ImageRep.h"

#include "coregraphics/ImageDestination.h"
#include "coregraphics/appkit/GraphicsContext.h"

namespace ns {

bool ImageRep::draw(cg::Rect rect) const {
    auto current = GraphicsContext::current();
    auto image = cgImage();
    if (!current || !image) return false;
    current->cgContext().draw(*image, rect);
    return true;
}

std::shared_ptr<BitmapImageRep> BitmapImageRep::make(int pixelsWide, int pixelsHigh) {
    if (pixelsWide < 1 || pixelsHigh < 1 || pixelsWide > cg::Image::maxDimension || pixelsHigh > cg::Image::maxDimension)
        return nullptr;
    auto rep = std::shared_ptr<BitmapImageRep>(new BitmapImageRep(pixelsWide, pixelsHigh));
    // This form starts with a context, so image_ stays null and context() has nothing to convert.
    rep->context_ = cg::Context::makeBitmap(pixelsWide, pixelsHigh);
    if (!rep->context_) return nullptr;
    return rep;
}

std::shared_ptr<BitmapImageRep> BitmapImageRep::make(cg::ImagePtr image) {
    if (!image) return nullptr;
    auto rep = std::shared_ptr<BitmapImageRep>(new BitmapImageRep(image->width(), image->height()));
    rep->image_ = std::move(image);
    return rep;
}

cg::ImagePtr BitmapImageRep::cgImage() const {
    if (context_) return context_->makeImage();
    return image_;
}

const std::shared_ptr<cg::Context>& BitmapImageRep::context() {
    if (!context_) {
        context_ = cg::Context::makeBitmap(width_, height_);
        context_->saveGState();
        // copy replaces the new context's pixels, alpha included, instead of blending with them;
        // the saved state keeps this mode from affecting later drawing.
        context_->setBlendMode(cg::BlendMode::copy);
        context_->draw(*image_, cg::Rect(0, 0, width_, height_));
        context_->restoreGState();
        // The context now holds the only pixels; an image kept beside it would go stale with the
        // next drawing.
        image_ = nullptr;
    }
    return context_;
}

std::optional<std::vector<std::uint8_t>> BitmapImageRep::pngRepresentation() const {
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypePNG, 1);
    if (!destination) return std::nullopt;
    destination->addImage(cgImage());
    if (!destination->finalize()) return std::nullopt;
    return destination->data();
}

std::optional<std::vector<std::uint8_t>> BitmapImageRep::jpegRepresentation(
    double compressionFactor, const std::optional<std::string>& userComment) const {
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypeJPEG, 1);
    if (!destination) return std::nullopt;
    cg::FrameProperties properties;
    properties.compressionQuality = compressionFactor;
    if (userComment) properties.exif = cg::ExifDictionary{userComment};
    destination->addImage(cgImage(), properties);
    if (!destination->finalize()) return std::nullopt;
    return destination->data();
}

}  // namespace ns
