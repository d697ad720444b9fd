// Stand-in for MTLDevice and the device list (MTLCreateSystemDefaultDevice,
// MTLCopyAllDevices). The default device is OpenGL 4.5 core through EGL (on Mesa's
// llvmpipe when the machine has no GPU); its thread owns the GL context and runs every
// GL call. Tests may add devices that report their own name and low-power flag and draw
// with the default device's GPU. Not covered: heaps, compute, argument buffers,
// counters, multiple real GPUs (EGL's first device or display is the one used).
#pragma once

#include "metal/Types.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mtl {

namespace detail {
class GpuContext;
class GpuContextOwner;
}  // namespace detail

class Buffer;
class CommandQueue;
class DepthStencilState;
struct DepthStencilDescriptor;
class Library;
struct FunctionSource;
class RenderPipelineState;
struct RenderPipelineDescriptor;
class Texture;
struct TextureDescriptor;

class Device : public std::enable_shared_from_this<Device> {
public:
    Device(std::string name, bool lowPower, std::shared_ptr<detail::GpuContextOwner> gpu);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::string& name() const { return name_; }
    bool isLowPower() const { return lowPower_; }

    // Factories answer nullptr where Metal answers nil; the logged reason says why.
    std::shared_ptr<CommandQueue> makeCommandQueue();
    std::shared_ptr<Buffer> makeBuffer(std::size_t length, ResourceOptions options = storageModeShared);
    std::shared_ptr<Buffer> makeBuffer(const void* bytes, std::size_t length,
                                       ResourceOptions options = storageModeShared);
    std::shared_ptr<Texture> makeTexture(const TextureDescriptor& descriptor);
    // The same, made on a second context beside the GPU thread, so that making a large
    // texture neither waits for the GPU thread nor holds it up; fill it with
    // Texture::replaceSlicesBeside before any command buffer uses it.
    std::shared_ptr<Texture> makeTextureBeside(const TextureDescriptor& descriptor);
    std::shared_ptr<DepthStencilState> makeDepthStencilState(const DepthStencilDescriptor& descriptor);

    // Throw mtl::Error with the reason (Swift's `try`).
    std::shared_ptr<Library> makeLibrary(const std::filesystem::path& folder);
    std::shared_ptr<Library> makeLibrary(std::vector<FunctionSource> sources);
    std::shared_ptr<RenderPipelineState> makeRenderPipelineState(const RenderPipelineDescriptor& descriptor);

    // Whether pipelines link their fragment functions for the textures each draw binds
    // (the default) or always for all sixteen, as before they could (tests and benchmarks
    // compare the two).
    bool specialisesToBoundTextures() const { return specialises_.load(std::memory_order_relaxed); }
    void setSpecialisesToBoundTextures(bool on) { specialises_.store(on, std::memory_order_relaxed); }
    // The count of fragment textures the latest draw bound; a new pipeline links its
    // program for that count first, as the next draws most likely bind the same.
    std::size_t latestBoundFragmentTextures() const { return latestBound_.load(std::memory_order_relaxed); }
    void noteBoundFragmentTextures(std::size_t count) { latestBound_.store(count, std::memory_order_relaxed); }

    // The GPU behind the device; stops the process for a test device without one.
    detail::GpuContext& gpu() const;
    const std::shared_ptr<detail::GpuContext>& gpuShared() const;

private:
    friend std::shared_ptr<Device> addDeviceForTesting(std::string name, bool lowPower);
    std::shared_ptr<Texture> makeTexture(const TextureDescriptor& descriptor, bool beside);

    std::string name_;
    bool lowPower_;
    std::shared_ptr<detail::GpuContextOwner> gpu_;
    std::atomic<bool> specialises_{true};
    std::atomic<std::size_t> latestBound_{16};
};

// The system's default device, made on first use; nullptr (with a logged reason) when
// EGL cannot start an OpenGL 4.5 core context.
std::shared_ptr<Device> createSystemDefaultDevice();

// The default device (when there is one) followed by the devices added for tests.
std::vector<std::shared_ptr<Device>> copyAllDevices();

// Tests: a device with the given name and low-power flag that draws with the default
// device's GPU (or none when there is none). It stays listed until removed.
std::shared_ptr<Device> addDeviceForTesting(std::string name, bool lowPower);
void removeDevicesForTesting();

}  // namespace mtl
