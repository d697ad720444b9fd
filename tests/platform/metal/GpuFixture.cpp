/*
 * Supplies one software-rendered device for the whole test process, and a fresh command queue for
 * each test. SetUp must succeed before the helpers are used, since they create textures and
 * pipelines through the device it stores. A typical test makes a target and a pipeline, commits
 * its commands and waits for them, then passes the target to readBytes and the result to pixel.
 * The two shader sources at the end are written as a pair, joined by the colour at location 0.
 */
#include "GpuFixture.h"

#include <cstdlib>

namespace gputest {

// The static is initialised on the first call and holds whatever came back, so a null device stays
// null and the start is not tried again. The variable is set before the device is made because
// Mesa reads it while starting up, and the final 0 leaves a value already in the environment
// alone.
std::shared_ptr<mtl::Device> device() {
    static std::shared_ptr<mtl::Device> d = [] {
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        return mtl::createSystemDefaultDevice();
    }();
    return d;
}

void GpuTest::SetUp() {
    device_ = device();
    // A fatal failure in SetUp makes gtest skip the test body, so tests can use device_ and queue_
    // without checking them.
    ASSERT_NE(device_, nullptr) << "EGL could not start an OpenGL 4.5 core context (see the log)";
    queue_ = device_->makeCommandQueue();
}

std::shared_ptr<mtl::Texture> GpuTest::makeTarget(std::size_t width, std::size_t height, mtl::PixelFormat format) {
    auto d = mtl::TextureDescriptor::texture2DDescriptor(format, width, height, false);
    d.usage = mtl::textureUsageRenderTarget | mtl::textureUsageShaderRead;
    return device_->makeTexture(d);
}

std::shared_ptr<mtl::Texture> GpuTest::makeDepth(std::size_t width, std::size_t height) {
    auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::depth32Float, width, height, false);
    d.usage = mtl::textureUsageRenderTarget;
    // Private storage is for the GPU alone, so tests judge depth by the colours that pass the
    // test, not by reading it back.
    d.storageMode = mtl::StorageMode::privateStorage;
    return device_->makeTexture(d);
}

std::shared_ptr<mtl::RenderPipelineState> GpuTest::makePipeline(const std::string& vertexSource,
                                                                const std::string& fragmentSource,
                                                                mtl::PixelFormat color, mtl::PixelFormat depth,
                                                                bool blending) {
    // LibraryTest looks for the name v_test in the compile error, so the two must change together.
    auto library = device_->makeLibrary(std::vector<mtl::FunctionSource>{
        {"v_test", mtl::FunctionType::vertex, vertexSource}, {"f_test", mtl::FunctionType::fragment, fragmentSource}});
    mtl::RenderPipelineDescriptor d;
    d.label = "test";
    d.vertexFunction = library->makeFunction("v_test");
    d.fragmentFunction = library->makeFunction("f_test");
    d.colorAttachments[0].pixelFormat = color;
    d.depthAttachmentPixelFormat = depth;
    if (blending) {
        auto& a = d.colorAttachments[0];
        a.isBlendingEnabled = true;
        // The colour becomes source * a + target * (1 - a), and alpha is blended the same way:
        // alpha 0.5 over an opaque target gives 0.25 + 0.5 = 0.75.
        a.sourceRGBBlendFactor = a.sourceAlphaBlendFactor = mtl::BlendFactor::sourceAlpha;
        a.destinationRGBBlendFactor = a.destinationAlphaBlendFactor = mtl::BlendFactor::oneMinusSourceAlpha;
    }
    return device_->makeRenderPipelineState(d);
}

// The caller must have waited for the commands that draw the texture. A 16 x 16 bgra8Unorm slice
// gives 1024 bytes in rows of 64.
std::vector<std::uint8_t> GpuTest::readBytes(const mtl::Texture& texture, std::size_t slice) {
    const std::size_t bpp = mtl::bytesPerPixel(texture.pixelFormat());
    std::vector<std::uint8_t> bytes(texture.width() * texture.height() * bpp);
    texture.getBytes(bytes.data(), texture.width() * bpp, 0,
                     mtl::Region::make2D(0, 0, texture.width(), texture.height()), 0, slice);
    return bytes;
}

std::vector<int> GpuTest::pixel(const std::vector<std::uint8_t>& bytes, std::size_t width, std::size_t x,
                                std::size_t y) {
    // Holds only for four-byte formats and tightly packed rows, with no range check. In an 8 wide
    // image, pixel (4, 4) starts at (4 * 8 + 4) * 4 = 144.
    const std::size_t at = (y * width + x) * 4;
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

const char* const colouredVertices = R"(
layout(std430, binding = MTL_VERTEX_BUFFER(0)) readonly buffer Positions { vec4 positions[]; };
layout(std430, binding = MTL_VERTEX_BUFFER(1)) readonly buffer Colours { vec4 colours[]; };
layout(location = 0) out vec4 colour;
void main() {
    gl_Position = positions[MTL_VERTEX_ID];
    colour = colours[MTL_VERTEX_ID];
}
)";

const char* const colouredFragment = R"(
layout(location = 0) in vec4 colour;
layout(location = 0) out vec4 result;
void main() { result = colour; }
)";

}  // namespace gputest
