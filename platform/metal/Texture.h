// Stand-in for MTLTexture and MTLTextureDescriptor: 2D and 2D-array textures in
// bgra8Unorm, rgba8Unorm, r8Unorm and depth32Float. Rows start at the top as in Metal:
// row 0 of replaceRegion and getBytes is the row a render pass writes for the top of
// clip space, and texture coordinate v = 0. Uploads and read-backs run synchronously
// on the GPU thread, after every command buffer committed before them. Samplers are
// linear with clamp to edge. Not covered: 3D, cube and multisample textures, mipmap
// generation, texture views, compression.
#pragma once

#include "metal/Types.h"
#include "metal/detail/GpuContext.h"

#include <cstddef>
#include <memory>
#include <string>

namespace mtl {

class Device;

struct TextureDescriptor {
    TextureType textureType = TextureType::type2D;
    PixelFormat pixelFormat = PixelFormat::rgba8Unorm;
    std::size_t width = 1;
    std::size_t height = 1;
    std::size_t mipmapLevelCount = 1;
    std::size_t arrayLength = 1;
    StorageMode storageMode = StorageMode::managed;
    TextureUsage usage = textureUsageShaderRead;

    static TextureDescriptor texture2DDescriptor(PixelFormat format, std::size_t width, std::size_t height,
                                                 bool mipmapped);
};

class Texture {
public:
    Texture(std::shared_ptr<Device> device, const TextureDescriptor& descriptor, detail::GlObject gl);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    TextureType textureType() const { return descriptor_.textureType; }
    PixelFormat pixelFormat() const { return descriptor_.pixelFormat; }
    std::size_t width() const { return descriptor_.width; }
    std::size_t height() const { return descriptor_.height; }
    std::size_t arrayLength() const { return descriptor_.arrayLength; }
    std::size_t mipmapLevelCount() const { return descriptor_.mipmapLevelCount; }
    StorageMode storageMode() const { return descriptor_.storageMode; }
    TextureUsage usage() const { return descriptor_.usage; }
    const std::shared_ptr<Device>& device() const { return device_; }

    // Writes the region of one slice from bytes whose rows are bytesPerRow apart. A
    // region outside the texture stops the process, as Metal's validation does.
    void replaceRegion(const Region& region, std::size_t mipmapLevel, std::size_t slice, const void* bytes,
                       std::size_t bytesPerRow, std::size_t bytesPerImage);
    void replaceRegion(const Region& region, std::size_t mipmapLevel, const void* bytes, std::size_t bytesPerRow);
    // The same region of sliceCount slices from firstSlice on, in one trip to the GPU
    // thread: slice s's rows start bytesPerImage * s bytes after bytes, and bytesPerImage
    // holds whole rows of at least the region's height.
    void replaceSlices(const Region& region, std::size_t mipmapLevel, std::size_t firstSlice, std::size_t sliceCount,
                       const void* bytes, std::size_t bytesPerRow, std::size_t bytesPerImage);
    // The same on the context beside the GPU thread (see Device::makeTextureBeside): not
    // ordered after committed command buffers, so only for a texture none of them uses.
    void replaceSlicesBeside(const Region& region, std::size_t mipmapLevel, std::size_t firstSlice,
                             std::size_t sliceCount, const void* bytes, std::size_t bytesPerRow,
                             std::size_t bytesPerImage);

    // Reads the region of one slice into bytes whose rows are bytesPerRow apart.
    void getBytes(void* bytes, std::size_t bytesPerRow, std::size_t bytesPerImage, const Region& region,
                  std::size_t mipmapLevel, std::size_t slice) const;
    void getBytes(void* bytes, std::size_t bytesPerRow, const Region& region, std::size_t mipmapLevel) const;

    std::string label;

    GLuint glName() const { return gl_.id(); }
    GLenum glTarget() const;

    // Checks a region of a slice and mipmap level; stops the process when outside.
    void checkRegion(const Region& region, std::size_t mipmapLevel, std::size_t slice, const char* what) const;

private:
    void replaceSlices(const Region& region, std::size_t mipmapLevel, std::size_t firstSlice, std::size_t sliceCount,
                       const void* bytes, std::size_t bytesPerRow, std::size_t bytesPerImage, bool beside);

    std::shared_ptr<Device> device_;
    TextureDescriptor descriptor_;
    detail::GlObject gl_;
};

}  // namespace mtl
