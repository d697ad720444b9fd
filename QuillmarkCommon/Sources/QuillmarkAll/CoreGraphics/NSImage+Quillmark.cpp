#include "QuillmarkAll/CoreGraphics/NSImage+Quillmark.h"

#include "coregraphics/ImageDestination.h"
#include "coregraphics/appkit/GraphicsContext.h"
#include "foundation/Fatal.h"

#include <cmath>
#include <fmt/format.h>

namespace qm {

cg::ImagePtr cgImage(const ns::Image& image) { return image.cgImage(); }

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
    const int width = finite && size.width >= 1 && size.width <= cg::Image::maxDimension ? int(size.width) : 0;
    const int height = finite && size.height >= 1 && size.height <= cg::Image::maxDimension ? int(size.height) : 0;
    auto context = width && height ? cg::Context::makeBitmap(width, height) : nullptr;
    if (!context) fatal(fmt::format("createImage cannot make a bitmap of size ({}, {})", size.width, size.height));
    {
        ns::CurrentContextScope scope(ns::GraphicsContext::make(context));
        byDrawing(cg::Rect(0, 0, size.width, size.height));
    }
    // AppKit goes through PNG data here; that round trip is lossless for these
    // bitmaps, so the bitmap is taken as it is.
    return ns::Image::make(context->makeImage());
}

}  // namespace qm
