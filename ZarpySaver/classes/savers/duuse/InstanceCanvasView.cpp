/*
 * Holds the Metal work shared by canvases that draw many emoji instances: the pipeline, the quad's
 * vertices, the opening of a render pass and the draw calls. makePipelineState has to succeed
 * before beginInstanceEncoding, which stops the process otherwise. The encoder it returns already
 * has scene, depth, textures and buffers bound, and is then passed to drawInstances or drawCubes.
 * Failures to create Metal objects checked here end the process instead of being reported to the
 * caller.
 */
#include "ZarpySaver/classes/savers/duuse/InstanceCanvasView.h"

#include "ZarpySaver/classes/savers/duuse/TextureRuns.h"

#include "Emojis/MetalManager.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "metal/Metal.h"

#include <atomic>

namespace saver {

namespace {

EmojiTextureVertex vertex(float x, float y, std::uint16_t corner) {
    EmojiTextureVertex v;
    v.x = x;
    v.y = y;
    v.z = 0;
    v.corner = corner;
    v.color = MetalColor(0, 0, 0, 0);
    return v;
}

// These switches apply to every canvas in the process, not to one view. They are atomic so that
// they can be set from a thread other than the one encoding.
std::atomic<bool> paintersOrderSkipsDepth{true};
std::atomic<bool> cutsQuadsToSliceBounds{true};
std::atomic<bool> drawsTextureRunsApart{true};

}  // namespace

// Read when a pass begins, so an encoder that is already open keeps its depth state.
void InstanceCanvasView::setPaintersOrderSkipsDepthTest(bool skips) { paintersOrderSkipsDepth = skips; }

void InstanceCanvasView::setCutsQuadsToSliceBounds(bool cuts) { cutsQuadsToSliceBounds = cuts; }

// Read at each draw call, so a change can take effect in the middle of a pass.
void InstanceCanvasView::setDrawsTextureRunsApart(bool apart) { drawsTextureRunsApart = apart; }

void InstanceCanvasView::setSliceBoundsBuffer(mtl::RenderCommandEncoder& encoder) {
    // A bundle without bounds is treated as uncut, which avoids making a buffer of length zero.
    const bool cut = cutsQuadsToSliceBounds && !brandEmojiTextureBundle->sliceBounds().empty();
    // The buffer is kept between calls and rebuilt only when there is none, the bundle object is
    // another one, or cutting was switched. The bundle is compared by address, not by its bounds.
    if (!sliceBounds_ || sliceBoundsOf_ != brandEmojiTextureBundle.get() || sliceBoundsCut_ != cut) {
        static const emojis::SliceBounds whole;
        const auto& bounds = brandEmojiTextureBundle->sliceBounds();
        // Uncut drawing still gets a buffer, holding a single default SliceBounds, so slot 3 is
        // bound in both cases.
        const void* bytes = cut ? static_cast<const void*>(bounds.data()) : &whole;
        const std::size_t length = (cut ? bounds.size() : 1) * sizeof(emojis::SliceBounds);
        sliceBounds_ = mtkView->device()->makeBuffer(bytes, length, mtl::storageModeManaged);
        if (!sliceBounds_) qm::fatal("InstanceCanvasView: unable to make the slice bounds buffer");
        sliceBoundsOf_ = brandEmojiTextureBundle.get();
        sliceBoundsCut_ = cut;
    }
    encoder.setVertexBuffer(sliceBounds_, 0, 3);
}

// Two triangles with corners 0 and 2 repeated. Both run counter-clockwise with y pointing up,
// matching the front facing set in beginInstanceEncoding; another order would turn them into back
// faces, which culling may drop.
const std::array<EmojiTextureVertex, 6>& InstanceCanvasView::unitQuadVertices() {
    static const std::array<EmojiTextureVertex, 6> vertices{
        vertex(-0.5f, 0.5f, 0), vertex(-0.5f, -0.5f, 1), vertex(0.5f, -0.5f, 2),
        vertex(0.5f, -0.5f, 2), vertex(0.5f, 0.5f, 3),   vertex(-0.5f, 0.5f, 0),
    };
    return vertices;
}

std::shared_ptr<mtl::Buffer> InstanceCanvasView::makeVerticesBuffer(std::span<const EmojiTextureVertex> vertices,
                                                                    const std::string& label) const {
    // Managed storage keeps separate CPU and GPU copies, so code that later writes to this buffer
    // must tell Metal which range it changed.
    auto buffer = mtkView->device()->makeBuffer(vertices.data(), sizeof(EmojiTextureVertex) * vertices.size(),
                                                mtl::storageModeManaged);
    if (!buffer) qm::fatal(label + ": unable to make the vertex buffer");
    return buffer;
}

void InstanceCanvasView::makePipelineState(const std::string& label, const std::string& vertexFunction,
                                           const std::string& fragmentFunction, bool alphaBlending) {
    mtl::RenderPipelineDescriptor d;
    d.label = label;
    const auto& library = emojiManagers.metalManager()->config().library;
    if (!library) qm::fatalMachineFault(label + ": no shader library");
    d.vertexFunction = library->makeFunction(vertexFunction);
    d.fragmentFunction = library->makeFunction(fragmentFunction);
    // Metal requires the pipeline's attachment formats to match those of the render pass. Depth
    // follows the view, but the colour format below is fixed, so the pass must draw into a
    // bgra8Unorm target.
    d.depthAttachmentPixelFormat = mtkView->depthStencilPixelFormat();
    auto& colour = d.colorAttachments[0];
    colour.pixelFormat = mtl::PixelFormat::bgra8Unorm;
    colour.isBlendingEnabled = alphaBlending;
    // Source-over blending for colours not yet multiplied by their alpha: 0.8 at alpha 0.25 over
    // 0.4 gives 0.2 + 0.3 = 0.5. The result depends on draw order.
    if (alphaBlending) {
        colour.rgbBlendOperation = mtl::BlendOperation::add;
        colour.alphaBlendOperation = mtl::BlendOperation::add;
        colour.sourceRGBBlendFactor = mtl::BlendFactor::sourceAlpha;
        colour.sourceAlphaBlendFactor = mtl::BlendFactor::sourceAlpha;
        colour.destinationRGBBlendFactor = mtl::BlendFactor::oneMinusSourceAlpha;
        colour.destinationAlphaBlendFactor = mtl::BlendFactor::oneMinusSourceAlpha;
    }
    try {
        pipelineState = mtkView->device()->makeRenderPipelineState(d);
    } catch (const mtl::Error& e) {
        qm::fatalMachineFault(label + ": the device refused the pipeline: " + e.what());
    }
    if (!pipelineState) qm::fatalMachineFault(label + ": no render pipeline");
}

std::shared_ptr<mtl::RenderCommandEncoder> InstanceCanvasView::beginInstanceEncoding(
    mtl::CommandBuffer& commandBuffer, const mtl::RenderPassDescriptor& renderPassDescriptor, mtl::CullMode cullMode,
    const std::shared_ptr<mtl::Buffer>& verticesBuffer, const std::shared_ptr<mtl::Buffer>& intoObjectBuffer,
    const std::string& label) {
    auto encoder = commandBuffer.makeRenderCommandEncoder(renderPassDescriptor);
    if (!encoder) qm::fatal(label + ": unable to make a render command encoder");
    if (!pipelineState) qm::fatal(label + ": encoding without a pipeline");
    // The bytes are copied into the command stream, so later changes to sceneVaryables do not
    // affect this pass. Metal limits such data to 4 KB.
    encoder->setVertexBytes(&sceneVaryables, sizeof sceneVaryables, 2);
    if (drawsInPaintersOrder && paintersOrderSkipsDepth) {
        // A default Metal depth descriptor passes every fragment and writes no depth, so draw
        // order alone decides what covers what. The state is made on first use and kept for later
        // passes.
        if (!untestedDepth_) untestedDepth_ = mtkView->device()->makeDepthStencilState(mtl::DepthStencilDescriptor{});
        encoder->setDepthStencilState(untestedDepth_);
    } else {
        encoder->setDepthStencilState(emojiManagers.metalManager()->config().depthStencilState);
    }
    encoder->setFrontFacing(mtl::Winding::counterClockwise);
    encoder->setCullMode(cullMode);
    encoder->setRenderPipelineState(pipelineState);
    const auto& textures = brandEmojiTextureBundle->metalTextures();
    // With no textures the fragment slots are left as they are.
    if (!textures.empty()) encoder->setFragmentTextures(textures, 0);
    encoder->setVertexBuffer(verticesBuffer, 0, 0);
    encoder->setVertexBuffer(intoObjectBuffer, 0, 1);
    setWholeBundleDrawn(*encoder);
    return encoder;
}

// Expects an encoder from beginInstanceEncoding. The textures are taken from the current bundle
// again, so the bundle must not be exchanged between the two calls.
std::size_t InstanceCanvasView::drawInstances(mtl::RenderCommandEncoder& encoder,
                                              std::span<const DuuseInstanceVaryables> records, std::size_t first,
                                              std::size_t count) {
    return drawByTextureRuns(encoder, brandEmojiTextureBundle->metalTextures(), records, first, count,
                             drawsTextureRunsApart);
}

// Follows the same rules as drawInstances and obeys the same switch, but takes the whole span and
// groups cube records instead.
std::size_t InstanceCanvasView::drawCubes(mtl::RenderCommandEncoder& encoder,
                                          std::span<const FlyingCubesInstanceVaryables> cubes) {
    return drawCubesByTexture(encoder, brandEmojiTextureBundle->metalTextures(), cubes, drawsTextureRunsApart);
}

}  // namespace saver
