/*
 * Moves pixels between textures and memory. The image path goes through the GPU: a blit into a
 * buffer, then a completion handler that reorders the bytes, so its result arrives later. fill and
 * makeBytesArray copy directly on the calling thread and are done when they return. Byte counts
 * are checked for overflow before memory is reserved.
 */
#include "ZarpySaver/classes/MTLTexture+Quillmark.h"

#include "metal/Metal.h"

#include "foundation/Fatal.h"

#include <utility>

namespace saver {

namespace {

// Stops the process instead of wrapping round to a buffer that is too small. A 1920 × 1080 texture
// gives 1920 × 4 = 7680 bytes per row and 7680 × 1080 = 8294400 in all.
std::size_t checkedByteCount(std::size_t a, std::size_t b, const char* what) {
    std::size_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) qm::fatal(std::string(what) + ": the byte count overflows");
    return r;
}

// The read-back inside a given command buffer: a blit into a managed buffer, then the
// image is built from the buffer once the command buffer has completed.
void makeCgImageIn(const std::shared_ptr<mtl::Texture>& texture, mtl::CommandBuffer& commandBuffer,
                   std::size_t slice, std::function<void(cg::ImagePtr)> onCompletion) {
    // The loop in the handler reorders bytes by position, so another 4-byte format would pass the
    // size arithmetic but come out in wrong colours.
    qm::precondition(texture->pixelFormat() == mtl::PixelFormat::bgra8Unorm,
                     "makeCgImage reads 4-byte BGRA textures");
    const std::size_t w = texture->width(), h = texture->height();
    const std::size_t bytesPerRow = checkedByteCount(w, 4, "makeCgImage");
    const std::size_t length = checkedByteCount(bytesPerRow, h, "makeCgImage");
    auto buffer = texture->device()->makeBuffer(length, mtl::storageModeManaged);
    if (!buffer) qm::fatal("makeCgImage: the device refused a read-back buffer");
    auto blit = commandBuffer.makeBlitCommandEncoder();
    if (!blit) qm::fatal("makeCgImage: no blit encoder");
    blit->copyFromTexture(texture, slice, 0, {0, 0, 0}, {w, h, 1}, buffer, 0, bytesPerRow, 0);
    // A managed buffer has separate CPU and GPU copies; without this step, after the copy,
    // contents() could show stale bytes.
    blit->synchronize(buffer);
    blit->endEncoding();
    // The handler holds the buffer, which keeps it alive until its bytes are read. Metal takes
    // completion handlers only before the commit, which is left to the caller.
    commandBuffer.addCompletedHandler([buffer, w, h, length, done = std::move(onCompletion)](mtl::CommandBuffer&) {
        // 32-bit little-endian words with the first byte skipped: B, G, R read as an
        // opaque colour.
        const auto* bgra = static_cast<const std::uint8_t*>(buffer->contents());
        std::vector<std::uint8_t> rgba(length);
        for (std::size_t i = 0; i < length; i += 4) {
            // The bytes 10, 20, 30, 0 become 30, 20, 10, 255: the stored alpha is dropped.
            rgba[i] = bgra[i + 2];
            rgba[i + 1] = bgra[i + 1];
            rgba[i + 2] = bgra[i];
            rgba[i + 3] = 255;
        }
        auto image = cg::Image::make(int(w), int(h), std::move(rgba));
        if (!image) qm::fatal("makeCgImage: no image");
        done(std::move(image));
    });
}

}  // namespace

mtl::ClearColor clearColorFrom(const ModelledColor& color) {
    if (color.model() != ColorSpaceModel::rgb) return {1, 0, 0, 1};
    const auto& c = color.components();
    return {c.red, c.green, c.blue, c.alpha};
}

void makeCgImage(const std::shared_ptr<mtl::Texture>& texture, mtl::CommandQueue& commandQueue, std::size_t slice,
                 std::function<void(cg::ImagePtr)> onCompletion) {
    auto commandBuffer = commandQueue.makeCommandBuffer();
    if (!commandBuffer) qm::fatal("makeCgImage: the queue gave no command buffer");
    makeCgImageIn(texture, *commandBuffer, slice, std::move(onCompletion));
    commandBuffer->commit();
}

void fill(mtl::Texture& texture, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    qm::precondition(mtl::bytesPerPixel(texture.pixelFormat()) == 4, "fill needs a texture of 4-byte pixels");
    const std::size_t w = texture.width(), h = texture.height();
    const std::size_t length = checkedByteCount(checkedByteCount(w, h, "fill"), 4, "fill");
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; i += 4) {
        bytes[i] = r;
        bytes[i + 1] = g;
        bytes[i + 2] = b;
        bytes[i + 3] = a;
    }
    texture.replaceRegion(mtl::Region::make2D(0, 0, w, h), 0, bytes.data(), w * 4);
}

std::vector<std::uint8_t> makeBytesArray(const mtl::Texture& texture, std::size_t slice) {
    qm::precondition(mtl::bytesPerPixel(texture.pixelFormat()) == 4, "makeBytesArray needs a texture of 4-byte pixels");
    const std::size_t w = texture.width(), h = texture.height();
    const std::size_t length = checkedByteCount(checkedByteCount(w, h, "makeBytesArray"), 4, "makeBytesArray");
    std::vector<std::uint8_t> bytes(length);
    // This reads the CPU's copy at once. What the GPU wrote to a managed texture shows up only
    // after a synchronize in a command buffer that has completed.
    texture.getBytes(bytes.data(), w * 4, length, mtl::Region::make2D(0, 0, w, h), 0, slice);
    return bytes;
}

}  // namespace saver
