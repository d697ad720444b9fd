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

bool usable(cg::Size s) { return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0; }

}  // namespace

cg::BlendMode blendMode(CompositingOperation operation) {
    switch (operation) {
        case CompositingOperation::clear: return cg::BlendMode::clear;
        case CompositingOperation::copy: return cg::BlendMode::copy;
        case CompositingOperation::sourceOver: return cg::BlendMode::normal;
        case CompositingOperation::sourceAtop: return cg::BlendMode::sourceAtop;
    }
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

cg::ImagePtr Image::render(int width, int height) const {
    auto context = cg::Context::makeBitmap(width, height);
    if (!context) return nullptr;
    context->scaleBy(width / size_.width, height / size_.height);
    {
        CurrentContextScope scope(GraphicsContext::make(context));
        if (flipped_) {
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
    if (bitmap_) return bitmap_;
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
    if (bitmap_) {
        ctx.draw(*bitmap_, r);
    } else if (operation == CompositingOperation::sourceOver && fraction >= 1) {
        // Drawn straight into the context, at whatever resolution it has.
        ctx.translateBy(r.minX(), r.minY());
        ctx.scaleBy(r.width() / size_.width, r.height() / size_.height);
        ctx.clip(cg::Rect(cg::Point(), size_));
        if (flipped_) {
            ctx.translateBy(0, size_.height);
            ctx.scaleBy(1, -1);
        }
        if (!handler_(cg::Rect(cg::Point(), size_))) logger().error("☢️ An image's drawing handler failed");
    } else {
        // Other operations act on the finished picture: render it at the device size first.
        const auto t = ctx.ctm();
        const cg::Float scale = std::sqrt(std::abs(t.a * t.d - t.b * t.c));
        const int w = std::clamp(int(std::ceil(r.width() * scale)), 1, cg::Image::maxDimension);
        const int h = std::clamp(int(std::ceil(r.height() * scale)), 1, cg::Image::maxDimension);
        if (auto picture = render(w, h)) ctx.draw(*picture, r);
    }
    ctx.restoreGState();
}

}  // namespace ns
