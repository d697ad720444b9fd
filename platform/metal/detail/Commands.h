// The commands an encoder records into its command buffer, replayed on the GPU thread.
#pragma once

#include "metal/RenderPass.h"
#include "metal/Types.h"

#include <cstddef>
#include <memory>
#include <variant>

namespace mtl {
// Forward declarations are enough here, because a std::shared_ptr member can be held and moved
// without the complete type.
class Buffer;
class Drawable;
class DepthStencilState;
class RenderPipelineState;
class Texture;
}  // namespace mtl

namespace mtl::detail {

enum class Stage { vertex, fragment };

// Holds the descriptor by value, so the recorded pass has its own copy and does not need the
// caller's descriptor to exist at replay.
struct BeginRenderPass {
    RenderPassDescriptor descriptor;
};
struct EndRenderPass {};
struct SetPipeline {
    // Shared ownership, as in the other commands that name an object, keeps it alive until the
    // command is destroyed, even if the recorder drops its reference first.
    std::shared_ptr<RenderPipelineState> pipeline;
};
struct SetDepthStencil {
    std::shared_ptr<DepthStencilState> state;
};
struct SetCullMode {
    CullMode mode;
};
struct SetFrontFacing {
    Winding winding;
};
struct SetViewport {
    Viewport viewport;
};
struct SetBuffer {
    Stage stage;
    std::size_t index;
    std::shared_ptr<Buffer> buffer;
    std::size_t offset;
};
// Carries no buffer, so it only has meaning for a slot that already has one.
struct SetBufferOffset {
    Stage stage;
    std::size_t index;
    std::size_t offset;
};
struct SetBytes {
    Stage stage;
    std::size_t index;
    // Position of the data, which is stored outside the command; only the place and the length
    // travel here.
    std::size_t arenaOffset;
    std::size_t length;
};
struct SetTexture {
    Stage stage;
    std::size_t index;
    std::shared_ptr<Texture> texture;
};
struct Draw {
    PrimitiveType type;
    std::size_t vertexStart;
    std::size_t vertexCount;
    std::size_t instanceCount;
    std::size_t baseInstance;
};
struct CopyTextureToBuffer {
    std::shared_ptr<Texture> texture;
    std::size_t slice, level;
    Region region;
    std::shared_ptr<Buffer> buffer;
    std::size_t offset, bytesPerRow;
};
struct CopyBufferToTexture {
    std::shared_ptr<Buffer> buffer;
    std::size_t offset, bytesPerRow;
    std::shared_ptr<Texture> texture;
    std::size_t slice, level;
    Region region;
};
struct CopyTextureToTexture {
    std::shared_ptr<Texture> source;
    std::size_t sourceSlice, sourceLevel;
    Region region;
    std::shared_ptr<Texture> destination;
    std::size_t destinationSlice, destinationLevel;
    // The size in region serves both sides, so the destination needs just an origin.
    Origin destinationOrigin;
};
struct FillBuffer {
    std::shared_ptr<Buffer> buffer;
    Range range;
    std::uint8_t value;
};
struct Present {
    std::shared_ptr<Drawable> drawable;
};

using Command = std::variant<BeginRenderPass, EndRenderPass, SetPipeline, SetDepthStencil, SetCullMode,
                             SetFrontFacing, SetViewport, SetBuffer, SetBufferOffset, SetBytes, SetTexture, Draw,
                             CopyTextureToBuffer, CopyBufferToTexture, CopyTextureToTexture, FillBuffer, Present>;

}  // namespace mtl::detail
