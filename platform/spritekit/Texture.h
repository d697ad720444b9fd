// Stand-in for SKTexture over a Core Graphics image: its size in points (one pixel a
// point, as SpriteKit takes a CGImage) and the image. The GPU copy is made on the first
// draw and shared by every sprite that shows the texture.
#pragma once

#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"

#include <memory>

namespace mtl {
class Device;
class Texture;
}  // namespace mtl

namespace sk {

class Texture {
public:
    struct Private {};
    Texture(Private, cg::ImagePtr image);
    // SKTexture(cgImage:); an empty image gives a 1 x 1 transparent texture.
    static std::shared_ptr<Texture> make(cg::ImagePtr image);

    cg::Size size() const { return {double(image_->width()), double(image_->height())}; }
    const cg::ImagePtr& cgImage() const { return image_; }

    // The GPU texture on the device, uploaded on first use; nullptr when it cannot be made.
    const std::shared_ptr<mtl::Texture>& gpuTexture(mtl::Device& device) const;

private:
    cg::ImagePtr image_;
    mutable std::shared_ptr<mtl::Texture> gpu_;
    mutable bool failed_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace sk
