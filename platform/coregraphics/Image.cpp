/*
 * Checks pixel buffers and wraps them in immutable images that share storage. The public make
 * functions do all the checking; after that, each image is a window described by a size, a row
 * stride and an offset into the shared bytes. Row and pixel access, packing and the transparency
 * scan work through that window, so they behave the same for a whole image and a crop.
 */
#include "coregraphics/Image.h"

#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <cmath>

namespace cg {

namespace {
const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista.platform", "CGImage");
    return instance;
}
}  // namespace

Image::Image(int width, int height, std::size_t bytesPerRow, std::shared_ptr<const std::vector<std::uint8_t>> storage,
             std::size_t offset)
    : width_(width), height_(height), bytesPerRow_(bytesPerRow), storage_(std::move(storage)), offset_(offset) {}

ImagePtr Image::make(int width, int height, std::size_t bytesPerRow, std::vector<std::uint8_t> bytes) {
    if (width <= 0 || height <= 0 || width > maxDimension || height > maxDimension) {
        logger().error("☢️ Cannot make an image of %ld × %ld pixels", width, height);
        return nullptr;
    }
    if (bytesPerRow < std::size_t(width) * 4) {
        logger().error("☢️ Row length %lu is too short for %ld pixels", bytesPerRow, width);
        return nullptr;
    }
    // The last row needs no padding: 2 × 3 pixels with a stride of 16 need 16 × 2 + 8 = 40 bytes,
    // not 48.
    const std::size_t needed = bytesPerRow * std::size_t(height - 1) + std::size_t(width) * 4;
    if (bytes.size() < needed) {
        logger().error("☢️ Image of %ld × %ld pixels needs %lu bytes, got %lu", width, height, needed, bytes.size());
        return nullptr;
    }
    auto storage = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    // The constructor is private, so std::make_shared cannot reach it.
    return ImagePtr(new Image(width, height, bytesPerRow, std::move(storage), 0));
}

ImagePtr Image::make(int width, int height, std::vector<std::uint8_t> bytes) {
    // A negative width would turn into a huge size_t; as 0 it reaches the size check, which
    // refuses it.
    return make(width, height, std::size_t(std::max(width, 0)) * 4, std::move(bytes));
}

std::span<const std::uint8_t> Image::bytes() const {
    const std::size_t length = bytesPerRow_ * std::size_t(height_ - 1) + std::size_t(width_) * 4;
    return {storage_->data() + offset_, length};
}

std::span<const std::uint8_t> Image::row(int y) const {
    qm::precondition(y >= 0 && y < height_, "Image row out of bounds");
    return {storage_->data() + offset_ + bytesPerRow_ * std::size_t(y), std::size_t(width_) * 4};
}

PixelRGBA Image::pixel(int x, int y) const {
    qm::precondition(x >= 0 && x < width_ && y >= 0 && y < height_, "Image pixel out of bounds");
    const std::uint8_t* p = storage_->data() + offset_ + bytesPerRow_ * std::size_t(y) + std::size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::vector<std::uint8_t> Image::packedBytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(width_) * std::size_t(height_) * 4);
    for (int y = 0; y < height_; ++y) {
        auto r = row(y);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

ImagePtr Image::cropping(const Rect& rect) const {
    if (rect.isNull()) return nullptr;
    // Clipping to the image keeps the new window inside the storage.
    const Rect wanted = rect.integral().intersection(Rect(0, 0, width_, height_));
    if (wanted.isNull() || wanted.isEmpty()) return nullptr;
    const int x = int(wanted.minX());
    const int y = int(wanted.minY());
    const int w = int(wanted.width());
    const int h = int(wanted.height());
    // The parent's offset is included, so a crop of a crop still lands right. The stride stays the
    // parent's, so the crop's rows are usually not adjacent.
    const std::size_t offset = offset_ + bytesPerRow_ * std::size_t(y) + std::size_t(x) * 4;
    return ImagePtr(new Image(w, h, bytesPerRow_, storage_, offset));
}

bool Image::isFullyTransparent() const {
    for (int y = 0; y < height_; ++y) {
        auto r = row(y);
        // Alpha is the fourth byte of each pixel.
        for (std::size_t i = 3; i < r.size(); i += 4)
            if (r[i] != 0) return false;
    }
    return true;
}

}  // namespace cg
