// Stand-in for MTLBuffer. The processor's copy of the bytes is the truth; the GPU copy
// is brought up to date on the GPU thread before a command buffer that uses the buffer
// runs: managed buffers upload the ranges marked with didModifyRange, shared buffers
// upload everything. Blit copies into a buffer write the processor's copy directly, so
// `contents()` shows them once the command buffer has completed. Private buffers have
// no processor-visible contents.
#pragma once

#include "metal/Types.h"
#include "metal/detail/GpuContext.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace mtl {

class Device;

class Buffer {
public:
    Buffer(std::shared_ptr<Device> device, std::size_t length, ResourceOptions options);
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::size_t length() const { return length_; }
    ResourceOptions resourceOptions() const { return options_; }
    StorageMode storageMode() const { return mtl::storageMode(options_); }
    const std::shared_ptr<Device>& device() const { return device_; }

    // nullptr for private storage.
    void* contents();
    // Managed storage: the range the processor changed since the GPU last saw it.
    void didModifyRange(Range range);

    std::string label;

    // GPU thread: brings the GL copy up to date; answers its name.
    GLuint prepareForGpu();
    GLuint glName() const { return gl_.id(); }
    // GPU thread: the processor's copy, for blits that read or write it.
    std::byte* bytesForGpu() { return bytes_.get(); }
    void markWrittenByGpu();

private:
    std::shared_ptr<Device> device_;
    std::size_t length_;
    ResourceOptions options_;
    std::unique_ptr<std::byte[]> bytes_;
    detail::GlObject gl_;
    std::mutex dirtyMutex_;
    std::size_t dirtyBegin_ = 0;
    std::size_t dirtyEnd_ = 0;
};

}  // namespace mtl
