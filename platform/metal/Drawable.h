// Stand-in for CAMetalDrawable: a texture that a command buffer presents. The MetalKit
// view makes them; the command buffer calls the two hooks on the GPU thread.
#pragma once

#include <memory>

namespace mtl {

class Texture;

class Drawable {
public:
    virtual ~Drawable() = default;
    virtual std::shared_ptr<Texture> texture() const = 0;

    // Main thread: a command buffer will present the drawable (CommandBuffer::present).
    virtual void presentScheduled() {}
    // Main thread: that command buffer went without being committed.
    virtual void presentCancelled() {}
    // GPU thread, in command order: show the texture.
    virtual void presentOnGpuThread() = 0;
    // GPU thread: the command buffer that presented the drawable has completed.
    virtual void presentationCompleted() = 0;
};

}  // namespace mtl
