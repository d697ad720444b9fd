/*
 * Checks render and copy calls on the calling thread and records them as commands in the
 * CommandBuffer; nothing is drawn or copied here. An encoder is open from construction until
 * endEncoding, which tells the command buffer that it has ended; recording calls after that stop
 * the process. The render encoder also remembers the pass, the pipeline and the bound vertex
 * buffers, because later calls are checked against them. A pipeline must be set before the first
 * draw, and a vertex buffer before its offset is changed alone.
 */
#include "metal/RenderCommandEncoder.h"

#include "metal/Buffer.h"
#include "metal/CommandBuffer.h"
#include "metal/RenderPipeline.h"
#include "metal/Texture.h"
#include "metal/detail/CommandExecutor.h"

#include "foundation/Fatal.h"

#include <string>

namespace mtl {

namespace {

constexpr std::size_t slots = detail::CommandExecutor::stageSlots;

// Must run before boundVertexBuffers_ is indexed, which has 16 entries: 15 is the last index
// accepted.
void checkIndex(std::size_t index, const char* what) {
    if (index >= slots) qm::fatal(std::string(what) + ": index " + std::to_string(index) + " is 16 or more");
}

}  // namespace

RenderCommandEncoder::RenderCommandEncoder(std::shared_ptr<CommandBuffer> commandBuffer,
                                           const RenderPassDescriptor& descriptor)
    : commandBuffer_(std::move(commandBuffer)), pass_(descriptor) {}

void RenderCommandEncoder::requireOpen(const char* what) const {
    if (ended_) qm::fatal(std::string(what) + " after endEncoding");
}

// With an alignment of 16, offset 32 passes, while 40 leaves 8 over and stops the process at the
// call that made the mistake, not later at replay.
void RenderCommandEncoder::checkOffset(std::size_t offset, const char* what) const {
    const std::size_t alignment = commandBuffer_->storageBufferAlignment();
    if (offset % alignment != 0)
        qm::fatal(std::string(what) + ": buffer offset " + std::to_string(offset) + " is not a multiple of " +
                  std::to_string(alignment) + ", the GPU's storage-buffer alignment");
}

// Compares the pipeline's formats with pass_, the copy of the descriptor taken at construction, so
// later changes to the caller's descriptor do not count. The pipeline is remembered and recorded
// only once all formats agree.
void RenderCommandEncoder::setRenderPipelineState(const std::shared_ptr<RenderPipelineState>& pipeline) {
    requireOpen("setRenderPipelineState");
    qm::precondition(pipeline != nullptr, "setRenderPipelineState without a pipeline");
    const auto& d = pipeline->descriptor();
    for (std::size_t i = 0; i < maxColorAttachments; ++i) {
        const auto& t = pass_.colorAttachments[i].texture;
        // A slot without a texture counts as invalid, so the pipeline must leave the same slot
        // invalid: an attachment on one side alone is a mismatch too.
        const PixelFormat passFormat = t ? t->pixelFormat() : PixelFormat::invalid;
        if (passFormat != d.colorAttachments[i].pixelFormat)
            qm::fatal("render pipeline " + pipeline->label() + ": colour attachment " + std::to_string(i) + " is " +
                      description(d.colorAttachments[i].pixelFormat) + " but the pass has " +
                      description(passFormat));
    }
    const auto& depth = pass_.depthAttachment.texture;
    const PixelFormat passDepth = depth ? depth->pixelFormat() : PixelFormat::invalid;
    if (passDepth != d.depthAttachmentPixelFormat)
        qm::fatal("render pipeline " + pipeline->label() + ": depth attachment is " +
                  description(d.depthAttachmentPixelFormat) + " but the pass has " + description(passDepth));
    pipeline_ = pipeline;
    commandBuffer_->record(detail::SetPipeline{pipeline});
}

void RenderCommandEncoder::setDepthStencilState(const std::shared_ptr<DepthStencilState>& state) {
    requireOpen("setDepthStencilState");
    commandBuffer_->record(detail::SetDepthStencil{state});
}

void RenderCommandEncoder::setCullMode(CullMode mode) {
    requireOpen("setCullMode");
    commandBuffer_->record(detail::SetCullMode{mode});
}

void RenderCommandEncoder::setFrontFacing(Winding winding) {
    requireOpen("setFrontFacing");
    commandBuffer_->record(detail::SetFrontFacing{winding});
}

void RenderCommandEncoder::setViewport(const Viewport& viewport) {
    requireOpen("setViewport");
    commandBuffer_->record(detail::SetViewport{viewport});
}

// A null buffer is recorded as well, with its offset unchecked, and clears the remembered binding.
// An offset equal to the buffer's length passes.
void RenderCommandEncoder::setVertexBuffer(const std::shared_ptr<Buffer>& buffer, std::size_t offset,
                                           std::size_t index) {
    requireOpen("setVertexBuffer");
    checkIndex(index, "setVertexBuffer");
    if (buffer) {
        checkOffset(offset, "setVertexBuffer");
        qm::precondition(offset <= buffer->length(), "setVertexBuffer: offset beyond the buffer");
    }
    commandBuffer_->record(detail::SetBuffer{detail::Stage::vertex, index, buffer, offset});
    // Commands are replayed later, so this note of the binding is what setVertexBufferOffset can
    // check against now.
    boundVertexBuffers_[index] = buffer;
}

// Moves the offset within the buffer already bound at the index. After setVertexBytes or a null
// setVertexBuffer no buffer is remembered there, and the precondition fails.
void RenderCommandEncoder::setVertexBufferOffset(std::size_t offset, std::size_t index) {
    requireOpen("setVertexBufferOffset");
    checkIndex(index, "setVertexBufferOffset");
    const auto& buffer = boundVertexBuffers_[index];
    qm::precondition(buffer != nullptr, "setVertexBufferOffset without a buffer at that index");
    checkOffset(offset, "setVertexBufferOffset");
    qm::precondition(offset <= buffer->length(), "setVertexBufferOffset: offset beyond the buffer");
    commandBuffer_->record(detail::SetBufferOffset{detail::Stage::vertex, index, offset});
}

void RenderCommandEncoder::setVertexBytes(const void* bytes, std::size_t length, std::size_t index) {
    requireOpen("setVertexBytes");
    checkIndex(index, "setVertexBytes");
    qm::precondition(length > 0 && length <= 4096 && bytes != nullptr, "setVertexBytes takes 1 to 4096 bytes");
    // The command carries an offset into bytes held by the command buffer in place of the caller's
    // pointer, so recordBytes has to run first to supply it.
    const std::size_t offset = commandBuffer_->recordBytes(bytes, length);
    commandBuffer_->record(detail::SetBytes{detail::Stage::vertex, index, offset, length});
    // The index now reads inline bytes; a buffer still remembered here would let
    // setVertexBufferOffset pass its checks against one no longer bound.
    boundVertexBuffers_[index] = nullptr;
}

// Makes the same checks as setVertexBuffer but remembers nothing, as this encoder has no call that
// changes a fragment offset alone.
void RenderCommandEncoder::setFragmentBuffer(const std::shared_ptr<Buffer>& buffer, std::size_t offset,
                                             std::size_t index) {
    requireOpen("setFragmentBuffer");
    checkIndex(index, "setFragmentBuffer");
    if (buffer) {
        checkOffset(offset, "setFragmentBuffer");
        qm::precondition(offset <= buffer->length(), "setFragmentBuffer: offset beyond the buffer");
    }
    commandBuffer_->record(detail::SetBuffer{detail::Stage::fragment, index, buffer, offset});
}

void RenderCommandEncoder::setFragmentBytes(const void* bytes, std::size_t length, std::size_t index) {
    requireOpen("setFragmentBytes");
    checkIndex(index, "setFragmentBytes");
    qm::precondition(length > 0 && length <= 4096 && bytes != nullptr, "setFragmentBytes takes 1 to 4096 bytes");
    const std::size_t offset = commandBuffer_->recordBytes(bytes, length);
    commandBuffer_->record(detail::SetBytes{detail::Stage::fragment, index, offset, length});
}

void RenderCommandEncoder::setVertexTexture(const std::shared_ptr<Texture>& texture, std::size_t index) {
    requireOpen("setVertexTexture");
    checkIndex(index, "setVertexTexture");
    commandBuffer_->record(detail::SetTexture{detail::Stage::vertex, index, texture});
}

void RenderCommandEncoder::setFragmentTexture(const std::shared_ptr<Texture>& texture, std::size_t index) {
    requireOpen("setFragmentTexture");
    checkIndex(index, "setFragmentTexture");
    commandBuffer_->record(detail::SetTexture{detail::Stage::fragment, index, texture});
}

// Each element goes through setFragmentTexture, so three textures from index 14 record 14 and 15
// and then stop the process at 16. An empty span does nothing.
void RenderCommandEncoder::setFragmentTextures(std::span<const std::shared_ptr<Texture>> textures,
                                               std::size_t firstIndex) {
    for (std::size_t i = 0; i < textures.size(); ++i) setFragmentTexture(textures[i], firstIndex + i);
}

void RenderCommandEncoder::drawPrimitives(PrimitiveType type, std::size_t vertexStart, std::size_t vertexCount,
                                          std::size_t instanceCount, std::size_t baseInstance) {
    requireOpen("drawPrimitives");
    // pipeline_ is set only after its formats matched the pass, so this one test covers both
    // rules.
    qm::precondition(pipeline_ != nullptr, "drawPrimitives without a render pipeline state");
    commandBuffer_->record(detail::Draw{type, vertexStart, vertexCount, instanceCount, baseInstance});
}

void RenderCommandEncoder::endEncoding() {
    requireOpen("endEncoding");
    // Set before the rest, the flag makes a second endEncoding stop in requireOpen, so the pass
    // gets one EndRenderPass. That command is recorded before the command buffer hears that the
    // encoder is done, and so is the encoder's last.
    ended_ = true;
    commandBuffer_->record(detail::EndRenderPass{});
    commandBuffer_->encoderEnded();
}

BlitCommandEncoder::BlitCommandEncoder(std::shared_ptr<CommandBuffer> commandBuffer)
    : commandBuffer_(std::move(commandBuffer)) {}

void BlitCommandEncoder::requireOpen(const char* what) const {
    if (ended_) qm::fatal(std::string(what) + " after endEncoding");
}

// Copies from one slice and level into rows that start destinationBytesPerRow apart; the
// bytes-per-image argument is ignored. The region is checked before the return for an empty size,
// so even a copy of nothing goes through checkRegion.
void BlitCommandEncoder::copyFromTexture(const std::shared_ptr<Texture>& texture, std::size_t sourceSlice,
                                         std::size_t sourceLevel, Origin sourceOrigin, Size sourceSize,
                                         const std::shared_ptr<Buffer>& buffer, std::size_t destinationOffset,
                                         std::size_t destinationBytesPerRow, std::size_t /*bytesPerImage*/) {
    requireOpen("copyFromTexture");
    qm::precondition(texture && buffer, "copyFromTexture needs a texture and a buffer");
    const Region region{sourceOrigin, sourceSize};
    texture->checkRegion(region, sourceLevel, sourceSlice, "copyFromTexture");
    // The sum below takes height - 1, so an empty copy must leave here; it records no command.
    if (sourceSize.width == 0 || sourceSize.height == 0) return;
    const std::size_t bpp = bytesPerPixel(texture->pixelFormat());
    qm::precondition(destinationBytesPerRow >= sourceSize.width * bpp && destinationBytesPerRow % bpp == 0,
                     "copyFromTexture: bytesPerRow too small or not whole pixels");
    // The last row needs only its pixels, not a full stride: 3 rows of 10 pixels at 4 bytes, 64
    // bytes apart, end at 64 * 2 + 40 = 168, not 192.
    const std::size_t last = destinationBytesPerRow * (sourceSize.height - 1) + sourceSize.width * bpp;
    // Testing the offset first keeps the subtraction from wrapping, and comparing with the room
    // left avoids a sum that could overflow. In a 1000-byte buffer, 168 bytes at offset 832 just
    // fit.
    qm::precondition(destinationOffset <= buffer->length() && last <= buffer->length() - destinationOffset,
                     "copyFromTexture: the copy does not fit in the buffer");
    commandBuffer_->record(detail::CopyTextureToBuffer{texture, sourceSlice, sourceLevel, region, buffer,
                                                       destinationOffset, destinationBytesPerRow});
}

// The reverse of the texture-to-buffer copy: the stride and end rules now guard what is read from
// the buffer, and checkRegion guards where it lands in the texture.
void BlitCommandEncoder::copyFromBuffer(const std::shared_ptr<Buffer>& buffer, std::size_t sourceOffset,
                                        std::size_t sourceBytesPerRow, std::size_t /*bytesPerImage*/,
                                        Size sourceSize, const std::shared_ptr<Texture>& texture,
                                        std::size_t destinationSlice, std::size_t destinationLevel,
                                        Origin destinationOrigin) {
    requireOpen("copyFromBuffer");
    qm::precondition(texture && buffer, "copyFromBuffer needs a buffer and a texture");
    const Region region{destinationOrigin, sourceSize};
    texture->checkRegion(region, destinationLevel, destinationSlice, "copyFromBuffer");
    if (sourceSize.width == 0 || sourceSize.height == 0) return;
    const std::size_t bpp = bytesPerPixel(texture->pixelFormat());
    qm::precondition(sourceBytesPerRow >= sourceSize.width * bpp && sourceBytesPerRow % bpp == 0,
                     "copyFromBuffer: bytesPerRow too small or not whole pixels");
    // For 4 rows of 25 pixels at 4 bytes and a stride of 256, the read spans 256 * 3 + 100 = 868
    // bytes from sourceOffset.
    const std::size_t last = sourceBytesPerRow * (sourceSize.height - 1) + sourceSize.width * bpp;
    qm::precondition(sourceOffset <= buffer->length() && last <= buffer->length() - sourceOffset,
                     "copyFromBuffer: the copy reads past the buffer");
    commandBuffer_->record(detail::CopyBufferToTexture{buffer, sourceOffset, sourceBytesPerRow, texture,
                                                       destinationSlice, destinationLevel, region});
}

void BlitCommandEncoder::copyFromTexture(const std::shared_ptr<Texture>& source, std::size_t sourceSlice,
                                         std::size_t sourceLevel, Origin sourceOrigin, Size sourceSize,
                                         const std::shared_ptr<Texture>& destination, std::size_t destinationSlice,
                                         std::size_t destinationLevel, Origin destinationOrigin) {
    requireOpen("copyFromTexture");
    qm::precondition(source && destination, "copyFromTexture needs two textures");
    // The formats may differ as long as their pixels have the same size and both or neither hold
    // depth, so a 4-byte colour texture cannot be copied to a 4-byte depth one.
    qm::precondition(bytesPerPixel(source->pixelFormat()) == bytesPerPixel(destination->pixelFormat()) &&
                         isDepthFormat(source->pixelFormat()) == isDepthFormat(destination->pixelFormat()),
                     "copyFromTexture: the formats are not compatible");
    // One size serves both sides, so the region is checked at each origin, against each texture's
    // own level and slice.
    source->checkRegion({sourceOrigin, sourceSize}, sourceLevel, sourceSlice, "copyFromTexture source");
    destination->checkRegion({destinationOrigin, sourceSize}, destinationLevel, destinationSlice,
                             "copyFromTexture destination");
    if (sourceSize.width == 0 || sourceSize.height == 0) return;
    commandBuffer_->record(detail::CopyTextureToTexture{source, sourceSlice, sourceLevel, {sourceOrigin, sourceSize},
                                                        destination, destinationSlice, destinationLevel,
                                                        destinationOrigin});
}

void BlitCommandEncoder::fill(const std::shared_ptr<Buffer>& buffer, Range range, std::uint8_t value) {
    requireOpen("fill");
    // With location 60 in a 100-byte buffer, up to 40 bytes pass. The location is tested first so
    // that the subtraction cannot wrap.
    qm::precondition(buffer && range.location <= buffer->length() &&
                         range.length <= buffer->length() - range.location,
                     "fill outside the buffer");
    commandBuffer_->record(detail::FillBuffer{buffer, range, value});
}

// Adds no command, yet still needs an open encoder.
void BlitCommandEncoder::synchronize(const std::shared_ptr<Buffer>& buffer) {
    requireOpen("synchronize");
    qm::precondition(buffer != nullptr, "synchronize without a resource");
}

void BlitCommandEncoder::synchronize(const std::shared_ptr<Texture>& texture) {
    requireOpen("synchronize");
    qm::precondition(texture != nullptr, "synchronize without a resource");
}

void BlitCommandEncoder::endEncoding() {
    requireOpen("endEncoding");
    // Unlike a render pass, a run of copies gets no end command: each copy command carries its own
    // resources and region, so only the command buffer has to hear that the encoder is done.
    ended_ = true;
    commandBuffer_->encoderEnded();
}

}  // namespace mtl
