// Stand-in for MTLCommandQueue. Every queue of a device feeds the one GPU thread, so
// command buffers run in the order they were committed, across queues as well.
#pragma once

#include <memory>
#include <string>

namespace mtl {

class CommandBuffer;
class Device;

class CommandQueue : public std::enable_shared_from_this<CommandQueue> {
public:
    explicit CommandQueue(std::shared_ptr<Device> device) : device_(std::move(device)) {}

    std::shared_ptr<CommandBuffer> makeCommandBuffer();
    const std::shared_ptr<Device>& device() const { return device_; }

    std::string label;

private:
    std::shared_ptr<Device> device_;
};

}  // namespace mtl
