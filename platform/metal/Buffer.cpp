/*
 * Keeps a zero-filled block of processor memory and a GL buffer of the same length in step through
 * one dirty byte range, from dirtyBegin_ up to but not including dirtyEnd_. Changes widen the
 * range under dirtyMutex_; prepareForGpu takes it, empties it and uploads those bytes.
 */
#include "metal/Buffer.h"

#include "metal/Device.h"

#include <algorithm>
#include <cstring>

#include "foundation/Fatal.h"

namespace mtl {

// The range starts out covering the whole buffer, because GL storage made without data has
// undefined contents until the first upload.
Buffer::Buffer(std::shared_ptr<Device> device, std::size_t length, ResourceOptions options)
    : device_(std::move(device)), length_(length), options_(options), bytes_(std::make_unique<std::byte[]>(length)),
      dirtyBegin_(0), dirtyEnd_(length) {
    auto& gpu = device_->gpu();
    GLuint id = gpu.run([&] {
        GLuint name = 0;
        glCreateBuffers(1, &name);
        glNamedBufferStorage(name, GLsizeiptr(length_), nullptr, GL_DYNAMIC_STORAGE_BIT);
        return name;
    });
    gl_ = detail::GlObject(device_->gpuShared(), detail::GlKind::buffer, id);
}

void* Buffer::contents() {
    if (storageMode() == StorageMode::privateStorage) return nullptr;
    return bytes_.get();
}

void Buffer::didModifyRange(Range range) {
    // Subtracting instead of adding keeps a huge location plus length from wrapping past the
    // check.
    qm::precondition(range.location <= length_ && range.length <= length_ - range.location,
                     "didModifyRange outside the buffer");
    if (range.length == 0) return;
    std::lock_guard lock(dirtyMutex_);
    // An empty range sits at 0, so merging with it would drag the start down to 0.
    if (dirtyBegin_ == dirtyEnd_) {
        dirtyBegin_ = range.location;
        dirtyEnd_ = range.location + range.length;
    } else {
        // One range spans the gaps too: 0 to 16 and 64 to 80 become 0 to 80.
        dirtyBegin_ = std::min(dirtyBegin_, range.location);
        dirtyEnd_ = std::max(dirtyEnd_, range.location + range.length);
    }
}

void Buffer::markWrittenByGpu() {
    std::lock_guard lock(dirtyMutex_);
    dirtyBegin_ = 0;
    dirtyEnd_ = length_;
}

GLuint Buffer::prepareForGpu() {
    std::size_t begin = 0, end = 0;
    {
        std::lock_guard lock(dirtyMutex_);
        if (storageMode() == StorageMode::shared) {
            // Shared memory is coherent in Metal: every use sees the latest bytes.
            begin = 0;
            end = length_;
        } else {
            begin = dirtyBegin_;
            end = dirtyEnd_;
        }
        dirtyBegin_ = dirtyEnd_ = 0;
    }
    if (end > begin) glNamedBufferSubData(gl_.id(), GLintptr(begin), GLsizeiptr(end - begin), bytes_.get() + begin);
    return gl_.id();
}

}  // namespace mtl
