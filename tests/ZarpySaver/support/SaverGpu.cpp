/*
 * Makes the Metal device on the first call, in software unless the environment already decides
 * that, and keeps it.
 */
#include "tests/ZarpySaver/support/SaverGpu.h"

#include <cstdlib>

namespace savertest {

std::shared_ptr<mtl::Device> gpuDevice() {
    // A null result is kept too, so a failed start is not tried again.
    static std::shared_ptr<mtl::Device> device = [] {
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        return mtl::createSystemDefaultDevice();
    }();
    return device;
}

}  // namespace savertest
