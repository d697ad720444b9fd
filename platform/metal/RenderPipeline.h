// Stand-in for MTLRenderPipelineDescriptor, MTLRenderPipelineState,
// MTLDepthStencilDescriptor and MTLDepthStencilState. A pipeline is a linked GL program
// of a vertex and a fragment function plus the blend state and attachment formats;
// render passes check that their attachments have the formats the pipeline was made
// for, as Metal's validation does. The compiler's and linker's messages are always
// logged; a refused pipeline throws mtl::Error with them. A pipeline whose fragment
// function specialises to the bound textures holds one program per count of bound
// fragment textures: the device's latest count linked when it is made, any other on the
// GPU thread when a draw first needs it, each kept with the pipeline.
#pragma once

#include "metal/Library.h"
#include "metal/Types.h"
#include "metal/detail/GpuContext.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace mtl {

class Device;
class Function;

inline constexpr std::size_t maxColorAttachments = 4;

struct RenderPipelineColorAttachmentDescriptor {
    PixelFormat pixelFormat = PixelFormat::invalid;
    bool isBlendingEnabled = false;
    BlendOperation rgbBlendOperation = BlendOperation::add;
    BlendOperation alphaBlendOperation = BlendOperation::add;
    BlendFactor sourceRGBBlendFactor = BlendFactor::one;
    BlendFactor sourceAlphaBlendFactor = BlendFactor::one;
    BlendFactor destinationRGBBlendFactor = BlendFactor::zero;
    BlendFactor destinationAlphaBlendFactor = BlendFactor::zero;
    ColorWriteMask writeMask = colorWriteMaskAll;
};

struct RenderPipelineDescriptor {
    std::string label;
    std::shared_ptr<Function> vertexFunction;
    std::shared_ptr<Function> fragmentFunction;
    std::array<RenderPipelineColorAttachmentDescriptor, maxColorAttachments> colorAttachments{};
    PixelFormat depthAttachmentPixelFormat = PixelFormat::invalid;
};

class RenderPipelineState {
public:
    // A linked program and the location of its base-instance uniform (-1 without one).
    struct Program {
        detail::GlObject object;
        GLint baseInstanceLocation = -1;
    };

    // The program is the one for draws binding boundFragmentTextures fragment textures.
    RenderPipelineState(std::shared_ptr<Device> device, const RenderPipelineDescriptor& descriptor,
                        std::size_t boundFragmentTextures, Program program);

    const std::string& label() const { return descriptor_.label; }
    const std::shared_ptr<Device>& device() const { return device_; }
    const RenderPipelineDescriptor& descriptor() const { return descriptor_; }
    bool specialisesToBoundTextures() const { return specialises_; }

    // GPU thread: the program for a draw whose highest bound fragment texture index is
    // boundFragmentTextures - 1, linked now when it is not there yet; a program that does
    // not link is logged and such draws use the program for all sixteen.
    const Program& programForBoundTextures(std::size_t boundFragmentTextures);

private:
    Program* build(std::size_t count);

    std::shared_ptr<Device> device_;
    RenderPipelineDescriptor descriptor_;
    bool specialises_;
    // Indexed by the count of bound fragment textures; only [16] for a pipeline that does
    // not specialise. Touched on the GPU thread only, after construction.
    std::array<Program, maxFragmentTextures + 1> programs_;
    std::array<bool, maxFragmentTextures + 1> refused_{};
};

struct DepthStencilDescriptor {
    std::string label;
    CompareFunction depthCompareFunction = CompareFunction::always;
    bool isDepthWriteEnabled = false;
};

class DepthStencilState {
public:
    explicit DepthStencilState(const DepthStencilDescriptor& descriptor) : descriptor_(descriptor) {}
    const std::string& label() const { return descriptor_.label; }
    CompareFunction depthCompareFunction() const { return descriptor_.depthCompareFunction; }
    bool isDepthWriteEnabled() const { return descriptor_.isDepthWriteEnabled; }

private:
    DepthStencilDescriptor descriptor_;
};

namespace detail {
// GPU thread: compiles and links; throws mtl::Error with the logs.
GLuint buildProgram(const Function& vertex, const Function& fragment, const std::string& label,
                    std::size_t boundFragmentTextures = maxFragmentTextures);
}  // namespace detail

}  // namespace mtl
