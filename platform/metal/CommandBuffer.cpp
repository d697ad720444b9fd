/*
 * Records commands, bytes, handlers and drawables on the caller's side, then hands itself to the
 * GPU thread, where execute() replays them once. The status moves from notEnqueued through
 * committed and scheduled to completed or error, and recording calls such as present are refused
 * after the first step. mutex_ guards the status, the times and finished_; the recorded lists have
 * no lock, as they belong to the caller before commit and to the GPU thread after it. One encoder
 * may be open at a time, and it must end before commit.
 */
#include "metal/CommandBuffer.h"

#include "metal/CommandQueue.h"
#include "metal/Device.h"
#include "metal/Drawable.h"
#include "metal/RenderCommandEncoder.h"
#include "metal/Texture.h"
#include "metal/detail/CommandExecutor.h"

#include "foundation/Fatal.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <utility>

namespace mtl {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "Metal");
    return l;
}

// A steady clock does not go back, so the end time is never below the start time; its zero point
// is arbitrary, which makes differences the useful part.
double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void callHandlers(std::vector<CommandBuffer::Handler>& handlers, CommandBuffer& buffer, const char* kind) {
    for (auto& h : handlers)
        ns::guarded(logger(), [&] { return std::string("A ") + kind + " handler"; }, [&] { h(buffer); });
}

}  // namespace

CommandBuffer::CommandBuffer(std::shared_ptr<CommandQueue> queue)
    : queue_(std::move(queue)), alignment_(std::size_t(queue_->device()->gpu().storageBufferAlignment())) {}

// Reads the status without the lock because no other owner is left. A committed buffer can't get
// here before it has run, as the posted task holds a reference to it.
CommandBuffer::~CommandBuffer() {
    // A presented drawable of a buffer that was never committed goes back to its pool.
    if (status_ == CommandBufferStatus::notEnqueued)
        for (auto& d : drawables_) d->presentCancelled();
}

// Claims the single encoder slot, which encoderEnded() frees again.
void CommandBuffer::beginEncoder(const char* what) {
    qm::precondition(status() == CommandBufferStatus::notEnqueued,
                     std::string(what) + " on a command buffer that was already committed");
    qm::precondition(!encoding_, std::string(what) + " while another encoder is still encoding");
    encoding_ = true;
}

std::shared_ptr<RenderCommandEncoder> CommandBuffer::makeRenderCommandEncoder(const RenderPassDescriptor& descriptor) {
    std::size_t width = 0, height = 0;
    bool any = false;
    // The first texture sets the size and later ones must match it at their own level; an absent
    // texture passes. A width of 1024 at level 2 counts as 256, and a width of 5 at level 3 shifts
    // to 0 and is raised to 1.
    auto check = [&](const std::shared_ptr<Texture>& t, std::size_t level) {
        if (!t) return true;
        const std::size_t w = std::max<std::size_t>(t->width() >> level, 1);
        const std::size_t h = std::max<std::size_t>(t->height() >> level, 1);
        if (any && (w != width || h != height)) return false;
        width = w;
        height = h;
        any = true;
        return true;
    };
    for (const auto& a : descriptor.colorAttachments)
        if (!check(a.texture, a.level)) {
            logger().error("☢️ Render pass attachments differ in size");
            return nullptr;
        }
    if (!check(descriptor.depthAttachment.texture, descriptor.depthAttachment.level)) {
        logger().error("☢️ Render pass attachments differ in size");
        return nullptr;
    }
    if (!any) {
        logger().error("☢️ Render pass without attachments");
        return nullptr;
    }
    // Claimed only after the checks, so a refused pass leaves the buffer free for another encoder.
    beginEncoder("makeRenderCommandEncoder");
    // Recorded before the encoder exists, so that the pass opens ahead of whatever the encoder
    // records.
    record(detail::BeginRenderPass{descriptor});
    return std::make_shared<RenderCommandEncoder>(shared_from_this(), descriptor);
}

std::shared_ptr<BlitCommandEncoder> CommandBuffer::makeBlitCommandEncoder() {
    beginEncoder("makeBlitCommandEncoder");
    return std::make_shared<BlitCommandEncoder>(shared_from_this());
}

void CommandBuffer::encoderEnded() { encoding_ = false; }

void CommandBuffer::record(detail::Command command) { commands_.push_back(std::move(command)); }

std::size_t CommandBuffer::recordBytes(const void* bytes, std::size_t length) {
    // Rounds the current end up to the alignment: with 20 bytes stored and an alignment of 16, the
    // new bytes start at 32. Callers get an offset and not a pointer, since a later resize may
    // move the storage.
    std::size_t offset = (bytes_.size() + alignment_ - 1) / alignment_ * alignment_;
    bytes_.resize(offset + length);
    std::memcpy(bytes_.data() + offset, bytes, length);
    return offset;
}

void CommandBuffer::addScheduledHandler(Handler handler) {
    qm::precondition(status() == CommandBufferStatus::notEnqueued, "addScheduledHandler after commit");
    scheduledHandlers_.push_back(std::move(handler));
}

void CommandBuffer::addCompletedHandler(Handler handler) {
    qm::precondition(status() == CommandBufferStatus::notEnqueued, "addCompletedHandler after commit");
    completedHandlers_.push_back(std::move(handler));
}

void CommandBuffer::present(std::shared_ptr<Drawable> drawable) {
    qm::precondition(drawable != nullptr, "present without a drawable");
    qm::precondition(status() == CommandBufferStatus::notEnqueued, "present after commit");
    // Kept here as well as in the command, because the destructor and execute() tell the drawables
    // of their fate through this list.
    drawables_.push_back(drawable);
    drawable->presentScheduled();
    record(detail::Present{std::move(drawable)});
}

void CommandBuffer::commit() {
    qm::precondition(!encoding_, "commit while an encoder is still encoding");
    {
        // Checking and setting under one lock lets just one of two competing commits through.
        std::lock_guard lock(mutex_);
        qm::precondition(status_ == CommandBufferStatus::notEnqueued, "commit of a command buffer committed before");
        status_ = CommandBufferStatus::committed;
    }
    // The captured reference keeps the buffer alive until it has run, even if the caller drops it
    // at once.
    queue_->device()->gpu().post([self = shared_from_this()] { self->execute(); });
}

void CommandBuffer::execute() {
    auto& gpu = queue_->device()->gpu();
    {
        std::lock_guard lock(mutex_);
        status_ = CommandBufferStatus::scheduled;
        gpuStartTime_ = monotonicSeconds();
    }
    // Called with the mutex released, since a handler may ask for status() or the times, which
    // take it.
    callHandlers(scheduledHandlers_, *this, "scheduled");
    // Work held back for the next commands (a window's present of the frame before)
    // runs once these are sent, while the GPU draws them.
    auto deferred = gpu.takeDeferred();
    // The exchange empties the list before the work starts, so a second call does nothing.
    const auto runDeferred = [&] {
        if (deferred.empty()) return;
        glFlush();
        detail::GpuContext::runDeferred(std::exchange(deferred, {}));
    };
    bool failed = false;
    try {
        detail::CommandExecutor executor(gpu, bytes_);
        for (auto& c : commands_) executor.run(c);
        runDeferred();
        // Waits before the end time is taken, so that time covers the drawing and not just the
        // sending of commands.
        executor.waitForGpu();
    } catch (const std::exception& e) {
        failed = true;
        logger().error("☢️ Command buffer failed: %{public}s", e.what());
    }
    // Finds nothing after a normal run; when a command threw before the call above, the held-back
    // work still runs here.
    runDeferred();
    {
        std::lock_guard lock(mutex_);
        gpuEndTime_ = monotonicSeconds();
        status_ = failed ? CommandBufferStatus::error : CommandBufferStatus::completed;
    }
    // The drawables are told after a failure too, and the completed handlers then read the outcome
    // from status().
    for (auto& d : drawables_) d->presentationCompleted();
    callHandlers(completedHandlers_, *this, "completed");
    // What the commands and handlers hold goes now, as Metal releases it on completion.
    commands_.clear();
    bytes_.clear();
    drawables_.clear();
    scheduledHandlers_.clear();
    completedHandlers_.clear();
    {
        std::lock_guard lock(mutex_);
        // Set last, so a waiter on another thread returns only after the handlers have run and the
        // recorded lists are empty.
        finished_ = true;
    }
    finishedChanged_.notify_all();
}

void CommandBuffer::waitUntilCompleted() {
    std::unique_lock lock(mutex_);
    qm::precondition(status_ != CommandBufferStatus::notEnqueued, "waitUntilCompleted before commit");
    if (finished_) return;
    if (queue_->device()->gpu().isGpuThread()) {
        // Inside its own completed handler the buffer has completed; any other wait
        // here would never end.
        if (status_ == CommandBufferStatus::completed || status_ == CommandBufferStatus::error) return;
        qm::fatal("waitUntilCompleted on the GPU thread for a command buffer that has not run");
    }
    // The predicate is checked again at each wake-up, so a spurious one does not end the wait.
    finishedChanged_.wait(lock, [&] { return finished_; });
}

CommandBufferStatus CommandBuffer::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

// Zero until the GPU thread takes up the buffer; the end time likewise stays zero until the
// commands are done or have failed.
double CommandBuffer::gpuStartTime() const {
    std::lock_guard lock(mutex_);
    return gpuStartTime_;
}

double CommandBuffer::gpuEndTime() const {
    std::lock_guard lock(mutex_);
    return gpuEndTime_;
}

}  // namespace mtl
