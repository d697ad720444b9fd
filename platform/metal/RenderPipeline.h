// Stand-in for MTLRenderPipelineDescriptor, MTLRenderPipelineState,
// MTLDepthStencilDescriptor and MTLDepthStencilState. A pipeline is a linked GL program
// of a vertex and a fragment function plus the blend state and attachment formats;
// render passes check that their attachments have the formats the pipeline was made
// for, as Metal's validation does. The compiler's and linker's messages are always
// logged; a refused pipeline throws mtl::Error with them.
#pragma once

#include "metal/Types.h"
#include "metal/detail/GpuContext.h"

#include <array>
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
    RenderPipelineState(std::shared_ptr<Device> device, const RenderPipelineDescriptor& descriptor,
                        detail::GlObject program, GLint baseInstanceLocation);

    const std::string& label() const { return descriptor_.label; }
    const std::shared_ptr<Device>& device() const { return device_; }
    const RenderPipelineDescriptor& descriptor() const { return descriptor_; }

    GLuint glProgram() const { return program_.id(); }
    GLint baseInstanceLocation() const { return baseInstanceLocation_; }

private:
    std::shared_ptr<Device> device_;
    RenderPipelineDescriptor descriptor_;
    detail::GlObject program_;
    GLint baseInstanceLocation_;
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
GLuint buildProgram(const Function& vertex, const Function& fragment, const std::string& label);
}  // namespace detail

}  // namespace mtl
