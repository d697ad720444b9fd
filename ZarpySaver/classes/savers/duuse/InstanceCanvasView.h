// What the instance canvases (duck, goose, flying cubes) share: the pipeline of their
// shader pair, the scene record, the last animated frame and the draws of the last
// frame, and the encoder set-up that binds the scene, the textures and the two vertex
// buffers before the records are written.
#pragma once

#include "ZarpySaver/classes/MetalCanvasView.h"
#include "ZarpySaver/classes/MetalVertex.h"
#include "ZarpySaver/classes/savers/duuse/DuuseInstanceVaryables.h"
#include "ZarpySaver/classes/savers/duuse/SceneConstants.h"

#include "metal/Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace mtl {
class DepthStencilState;
class RenderCommandEncoder;
class RenderPipelineState;
}  // namespace mtl

namespace saver {

struct FlyingCubesInstanceVaryables;

class InstanceCanvasView : public MetalCanvasView {
public:
    using MetalCanvasView::MetalCanvasView;

    // The six vertices of the unit quad centred on the origin, as the duck and goose draw.
    static const std::array<EmojiTextureVertex, 6>& unitQuadVertices();

    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
    SceneConstants sceneVaryables;
    std::int64_t fl_lastAnimatedFrameNumber = -1;

    std::size_t lastDrawCallCount() const { return lastDrawCallCount_; }

    // Canvases that draw flat records from the farthest to the nearest, each nearer than
    // all before, pass every depth test: they draw without one, which spares the depth
    // buffer's clear and its reads and writes. False draws them with the test, as for
    // comparing the two (process-wide; true by default).
    static void setPaintersOrderSkipsDepthTest(bool skips);

    // The duck and goose quads are cut to the part of their emoji's slice that shows
    // anything (the bundle's slice bounds), which spares the fragments of its clear
    // margins. False draws whole slices, as for comparing the two (process-wide; true by
    // default).
    static void setCutsQuadsToSliceBounds(bool cuts);

    // Records are drawn a bundle texture at a time (TextureRuns.h): duck and goose records
    // whose emojis lie in a few runs of one texture each a run at a time, cubes once per
    // texture their faces show. False draws them at once, as for comparing the two
    // (process-wide; true by default).
    static void setDrawsTextureRunsApart(bool apart);

protected:
    // A managed buffer of the vertices; fatal when the device makes none.
    std::shared_ptr<mtl::Buffer> makeVerticesBuffer(std::span<const EmojiTextureVertex> vertices,
                                                    const std::string& label) const;
    // pipelineState from the shader library's pair; alphaBlending: source over.
    void makePipelineState(const std::string& label, const std::string& vertexFunction,
                           const std::string& fragmentFunction, bool alphaBlending);
    // An encoder with the scene at vertex bytes 2, the depth test (none for a canvas
    // that draws in painter's order), counter-clockwise front faces, the pipeline, the
    // bundle's textures, the vertices at buffer 0 and the records at buffer 1.
    std::shared_ptr<mtl::RenderCommandEncoder> beginInstanceEncoding(
        mtl::CommandBuffer& commandBuffer, const mtl::RenderPassDescriptor& renderPassDescriptor,
        mtl::CullMode cullMode, const std::shared_ptr<mtl::Buffer>& verticesBuffer,
        const std::shared_ptr<mtl::Buffer>& intoObjectBuffer, const std::string& label);

    // Set by a canvas whose every frame draws in painter's order (see above).
    bool drawsInPaintersOrder = false;

    // Binds the bound bundle's slice bounds as vertex buffer 3, for v_duuse; a buffer of
    // one whole slice when the bundle has none or quads are not cut.
    void setSliceBoundsBuffer(mtl::RenderCommandEncoder& encoder);

    // Draws records [first, first + count) of the bound instance buffer, in that order,
    // as one instanced draw or one per texture run; returns the draws made.
    std::size_t drawInstances(mtl::RenderCommandEncoder& encoder, std::span<const DuuseInstanceVaryables> records,
                              std::size_t first, std::size_t count);
    // Draws the bound buffer's cubes, at once or once per texture; returns the draws made.
    std::size_t drawCubes(mtl::RenderCommandEncoder& encoder, std::span<const FlyingCubesInstanceVaryables> cubes);

    std::size_t lastDrawCallCount_ = 0;

private:
    std::shared_ptr<mtl::DepthStencilState> untestedDepth_;
    std::shared_ptr<mtl::Buffer> sliceBounds_;
    const void* sliceBoundsOf_ = nullptr;  // the bundle the buffer was made for
    bool sliceBoundsCut_ = false;
};

}  // namespace saver
