/*
 * Holds a picture as a bitmap, a list of representations or a drawing handler, and turns whichever
 * it has into pixels on demand. Drawing and cgImage() first ask bitmapFor(), which prefers the
 * bitmap and then the representations; the handler runs when neither gives pixels. The bitmap
 * moves into the representation list the first time that list is asked for, even through const
 * methods. lockFocus() finds or makes a bitmap of the image's size and makes it the current
 * drawing target until unlockFocus().
 */
#include "coregraphics/appkit/Image.h"

#include "coregraphics/ImageSource.h"
#include "coregraphics/appkit/GraphicsContext.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista.platform", "NSImage");
    return instance;
}

// Sizes that pass can be divided by: the scale factors below are pixels over points, which a zero,
// NaN or infinite side would spoil.
bool usable(cg::Size s) { return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0; }

}  // namespace

cg::BlendMode blendMode(CompositingOperation operation) {
    switch (operation) {
        case CompositingOperation::clear: return cg::BlendMode::clear;
        case CompositingOperation::copy: return cg::BlendMode::copy;
        case CompositingOperation::sourceOver: return cg::BlendMode::normal;
        case CompositingOperation::sourceAtop: return cg::BlendMode::sourceAtop;
    }
    // Reached by a value outside the four enumerators, for example one cast from a raw number.
    return cg::BlendMode::normal;
}

ImagePtr Image::make(cg::ImagePtr bitmap, cg::Size size) {
    if (!bitmap) return nullptr;
    if (size == cg::Size::zero()) size = cg::Size(bitmap->width(), bitmap->height());
    return ImagePtr(new Image(size, std::move(bitmap), nullptr, false));
}

ImagePtr Image::make(cg::Size size, bool flipped, DrawingHandler handler) {
    if (!handler) return nullptr;
    return ImagePtr(new Image(size, nullptr, std::move(handler), flipped));
}

ImagePtr Image::fromData(std::span<const std::uint8_t> data) {
    auto source = cg::ImageSource::create(data);
    if (!source) {
        logger().error("☢️ No image in empty data");
        return nullptr;
    }
    return make(source->createImage());
}

ImagePtr Image::fromFile(const std::filesystem::path& file) {
    auto source = cg::ImageSource::create(file);
    if (!source) return nullptr;
    return make(source->createImage());
}

ImagePtr Image::make(cg::Size size) { return ImagePtr(new Image(size, nullptr, nullptr, false)); }

std::vector<ImageRepPtr> Image::representations() const {
    if (bitmap_) {
        // The bitmap becomes the image's one representation, so that drawing into it
        // and drawing the image agree.
        auto rep = BitmapImageRep::make(bitmap_);
        rep->setSize(size_);
        // From here the list holds the bitmap and bitmap_ stays null, so later calls insert
        // nothing.
        representations_.insert(representations_.begin(), rep);
        bitmap_ = nullptr;
    }
    return representations_;
}

void Image::addRepresentation(ImageRepPtr rep) {
    if (!rep) return;
    // Moves the bitmap into the list first; otherwise bitmapFor() would go on returning it and
    // pass over the new representation.
    representations();
    representations_.push_back(std::move(rep));
}

ImageRepPtr Image::bestRepresentation(cg::Rect rect) const {
    const auto reps = representations();
    if (reps.empty()) return nullptr;
    cg::Float scale = 1;
    if (auto current = GraphicsContext::current()) {
        const auto t = current->cgContext().ctm();
        // The square root of the determinant is the scale of lengths, whatever the rotation.
        // Scaling by 2 on both axes gives sqrt(4) = 2, so a rectangle 100 high wants 200 pixels:
        // of heights 100, 256 and 512 the 256 is taken, and if only the 100 exists, that one.
        scale = std::sqrt(std::abs(t.a * t.d - t.b * t.c));
    }
    const cg::Float wanted = std::abs(rect.height()) * scale;
    ImageRepPtr best, tallest;
    for (const auto& rep : reps) {
        if (!tallest || rep->pixelsHigh() > tallest->pixelsHigh()) tallest = rep;
        if (rep->pixelsHigh() >= wanted && (!best || rep->pixelsHigh() < best->pixelsHigh())) best = rep;
    }
    return best ? best : tallest;
}

cg::ImagePtr Image::bitmapFor(cg::Rect rect) const {
    if (bitmap_) return bitmap_;
    if (representations_.empty()) return nullptr;
    auto rep = bestRepresentation(rect);
    return rep ? rep->cgImage() : nullptr;
}

void Image::lockFocus() {
    BitmapImageRepPtr target;
    // A size of 10.5 by 20 takes 11 by 20 pixels; the clamp gives a zero side one pixel.
    const int w = std::clamp(int(std::ceil(size_.width)), 1, cg::Image::maxDimension);
    const int h = std::clamp(int(std::ceil(size_.height)), 1, cg::Image::maxDimension);
    for (const auto& rep : representations()) {
        auto bitmap = std::dynamic_pointer_cast<BitmapImageRep>(rep);
        if (bitmap && bitmap->pixelsWide() == w && bitmap->pixelsHigh() == h) {
            target = bitmap;
            break;
        }
    }
    if (!target) {
        target = BitmapImageRep::make(w, h);
        target->setSize(size_);
        if (usable(size_)) {
            CurrentContextScope scope(GraphicsContext::make(target->context()));
            target->context()->scaleBy(w / size_.width, h / size_.height);
            // Must run before the old representations and the handler are dropped below, because
            // draw() reads them.
            draw(cg::Rect(cg::Point(), size_), CompositingOperation::copy, 1);
        }
        representations_ = {target};
        handler_ = nullptr;
    }
    focus_ = target;
    GraphicsContext::saveGraphicsState();
    const auto& ctx = target->context();
    // The bitmap's context outlives the focus, so its state is saved here and the point scale is
    // undone in unlockFocus(); without that, a second focus would scale twice.
    ctx->saveGState();
    if (usable(size_)) ctx->scaleBy(w / size_.width, h / size_.height);
    GraphicsContext::setCurrent(GraphicsContext::make(ctx));
}

void Image::unlockFocus() {
    // Without a focus nothing was saved, so there is nothing to restore. Otherwise the steps of
    // lockFocus() are undone in reverse.
    if (!focus_) return;
    focus_->context()->restoreGState();
    GraphicsContext::restoreGraphicsState();
    focus_ = nullptr;
}

// Runs the handler into a fresh bitmap. Both callers have checked that there is a handler and that
// size_ is usable, since this divides by the size.
cg::ImagePtr Image::render(int width, int height) const {
    auto context = cg::Context::makeBitmap(width, height);
    if (!context) return nullptr;
    context->scaleBy(width / size_.width, height / size_.height);
    {
        CurrentContextScope scope(GraphicsContext::make(context));
        if (flipped_) {
            // Together with the negative scale this maps y to height - y: in an image 20 high, 5
            // lands at 15.
            context->translateBy(0, size_.height);
            context->scaleBy(1, -1);
        }
        if (!handler_(cg::Rect(cg::Point(), size_))) {
            logger().error("☢️ An image's drawing handler failed");
            return nullptr;
        }
    }
    return context->makeImage();
}

cg::ImagePtr Image::cgImage() const {
    if (auto bitmap = bitmapFor(cg::Rect(cg::Point(), size_))) return bitmap;
    if (!handler_) return nullptr;
    // An oversized picture is refused here, while lockFocus() clamps it.
    if (!usable(size_) || size_.width > cg::Image::maxDimension || size_.height > cg::Image::maxDimension)
        return nullptr;
    return render(int(std::ceil(size_.width)), int(std::ceil(size_.height)));
}

void Image::draw(cg::Rect rect, CompositingOperation operation, cg::Float fraction) const {
    auto current = GraphicsContext::current();
    if (!current || rect.isEmpty() || !usable(size_)) return;
    cg::Context& ctx = current->cgContext();
    const cg::Rect r = rect.standardized();
    ctx.saveGState();
    ctx.setBlendMode(blendMode(operation));
    ctx.setAlpha(std::clamp(fraction, cg::Float(0), cg::Float(1)));
    if (auto bitmap = bitmapFor(r)) {
        ctx.draw(*bitmap, r);
    } else if (!handler_) {
        // An image without content draws nothing.
    } else if (operation == CompositingOperation::sourceOver && fraction >= 1) {
        // Drawn straight into the context, at whatever resolution it has.
        ctx.translateBy(r.minX(), r.minY());
        ctx.scaleBy(r.width() / size_.width, r.height() / size_.height);
        // Keeps a handler that draws past the image's bounds inside the target rectangle.
        ctx.clip(cg::Rect(cg::Point(), size_));
        if (flipped_) {
            ctx.translateBy(0, size_.height);
            ctx.scaleBy(1, -1);
        }
        if (!handler_(cg::Rect(cg::Point(), size_))) logger().error("☢️ An image's drawing handler failed");
    } else {
        // Other operations act on the finished picture: render it at the device size first.
        const auto t = ctx.ctm();
        // The same scale as in bestRepresentation(). With the picture finished first, blend mode
        // and alpha apply once to the whole instead of to each shape the handler draws.
        const cg::Float scale = std::sqrt(std::abs(t.a * t.d - t.b * t.c));
        const int w = std::clamp(int(std::ceil(r.width() * scale)), 1, cg::Image::maxDimension);
        const int h = std::clamp(int(std::ceil(r.height() * scale)), 1, cg::Image::maxDimension);
        if (auto picture = render(w, h)) ctx.draw(*picture, r);
    }
    ctx.restoreGState();
}

}  // namespace ns
