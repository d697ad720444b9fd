// Replays the recorded commands of one command buffer on the GPU thread, keeping the
// GL state that Metal keeps per encoder.
#pragma once

#include "metal/detail/Commands.h"
#include "metal/detail/GpuContext.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mtl::detail {

class CommandExecutor {
public:
    CommandExecutor(GpuContext& gpu, const std::vector<std::byte>& bytes);
    ~CommandExecutor();
    CommandExecutor(const CommandExecutor&) = delete;
    CommandExecutor& operator=(const CommandExecutor&) = delete;

    void run(Command& command);
    // Waits until the GPU has finished everything replayed so far.
    void waitForGpu();

    static constexpr std::size_t stageSlots = 16;

private:
    void operator()(BeginRenderPass& c);
    void operator()(EndRenderPass& c);
    void operator()(SetPipeline& c);
    void operator()(SetDepthStencil& c);
    void operator()(SetCullMode& c);
    void operator()(SetFrontFacing& c);
    void operator()(SetViewport& c);
    void operator()(SetBuffer& c);
    void operator()(SetBufferOffset& c);
    void operator()(SetBytes& c);
    void operator()(SetTexture& c);
    void operator()(Draw& c);
    void operator()(CopyTextureToBuffer& c);
    void operator()(CopyBufferToTexture& c);
    void operator()(CopyTextureToTexture& c);
    void operator()(FillBuffer& c);
    void operator()(Present& c);

    GLuint prepare(Buffer& buffer);
    void forgetPrepared(Buffer& buffer);
    void bindRange(std::size_t binding, GLuint name, std::size_t offset, std::size_t size);
    void endPass();
    void clearDepthIfPending();

    struct BufferBinding {
        Buffer* buffer = nullptr;
        GLuint name = 0;
    };

    GpuContext& gpu_;
    GLuint bytesBuffer_ = 0;
    GLuint framebuffer_ = 0;
    bool passValid_ = false;
    // A depth clear whose result no draw of the pass has needed yet: a pass that never
    // tests depth and does not keep it skips the clear and its pass over memory.
    bool depthClearPending_ = false;
    GLfloat pendingClearDepth_ = 1;
    // By the depth-stencil state the encoder set.
    bool depthTested_ = false;
    bool depthWrites_ = false;
    RenderPipelineState* pipeline_ = nullptr;
    GLuint program_ = 0;  // in use since the pass began
    GLint lastBaseInstance_ = 0;
    std::uint32_t fragmentTextures_ = 0;  // bit i: fragment texture i is bound
    std::array<BufferBinding, 2 * stageSlots> bindings_{};
    std::vector<Buffer*> prepared_;
};

}  // namespace mtl::detail
