/*
 * Makes the GPU objects of a device and keeps the process's list of devices. A registry behind one
 * mutex holds the default device, started at the first request, and test devices that share its
 * GPU context. The texture and pipeline factories check the descriptor on the calling thread, run
 * their GL calls through the context and wrap the resulting name in a GlObject tied to that
 * context. Bad buffer and texture requests are logged and answered with nullptr, while a bad
 * pipeline descriptor throws. Objects made with shared_from_this() keep the device alive, so a
 * Device must itself be held by a shared_ptr.
 */
#include "metal/Device.h"

#include "metal/Buffer.h"
#include "metal/CommandQueue.h"
#include "metal/Library.h"
#include "metal/RenderPipeline.h"
#include "metal/Texture.h"
#include "metal/detail/GlFormats.h"
#include "metal/detail/GpuContext.h"

#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <bit>
#include <cstring>
#include <mutex>

namespace mtl {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "Metal");
    return l;
}

// The mutex guards the three members below it.
struct DeviceRegistry {
    std::mutex mutex;
    bool triedDefault = false;
    std::shared_ptr<Device> defaultDevice;
    std::vector<std::shared_ptr<Device>> testDevices;
};

DeviceRegistry& registry() {
    static DeviceRegistry r;
    return r;
}

// The caller must hold r.mutex, which is not recursive. The flag is set before the attempt, so a
// failed start is remembered: later calls return nullptr without trying or logging again.
std::shared_ptr<Device> defaultDeviceLocked(DeviceRegistry& r) {
    if (!r.triedDefault) {
        r.triedDefault = true;
        std::string failure;
        auto context = detail::GpuContext::create(failure);
        if (!context) {
            logger().error("☢️ No GPU: %{public}s", failure);
        } else {
            const std::string name = context->rendererName();
            r.defaultDevice =
                std::make_shared<Device>(name, false, std::make_shared<detail::GpuContextOwner>(std::move(context)));
        }
    }
    return r.defaultDevice;
}

}  // namespace

Device::Device(std::string name, bool lowPower, std::shared_ptr<detail::GpuContextOwner> gpu)
    : name_(std::move(name)), lowPower_(lowPower), gpu_(std::move(gpu)) {}

Device::~Device() = default;

// A device added while no default device could start has a null gpu_; it can be listed and named,
// but the first use of its GPU ends the process here.
detail::GpuContext& Device::gpu() const {
    if (!gpu_) qm::fatal("Metal device \"" + name_ + "\" has no GPU behind it");
    return *gpu_->context();
}

const std::shared_ptr<detail::GpuContext>& Device::gpuShared() const {
    if (!gpu_) qm::fatal("Metal device \"" + name_ + "\" has no GPU behind it");
    return gpu_->context();
}

std::shared_ptr<CommandQueue> Device::makeCommandQueue() {
    // Called for its check alone, so a device without a GPU stops here and not at the first
    // command buffer.
    gpu();
    return std::make_shared<CommandQueue>(shared_from_this());
}

std::shared_ptr<Buffer> Device::makeBuffer(std::size_t length, ResourceOptions options) {
    if (length == 0) {
        logger().error("☢️ makeBuffer: a buffer of 0 bytes");
        return nullptr;
    }
    // The limit itself is allowed: 2147483648 bytes pass, one more is refused.
    if (length > (std::size_t(1) << 31)) {
        logger().error("☢️ makeBuffer: %lu bytes is more than a buffer may hold", static_cast<unsigned long>(length));
        return nullptr;
    }
    return std::make_shared<Buffer>(shared_from_this(), length, options);
}

std::shared_ptr<Buffer> Device::makeBuffer(const void* bytes, std::size_t length, ResourceOptions options) {
    auto buffer = makeBuffer(length, options);
    // With null bytes the buffer stays zero-filled. The copy goes through bytesForGpu() because
    // contents() answers nullptr for private storage, which may be given initial bytes too.
    if (buffer && bytes) {
        std::memcpy(buffer->bytesForGpu(), bytes, length);
        buffer->didModifyRange({0, length});
    }
    return buffer;
}

std::shared_ptr<Texture> Device::makeTexture(const TextureDescriptor& d) { return makeTexture(d, false); }

std::shared_ptr<Texture> Device::makeTextureBeside(const TextureDescriptor& d) { return makeTexture(d, true); }

std::shared_ptr<Texture> Device::makeTexture(const TextureDescriptor& d, bool beside) {
    auto& context = gpu();
    const auto format = detail::glFormat(d.pixelFormat);
    // Logs the request with the reason and yields nullptr, so each check below can return it
    // directly.
    auto refuse = [&](const char* why) -> std::shared_ptr<Texture> {
        logger().error("☢️ makeTexture %lu x %lu x %lu %{public}s: %{public}s", static_cast<unsigned long>(d.width),
                       static_cast<unsigned long>(d.height), static_cast<unsigned long>(d.arrayLength),
                       description(d.pixelFormat), why);
        return nullptr;
    };
    if (format.internalFormat == 0) return refuse("unsupported pixel format");
    if (d.width == 0 || d.height == 0 || d.arrayLength == 0 || d.mipmapLevelCount == 0)
        return refuse("a size of zero");
    // Compared as std::size_t before the casts to GLsizei further down, which could otherwise cut
    // a huge size to a small one.
    if (d.width > std::size_t(context.maxTextureSize()) || d.height > std::size_t(context.maxTextureSize()))
        return refuse("larger than the GPU allows");
    if (d.textureType == TextureType::type2D && d.arrayLength != 1) return refuse("a 2D texture has one slice");
    if (d.textureType == TextureType::type2DArray && d.arrayLength > std::size_t(context.maxArrayLayers()))
        return refuse("more slices than the GPU allows");
    // The bit width of the larger side is the length of a full mipmap chain: 1024 x 512 gives 11
    // levels, from 1024 down to 1.
    if (d.mipmapLevelCount > std::size_t(std::bit_width(std::max(d.width, d.height))))
        return refuse("more mipmap levels than the size has");
    // Kept in a lambda so that the same GL calls can run on either context. It captures by
    // reference, which holds because both runners hand back its result before this method goes on.
    const auto make = [&] {
        GLuint name = 0;
        const GLenum target = d.textureType == TextureType::type2DArray ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
        glCreateTextures(target, 1, &name);
        if (format.internalFormat == GL_RGBA && format.format == GL_BGRA) {
            // Level by level: only an unsized format with a BGRA hint gets storage in B, G, R, A
            // order, so that its bytes move to and from processor memory without a swizzle.
            glBindTexture(target, name);
            // glTexImage defines one level per call, unlike glTextureStorage, so each level needs
            // its own. Sides halve and stop at 1: a width of 5 gives 5, 2, 1.
            for (std::size_t level = 0; level < d.mipmapLevelCount; ++level) {
                const auto w = GLsizei(std::max<std::size_t>(d.width >> level, 1));
                const auto h = GLsizei(std::max<std::size_t>(d.height >> level, 1));
                if (target == GL_TEXTURE_2D_ARRAY)
                    glTexImage3D(target, GLint(level), GLint(format.internalFormat), w, h, GLsizei(d.arrayLength), 0,
                                 format.format, format.type, nullptr);
                else
                    glTexImage2D(target, GLint(level), GLint(format.internalFormat), w, h, 0, format.format,
                                 format.type, nullptr);
            }
            // These older calls work on the bound texture, so the binding is undone to keep later
            // GL code from changing this one by mistake.
            glBindTexture(target, 0);
        } else if (target == GL_TEXTURE_2D_ARRAY)
            glTextureStorage3D(name, GLsizei(d.mipmapLevelCount), format.internalFormat, GLsizei(d.width),
                               GLsizei(d.height), GLsizei(d.arrayLength));
        else
            glTextureStorage2D(name, GLsizei(d.mipmapLevelCount), format.internalFormat, GLsizei(d.width),
                               GLsizei(d.height));
        // With a single level there is nothing to blend between, so the mipmap filter is left out.
        glTextureParameteri(name, GL_TEXTURE_MIN_FILTER, d.mipmapLevelCount > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTextureParameteri(name, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTextureParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTextureParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // GL otherwise expects a chain down to 1 x 1, and a texture defined level by level with
        // fewer would be incomplete. Three levels give a maximum level of 2.
        glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, GLint(d.mipmapLevelCount - 1));
        return name;
    };
    const GLuint id = beside ? context.runBeside(make) : context.run(make);
    return std::make_shared<Texture>(shared_from_this(), d,
                                     detail::GlObject(gpuShared(), detail::GlKind::texture, id));
}

std::shared_ptr<DepthStencilState> Device::makeDepthStencilState(const DepthStencilDescriptor& descriptor) {
    return std::make_shared<DepthStencilState>(descriptor);
}

// Reads the folder first and leaves the rest to the overload below.
std::shared_ptr<Library> Device::makeLibrary(const std::filesystem::path& folder) {
    return makeLibrary(Library::readFolder(folder));
}

std::shared_ptr<Library> Device::makeLibrary(std::vector<FunctionSource> sources) {
    return std::make_shared<Library>(shared_from_this(), std::move(sources));
}

// The descriptor is checked before any GPU work, so a bad one throws on the calling thread without
// a program being built. An attachment whose format is invalid counts as unused and passes.
std::shared_ptr<RenderPipelineState> Device::makeRenderPipelineState(const RenderPipelineDescriptor& descriptor) {
    if (!descriptor.vertexFunction) throw Error("render pipeline " + descriptor.label + " has no vertex function");
    if (!descriptor.fragmentFunction)
        throw Error("render pipeline " + descriptor.label + " has no fragment function");
    for (const auto& a : descriptor.colorAttachments)
        if (a.pixelFormat != PixelFormat::invalid && isDepthFormat(a.pixelFormat))
            throw Error("render pipeline " + descriptor.label + " has a depth format as colour attachment");
    if (descriptor.depthAttachmentPixelFormat != PixelFormat::invalid &&
        !isDepthFormat(descriptor.depthAttachmentPixelFormat))
        throw Error("render pipeline " + descriptor.label + " has a colour format as depth attachment");
    auto& context = gpu();
    // Both the fragment function and the device must agree to specialise. If the latest draw bound
    // 3 textures, the program is linked for 3; if either declines, it is linked for the maximum.
    const std::size_t count = descriptor.fragmentFunction->specialisesToBoundTextures() && specialisesToBoundTextures()
                                  ? latestBoundFragmentTextures()
                                  : maxFragmentTextures;
    // The uniform is looked up in the same GPU task as the link, since both need the GL context.
    // The location is -1 when the program does not use that uniform.
    auto [program, location] = context.run([&] {
        GLuint p = detail::buildProgram(*descriptor.vertexFunction, *descriptor.fragmentFunction, descriptor.label,
                                        count);
        return std::pair{p, glGetUniformLocation(p, "mtl_baseInstance")};
    });
    return std::make_shared<RenderPipelineState>(
        shared_from_this(), descriptor, count,
        RenderPipelineState::Program{detail::GlObject(gpuShared(), detail::GlKind::program, program), location});
}

std::shared_ptr<Device> createSystemDefaultDevice() {
    auto& r = registry();
    // Held while the context starts, so two threads asking first at the same time end up with one
    // default device.
    std::lock_guard lock(r.mutex);
    return defaultDeviceLocked(r);
}

std::vector<std::shared_ptr<Device>> copyAllDevices() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::shared_ptr<Device>> all;
    // The default device comes first, and is left out when it could not start.
    if (auto d = defaultDeviceLocked(r)) all.push_back(d);
    all.insert(all.end(), r.testDevices.begin(), r.testDevices.end());
    return all;
}

std::shared_ptr<Device> addDeviceForTesting(std::string name, bool lowPower) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto base = defaultDeviceLocked(r);
    std::shared_ptr<detail::GpuContextOwner> gpu;
    // Shares the context owner and not the default device itself. Without a default device the
    // pointer stays null and the new device is listed all the same.
    if (base) gpu = base->gpu_;
    auto device = std::make_shared<Device>(std::move(name), lowPower, std::move(gpu));
    r.testDevices.push_back(device);
    return device;
}

void removeDevicesForTesting() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Drops the registry's references only: a test device still held elsewhere lives on, and the
    // default device stays.
    r.testDevices.clear();
}

}  // namespace mtl
