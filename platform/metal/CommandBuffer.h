// Stand-in for MTLCommandBuffer. Encoders record into it; commit() queues it on the GPU
// thread, which calls the scheduled handlers, replays the commands, waits on a fence
// and then calls the completed handlers (this thread is "Metal's completion thread").
// GPU start and end times are seconds of the monotonic clock.
#pragma once

#include "metal/detail/Commands.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mtl {

class BlitCommandEncoder;
class CommandQueue;
class Drawable;
class RenderCommandEncoder;
struct RenderPassDescriptor;

enum class CommandBufferStatus { notEnqueued = 0, enqueued = 1, committed = 2, scheduled = 3, completed = 4, error = 5 };

class CommandBuffer : public std::enable_shared_from_this<CommandBuffer> {
public:
    using Handler = std::function<void(CommandBuffer&)>;

    explicit CommandBuffer(std::shared_ptr<CommandQueue> queue);
    ~CommandBuffer();
    CommandBuffer(const CommandBuffer&) = delete;
    CommandBuffer& operator=(const CommandBuffer&) = delete;

    // nullptr when the pass has no attachment or its attachments differ in size.
    std::shared_ptr<RenderCommandEncoder> makeRenderCommandEncoder(const RenderPassDescriptor& descriptor);
    std::shared_ptr<BlitCommandEncoder> makeBlitCommandEncoder();

    void addScheduledHandler(Handler handler);
    void addCompletedHandler(Handler handler);
    void present(std::shared_ptr<Drawable> drawable);

    void commit();
    void waitUntilCompleted();

    CommandBufferStatus status() const;
    double gpuStartTime() const;
    double gpuEndTime() const;
    const std::shared_ptr<CommandQueue>& commandQueue() const { return queue_; }

    std::string label;

    // Used by the encoders.
    void record(detail::Command command);
    std::size_t recordBytes(const void* bytes, std::size_t length);
    void encoderEnded();
    std::size_t storageBufferAlignment() const { return alignment_; }

private:
    void beginEncoder(const char* what);
    void execute();

    std::shared_ptr<CommandQueue> queue_;
    std::vector<detail::Command> commands_;
    std::vector<std::byte> bytes_;
    std::vector<Handler> scheduledHandlers_;
    std::vector<Handler> completedHandlers_;
    std::vector<std::shared_ptr<Drawable>> drawables_;
    std::size_t alignment_;
    bool encoding_ = false;

    mutable std::mutex mutex_;
    std::condition_variable finishedChanged_;
    CommandBufferStatus status_ = CommandBufferStatus::notEnqueued;
    bool finished_ = false;  // completed handlers have run
    double gpuStartTime_ = 0;
    double gpuEndTime_ = 0;
};

}  // namespace mtl
