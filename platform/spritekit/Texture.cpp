/*
 * Wraps an image for sprites and uploads it to the GPU when a draw first asks for it; later calls
 * return the same texture.
 */
#include "spritekit/Texture.h"

#include "foundation/OSLog.h"
#include "metal/Device.h"
#include "metal/Texture.h"

namespace sk {

namespace {
const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "SKTexture");
    return l;
}
}  // namespace

Texture::Texture(Private, cg::ImagePtr image) : image_(std::move(image)) {
    // One transparent pixel of four zero bytes replaces a null image, so the other methods can use
    // image_ unchecked.
    if (!image_) image_ = cg::Image::make(1, 1, std::vector<std::uint8_t>(4, 0));
}

std::shared_ptr<Texture> Texture::make(cg::ImagePtr image) {
    return std::make_shared<Texture>(Private{}, std::move(image));
}

const std::shared_ptr<mtl::Texture>& Texture::gpuTexture(mtl::Device& device) const {
    // A failure is remembered too, so it is logged once and not tried again on each draw.
    if (gpu_ || failed_) return gpu_;
    const auto w = std::size_t(image_->width()), h = std::size_t(image_->height());
    auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::rgba8Unorm, w, h, false);
    gpu_ = device.makeTexture(d);
    if (!gpu_) {
        failed_ = true;
        logger().error("☢️ No GPU texture of %lu x %lu for a sprite", static_cast<unsigned long>(w),
                       static_cast<unsigned long>(h));
        return gpu_;
    }
    gpu_->replaceRegion(mtl::Region::make2D(0, 0, w, h), 0, image_->bytes().data(), image_->bytesPerRow());
    return gpu_;
}

}  // namespace sk
