// Stand-in for MTLRenderCommandEncoder. Each call is recorded and replayed on the GPU
// thread. Encoder state starts as Metal's: no pipeline, depth test off (compare always,
// no writes), no culling, clockwise front faces, a viewport over the whole attachment.
// Buffer offsets must be multiples of the GPU's storage-buffer alignment (16 on
// llvmpipe); an unaligned offset, a draw without a pipeline, or a pipeline whose
// formats differ from the pass's attachments stop the process with the reason.
#pragma once

#include "metal/RenderPass.h"
#include "metal/Types.h"

#include <array>
#include <memory>
#include <span>
#include <string>

namespace mtl {

class Buffer;
class CommandBuffer;
class DepthStencilState;
class RenderPipelineState;
class Texture;

class RenderCommandEncoder {
public:
    RenderCommandEncoder(std::shared_ptr<CommandBuffer> commandBuffer, const RenderPassDescriptor& descriptor);

    void setRenderPipelineState(const std::shared_ptr<RenderPipelineState>& pipeline);
    void setDepthStencilState(const std::shared_ptr<DepthStencilState>& state);
    void setCullMode(CullMode mode);
    void setFrontFacing(Winding winding);
    void setViewport(const Viewport& viewport);

    void setVertexBuffer(const std::shared_ptr<Buffer>& buffer, std::size_t offset, std::size_t index);
    void setVertexBufferOffset(std::size_t offset, std::size_t index);
    void setVertexBytes(const void* bytes, std::size_t length, std::size_t index);
    void setFragmentBuffer(const std::shared_ptr<Buffer>& buffer, std::size_t offset, std::size_t index);
    void setFragmentBytes(const void* bytes, std::size_t length, std::size_t index);
    void setVertexTexture(const std::shared_ptr<Texture>& texture, std::size_t index);
    void setFragmentTexture(const std::shared_ptr<Texture>& texture, std::size_t index);
    void setFragmentTextures(std::span<const std::shared_ptr<Texture>> textures, std::size_t firstIndex);

    void drawPrimitives(PrimitiveType type, std::size_t vertexStart, std::size_t vertexCount,
                        std::size_t instanceCount = 1, std::size_t baseInstance = 0);

    void endEncoding();

    std::string label;

private:
    void requireOpen(const char* what) const;
    void checkOffset(std::size_t offset, const char* what) const;

    std::shared_ptr<CommandBuffer> commandBuffer_;
    RenderPassDescriptor pass_;
    std::shared_ptr<RenderPipelineState> pipeline_;
    std::array<std::shared_ptr<Buffer>, 16> boundVertexBuffers_{};
    bool ended_ = false;
};

class BlitCommandEncoder {
public:
    explicit BlitCommandEncoder(std::shared_ptr<CommandBuffer> commandBuffer);

    void copyFromTexture(const std::shared_ptr<Texture>& texture, std::size_t sourceSlice, std::size_t sourceLevel,
                         Origin sourceOrigin, Size sourceSize, const std::shared_ptr<Buffer>& buffer,
                         std::size_t destinationOffset, std::size_t destinationBytesPerRow,
                         std::size_t destinationBytesPerImage);
    void copyFromBuffer(const std::shared_ptr<Buffer>& buffer, std::size_t sourceOffset,
                        std::size_t sourceBytesPerRow, std::size_t sourceBytesPerImage, Size sourceSize,
                        const std::shared_ptr<Texture>& texture, std::size_t destinationSlice,
                        std::size_t destinationLevel, Origin destinationOrigin);
    void copyFromTexture(const std::shared_ptr<Texture>& source, std::size_t sourceSlice, std::size_t sourceLevel,
                         Origin sourceOrigin, Size sourceSize, const std::shared_ptr<Texture>& destination,
                         std::size_t destinationSlice, std::size_t destinationLevel, Origin destinationOrigin);
    void fill(const std::shared_ptr<Buffer>& buffer, Range range, std::uint8_t value);
    // Managed resources: makes GPU writes visible to the processor. Every copy here
    // already is, so these only check their argument.
    void synchronize(const std::shared_ptr<Buffer>& buffer);
    void synchronize(const std::shared_ptr<Texture>& texture);

    void endEncoding();

    std::string label;

private:
    void requireOpen(const char* what) const;

    std::shared_ptr<CommandBuffer> commandBuffer_;
    bool ended_ = false;
};

}  // namespace mtl
