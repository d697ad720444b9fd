// Stand-in for MTLRenderPassDescriptor: up to four colour attachments and a depth
// attachment, each a texture (with mipmap level and slice) and its load and store
// actions. Metal's descriptor is a shared object that callers change in place (the
// MetalKit view hands out its current one), so it travels as a shared_ptr; an encoder
// takes a copy when it is made.
#pragma once

#include "metal/RenderPipeline.h"
#include "metal/Types.h"

#include <array>
#include <memory>

namespace mtl {

class Texture;

struct RenderPassColorAttachmentDescriptor {
    std::shared_ptr<Texture> texture;
    std::size_t level = 0;
    std::size_t slice = 0;
    LoadAction loadAction = LoadAction::dontCare;
    StoreAction storeAction = StoreAction::store;
    ClearColor clearColor{0, 0, 0, 1};
};

struct RenderPassDepthAttachmentDescriptor {
    std::shared_ptr<Texture> texture;
    std::size_t level = 0;
    std::size_t slice = 0;
    LoadAction loadAction = LoadAction::clear;
    StoreAction storeAction = StoreAction::dontCare;
    double clearDepth = 1.0;
};

struct RenderPassDescriptor {
    std::array<RenderPassColorAttachmentDescriptor, maxColorAttachments> colorAttachments{};
    RenderPassDepthAttachmentDescriptor depthAttachment{};

    static std::shared_ptr<RenderPassDescriptor> make() { return std::make_shared<RenderPassDescriptor>(); }
};

}  // namespace mtl
