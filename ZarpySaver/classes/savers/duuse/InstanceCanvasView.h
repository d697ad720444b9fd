// What the instance canvases (duck, goose, flying cubes) share: the pipeline of their
// shader pair, the scene record, the last animated frame and the draws of the last
// frame, and the encoder set-up that binds the scene, the textures and the two vertex
// buffers before the records are written.
#pragma once

#include "ZarpySaver/classes/MetalCanvasView.h"
#include "ZarpySaver/classes/MetalVertex.h"
#include "ZarpySaver/classes/savers/duuse/SceneConstants.h"

#include "metal/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace mtl {
class RenderCommandEncoder;
class RenderPipelineState;
}  // namespace mtl

namespace saver {

class InstanceCanvasView : public MetalCanvasView {
public:
    using MetalCanvasView::MetalCanvasView;

    // The six vertices of the unit quad centred on the origin, as the duck and goose draw.
    static const std::array<EmojiTextureVertex, 6>& unitQuadVertices();

    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
    SceneConstants sceneVaryables;
    std::int64_t fl_lastAnimatedFrameNumber = -1;

    std::size_t lastDrawCallCount() const { return lastDrawCallCount_; }

protected:
    // A managed buffer of the vertices; fatal when the device makes none.
    std::shared_ptr<mtl::Buffer> makeVerticesBuffer(std::span<const EmojiTextureVertex> vertices,
                                                    const std::string& label) const;
    // pipelineState from the shader library's pair; alphaBlending: source over.
    void makePipelineState(const std::string& label, const std::string& vertexFunction,
                           const std::string& fragmentFunction, bool alphaBlending);
    // An encoder with the scene at vertex bytes 2, the depth test, counter-clockwise
    // front faces, the pipeline, the bundle's textures, the vertices at buffer 0 and
    // the records at buffer 1.
    std::shared_ptr<mtl::RenderCommandEncoder> beginInstanceEncoding(
        mtl::CommandBuffer& commandBuffer, const mtl::RenderPassDescriptor& renderPassDescriptor,
        mtl::CullMode cullMode, const std::shared_ptr<mtl::Buffer>& verticesBuffer,
        const std::shared_ptr<mtl::Buffer>& intoObjectBuffer, const std::string& label);

    std::size_t lastDrawCallCount_ = 0;
};

}  // namespace saver
