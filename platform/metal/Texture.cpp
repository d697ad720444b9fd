/*
 * Builds texture descriptors and moves pixels between the caller's memory and a GL texture. A
 * transfer checks its region and row stride on the calling thread, looks up the GL format, then
 * hands a closure to the device's GPU context, which sets the pixel-store state, makes the
 * sub-image call and puts the state back to 0. Slice uploads share one private routine, and the
 * short overloads forward with slice 0. The closures capture locals and the caller's pointer by
 * reference, so the context has to finish them before it returns.
 */
#include "metal/Texture.h"

#include "metal/Device.h"
#include "metal/detail/GlFormats.h"

#include "foundation/Fatal.h"

#include <algorithm>
#include <bit>
#include <string>

namespace mtl {

TextureDescriptor TextureDescriptor::texture2DDescriptor(PixelFormat format, std::size_t width, std::size_t height,
                                                         bool mipmapped) {
    TextureDescriptor d;
    d.pixelFormat = format;
    d.width = width;
    d.height = height;
    // A full chain halves the larger side until it reaches 1, which takes as many levels as that
    // side has binary digits: 640 x 480 gives bit_width(640) = 10. The extra 1 in the max keeps a
    // 0 x 0 descriptor at one level.
    d.mipmapLevelCount = mipmapped ? std::size_t(std::bit_width(std::max<std::size_t>({width, height, 1}))) : 1;
    return d;
}

// Holding the device keeps its GPU context reachable for later transfers. gl_ is declared after
// device_, so it is destroyed first, while the device is still held.
Texture::Texture(std::shared_ptr<Device> device, const TextureDescriptor& descriptor, detail::GlObject gl)
    : device_(std::move(device)), descriptor_(descriptor), gl_(std::move(gl)) {}

GLenum Texture::glTarget() const {
    return descriptor_.textureType == TextureType::type2DArray ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
}

// The level is tested before the sizes are derived from it. An empty region passes even when it
// starts right at the far edge.
void Texture::checkRegion(const Region& region, std::size_t mipmapLevel, std::size_t slice, const char* what) const {
    auto fail = [&](const std::string& why) { qm::fatal(std::string(what) + ": " + why); };
    if (mipmapLevel >= descriptor_.mipmapLevelCount) fail("mipmap level " + std::to_string(mipmapLevel) + " out of range");
    if (slice >= descriptor_.arrayLength) fail("slice " + std::to_string(slice) + " out of range");
    // Each level halves the base size, rounding down but never below 1: a 300 x 2 texture is 75 x
    // 1 at level 2.
    const std::size_t w = std::max<std::size_t>(descriptor_.width >> mipmapLevel, 1);
    const std::size_t h = std::max<std::size_t>(descriptor_.height >> mipmapLevel, 1);
    const auto& o = region.origin;
    const auto& s = region.size;
    if (o.z != 0 || s.depth != 1) fail("a 2D region has depth 1 at z 0");
    // Comparing the size with the room left, instead of adding origin and size, avoids unsigned
    // wraparound. The origin is tested first so that w - o.x cannot go below zero. With w = 256,
    // origin 200 and width 57 fail, as 56 pixels remain.
    if (o.x > w || s.width > w - o.x || o.y > h || s.height > h - o.y)
        fail("region (" + std::to_string(o.x) + ", " + std::to_string(o.y) + ", " + std::to_string(s.width) + " x " +
             std::to_string(s.height) + ") outside the texture of " + std::to_string(w) + " x " + std::to_string(h));
}

void Texture::replaceRegion(const Region& region, std::size_t mipmapLevel, std::size_t slice, const void* bytes,
                            std::size_t bytesPerRow, std::size_t /*bytesPerImage*/) {
    checkRegion(region, mipmapLevel, slice, "replaceRegion");
    const std::size_t bpp = bytesPerPixel(descriptor_.pixelFormat);
    // GL takes the row stride in pixels, so it must divide evenly: 10 rgba8Unorm pixels need at
    // least 40 bytes, 48 also works, and 42 is refused.
    qm::precondition(bytesPerRow >= region.size.width * bpp && bytesPerRow % bpp == 0,
                     "replaceRegion: bytesPerRow too small or not whole pixels");
    // Returning before the pointer check lets an empty region come with null bytes.
    if (region.size.width == 0 || region.size.height == 0) return;
    qm::precondition(bytes != nullptr, "replaceRegion: no bytes");
    const auto format = detail::glFormat(descriptor_.pixelFormat);
    device_->gpu().run([&] {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(bytesPerRow / bpp));
        if (glTarget() == GL_TEXTURE_2D_ARRAY)
            glTextureSubImage3D(gl_.id(), GLint(mipmapLevel), GLint(region.origin.x), GLint(region.origin.y),
                                GLint(slice), GLsizei(region.size.width), GLsizei(region.size.height), 1,
                                format.format, format.type, bytes);
        else
            glTextureSubImage2D(gl_.id(), GLint(mipmapLevel), GLint(region.origin.x), GLint(region.origin.y),
                                GLsizei(region.size.width), GLsizei(region.size.height), format.format, format.type,
                                bytes);
        // Pixel-store state belongs to the context, not to the call. A row length left behind
        // would skew a later upload that expects tightly packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    });
}

void Texture::replaceSlices(const Region& region, std::size_t mipmapLevel, std::size_t firstSlice,
                            std::size_t sliceCount, const void* bytes, std::size_t bytesPerRow,
                            std::size_t bytesPerImage) {
    replaceSlices(region, mipmapLevel, firstSlice, sliceCount, bytes, bytesPerRow, bytesPerImage, false);
}

void Texture::replaceSlicesBeside(const Region& region, std::size_t mipmapLevel, std::size_t firstSlice,
                                  std::size_t sliceCount, const void* bytes, std::size_t bytesPerRow,
                                  std::size_t bytesPerImage) {
    replaceSlices(region, mipmapLevel, firstSlice, sliceCount, bytes, bytesPerRow, bytesPerImage, true);
}

void Texture::replaceSlices(const Region& region, std::size_t mipmapLevel, std::size_t firstSlice,
                            std::size_t sliceCount, const void* bytes, std::size_t bytesPerRow,
                            std::size_t bytesPerImage, bool beside) {
    // This has to precede the checks: with a count of 0 the last slice below would be firstSlice -
    // 1, which wraps when firstSlice is 0.
    if (sliceCount == 0) return;
    checkRegion(region, mipmapLevel, firstSlice, "replaceSlices");
    checkRegion(region, mipmapLevel, firstSlice + sliceCount - 1, "replaceSlices");
    const std::size_t bpp = bytesPerPixel(descriptor_.pixelFormat);
    qm::precondition(bytesPerRow >= region.size.width * bpp && bytesPerRow % bpp == 0,
                     "replaceSlices: bytesPerRow too small or not whole pixels");
    // GL takes the image stride as a number of rows, hence the whole multiple: 64-byte rows and a
    // height of 10 need at least 640 bytes, and 768 gives an image height of 12.
    qm::precondition(bytesPerImage >= bytesPerRow * region.size.height && bytesPerImage % bytesPerRow == 0,
                     "replaceSlices: bytesPerImage too small or not whole rows");
    if (region.size.width == 0 || region.size.height == 0) return;
    qm::precondition(bytes != nullptr, "replaceSlices: no bytes");
    if (glTarget() != GL_TEXTURE_2D_ARRAY) {
        // arrayLength is not tied to the texture type, so passing checkRegion does not prove that
        // a 2D texture was given a single slice.
        qm::precondition(sliceCount == 1, "replaceSlices: a 2D texture has one slice");
        return replaceRegion(region, mipmapLevel, 0, bytes, bytesPerRow, bytesPerImage);
    }
    const auto format = detail::glFormat(descriptor_.pixelFormat);
    const auto upload = [&] {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(bytesPerRow / bpp));
        glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, GLint(bytesPerImage / bytesPerRow));
        glTextureSubImage3D(gl_.id(), GLint(mipmapLevel), GLint(region.origin.x), GLint(region.origin.y),
                            GLint(firstSlice), GLsizei(region.size.width), GLsizei(region.size.height),
                            GLsizei(sliceCount), format.format, format.type, bytes);
        glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    };
    if (beside) device_->gpu().runBeside(upload);
    else device_->gpu().run(upload);
}

void Texture::replaceRegion(const Region& region, std::size_t mipmapLevel, const void* bytes,
                            std::size_t bytesPerRow) {
    replaceRegion(region, mipmapLevel, 0, bytes, bytesPerRow, 0);
}

void Texture::getBytes(void* bytes, std::size_t bytesPerRow, std::size_t /*bytesPerImage*/, const Region& region,
                       std::size_t mipmapLevel, std::size_t slice) const {
    checkRegion(region, mipmapLevel, slice, "getBytes");
    const std::size_t bpp = bytesPerPixel(descriptor_.pixelFormat);
    qm::precondition(bytesPerRow >= region.size.width * bpp && bytesPerRow % bpp == 0,
                     "getBytes: bytesPerRow too small or not whole pixels");
    if (region.size.width == 0 || region.size.height == 0) return;
    qm::precondition(bytes != nullptr, "getBytes: no bytes");
    const auto format = detail::glFormat(descriptor_.pixelFormat);
    // The last row counts without its padding, so the caller's memory may end right after its
    // pixels: 3 rows of 10 rgba8Unorm pixels, 64 bytes apart, take 2 * 64 + 40 = 168 bytes. The
    // height is at least 1 here, so height - 1 cannot wrap.
    const std::size_t size = bytesPerRow * (region.size.height - 1) + region.size.width * bpp;
    device_->gpu().run([&] {
        glPixelStorei(GL_PACK_ROW_LENGTH, GLint(bytesPerRow / bpp));
        // One call serves both texture types, because GL treats a 2D texture as having depth 1
        // with its only layer at z offset 0.
        glGetTextureSubImage(gl_.id(), GLint(mipmapLevel), GLint(region.origin.x), GLint(region.origin.y),
                             GLint(slice), GLsizei(region.size.width), GLsizei(region.size.height), 1, format.format,
                             format.type, GLsizei(size), bytes);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    });
}

void Texture::getBytes(void* bytes, std::size_t bytesPerRow, const Region& region, std::size_t mipmapLevel) const {
    getBytes(bytes, bytesPerRow, 0, region, mipmapLevel, 0);
}

}  // namespace mtl
