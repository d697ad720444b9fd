// The GPU that the saver's tests draw with: the default Metal device, headless.
#pragma once

#include "metal/Device.h"

#include <memory>

namespace savertest {

// The default device, made once per test process; nullptr when EGL cannot start.
std::shared_ptr<mtl::Device> gpuDevice();

}  // namespace savertest

#define SAVERTEST_REQUIRE_GPU(device) \
    ASSERT_NE(device, nullptr) << "EGL could not start an OpenGL 4.5 core context (see the log)"
