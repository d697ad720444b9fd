/*
 * Makes command buffers that each keep their queue alive through shared_from_this.
 */
#include "metal/CommandQueue.h"

#include "metal/CommandBuffer.h"

namespace mtl {

std::shared_ptr<CommandBuffer> CommandQueue::makeCommandBuffer() {
    return std::make_shared<CommandBuffer>(shared_from_this());
}

}  // namespace mtl
