// What the physics party benchmarks share: the headless GPU and a count of this thread's
// malloc calls (Box2D's allocators included) by a malloc over glibc's __libc_malloc.
// It defines malloc, so only a benchmark program's one source file includes it.
#pragma once

#include "CanvasFrameTiming.h"

#include "metal/Metal.h"

#include <cstddef>
#include <cstdlib>
#include <memory>

extern "C" void* __libc_malloc(std::size_t size);

namespace benchparty {
inline thread_local bool countingMallocs = false;
inline thread_local long mallocCalls = 0;
}  // namespace benchparty

extern "C" void* malloc(std::size_t size) {
    if (benchparty::countingMallocs) ++benchparty::mallocCalls;
    return __libc_malloc(size);
}

namespace benchparty {

using benchcanvas::threadCpuSeconds;

// The software renderer's device, made once; null without a GPU.
inline const std::shared_ptr<mtl::Device>& headlessDevice() {
    static const auto device = [] {
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        return mtl::createSystemDefaultDevice();
    }();
    return device;
}

}  // namespace benchparty
