/*
 * Paints the emoji board into an easel texture that keeps its content between frames. Each draw
 * lets the animator change the board, compares it with the copy kept from the last draw, and
 * writes one quad record for each differing cell into the current object buffer. One instanced
 * draw then paints these records over the old tiles. The kept copy and the easel must stay in
 * step, because a cell that compares equal is not painted again.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimatorCanvasView.h"

#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "Emojis/Brand.h"
#include "Emojis/MetalManager.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "Emojis/QuilCode/QuilCodeAssetsSource.h"
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "foundation/OSLog.h"
#include "metal/Metal.h"

#include <algorithm>
#include <cstring>

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista", "MatrixAnimatorCanvasView");
    return instance;
}

std::shared_ptr<mtl::RenderPipelineState> makePipeline(const emojis::EmojiManagers& managers) {
    const auto& library = managers.metalManager()->config().library;
    if (!library) qm::fatalMachineFault("MatrixAnimatorCanvasView: no shader library");
    mtl::RenderPipelineDescriptor d;
    d.label = "grid";
    d.vertexFunction = library->makeFunction("v_emojiQuad2");
    d.fragmentFunction = library->makeFunction("f_emojiQuadGrid");
    if (!d.vertexFunction || !d.fragmentFunction)
        qm::fatalMachineFault("MatrixAnimatorCanvasView: the shader library has no v_emojiQuad2 or f_emojiQuadGrid");
    d.colorAttachments[0].pixelFormat = mtl::PixelFormat::bgra8Unorm;
    // Without blending a quad replaces the pixels under it, so the transparent black quad of an
    // emptied tile wipes out the emoji painted there before.
    d.colorAttachments[0].isBlendingEnabled = false;
    try {
        return library->device()->makeRenderPipelineState(d);
    } catch (const mtl::Error& e) {
        qm::fatalMachineFault(std::string("MatrixAnimatorCanvasView: the device refused the grid pipeline: ") + e.what());
    }
}

bool isKeycap(const emojis::EmojiIdentifier& eid) {
    const auto& scalars = eid.uint32s();
    // U+20E3 is the combining enclosing keycap, the last scalar of sequences such as the digit 1,
    // U+FE0F, U+20E3.
    return !scalars.empty() && scalars.back() == 0x20E3;
}

}  // namespace

GridTextureLayout GridTextureLayout::of(std::size_t brandTextures, std::size_t fallbackTextures) {
    GridTextureLayout layout;
    // The brand is served first and the keycap set gets what is left of the 16 units. 14 brand and
    // 4 keycap textures give 14 units from 0 and 2 from 14; 20 brand textures take all 16 and
    // leave none. Clamping brandCount first keeps the unsigned subtraction below from wrapping.
    layout.brandCount = std::min(brandTextures, fragmentTextureUnits);
    layout.fallbackFirstUnit = layout.brandCount;
    layout.fallbackCount = std::min(fallbackTextures, fragmentTextureUnits - layout.brandCount);
    return layout;
}

qm::TileMatrixDescription MatrixAnimatorCanvasView::tileMatrixDescriptionFor(cg::Rect frame, cg::Float scale,
                                                                           CanvasViewType canvasViewType,
                                                                           float emojiHeidth) {
    // Only the frame is multiplied by the scale; the tile size is already in pixels. A frame of
    // 800 × 600 at scale 2 is 1600 × 1200 pixels, which holds 10 × 7 whole tiles of 160.
    const cg::Float t = canvasViewType == CanvasViewType::screenSaverPreview ? 20 : cg::Float(emojiHeidth);
    return qm::TileMatrixDescription::from({frame.size.width * scale, frame.size.height * scale}, {t, t},
                                           qm::TileMatrixDescription::TilePlacement::centered);
}

// The base class needs the buffer size before any member exists, so the tile description is
// computed once for it and again for the member. The null check sits in a comma expression because
// it must run before the animator's timing is read. The board takes its size from
// tileMatrixDescription, which therefore has to stay declared before matrix. The parameter is
// moved from at the end, so the body uses the member.
MatrixAnimatorCanvasView::MatrixAnimatorCanvasView(cg::Rect frame, cg::Float scale, CanvasViewType canvasViewType,
                                                   std::string saverCode, emojis::EmojiManagers emojiManagers,
                                                   emojis::Brand brand, float emojiHeidth,
                                                   std::shared_ptr<MatrixAnimator> matrixAnimator_)
    : EaselCanvasView(frame, canvasViewType, std::move(saverCode), emojiManagers,
                      std::size_t(tileMatrixDescriptionFor(frame, scale, canvasViewType, emojiHeidth).matrixSize().count()) *
                          sizeof(PerEmojiQuad),
                      (qm::precondition(matrixAnimator_ != nullptr, "MatrixAnimatorCanvasView needs an animator"),
                       matrixAnimator_->timing()),
                      brand, nullptr, scale),
      tileMatrixDescription(tileMatrixDescriptionFor(frame, scale, canvasViewType, emojiHeidth)),
      matrix(tileMatrixDescription.matrixSize()),
      matrixAnimator(std::move(matrixAnimator_)) {
    const auto& metalManager = this->emojiManagers.metalManager();
    qm::precondition(metalManager != nullptr, "MatrixAnimatorCanvasView needs the texture manager");
    quilCodeBrandEmojiTextureBundle_fallback = metalManager->textureBundle(
        emojis::AnyAssetSource(emojis::QuilCodeAssetsSource(160, "blue")), emojis::Brand::QuilCodeBlue(), false);
    pipelineState = makePipeline(this->emojiManagers);
    matrixAnimator->setup(matrix);
}

PerEmojiQuad MatrixAnimatorCanvasView::flatQuad(const qm::MatrixCoordinate& coord) const {
    const float t = float(tileMatrixDescription.tileSize().width);
    const float rows = float(matrix.originalSize().height);
    PerEmojiQuad quad;
    // The columns scale the unit square to one tile and move it to its place. Rows count downwards
    // and pixels upwards: with 7 rows of 160, the cell x = 2, y = 0 starts at (320, 960), and y =
    // 6 starts at height 0.
    quad.transform = simd::float4x4({t, 0, 0, 0}, {0, t, 0, 0}, {0, 0, 1, 0},
                                    {float(coord.x) * t, (rows - 1 - float(coord.y)) * t, 0, 1});
    quad.emojiNumber = PerEmojiQuad::noEmoji;
    quad.textureNumber = PerEmojiQuad::noEmoji;
    quad.color = {0, 0, 0, 0};
    return quad;
}

PerEmojiQuad MatrixAnimatorCanvasView::quad_factory(const qm::MatrixCoordinate& coord, qm::ImageRotation rotation,
                                                    std::int16_t emojiNumber, std::int64_t textureNumber) const {
    qm::precondition(textureNumber >= INT16_MIN && textureNumber <= INT16_MAX, "texture number does not fit Int16");
    PerEmojiQuad quad = flatQuad(coord);
    // Multiplied on the right, the rotation acts on the unit square before it is scaled and moved,
    // so the image turns within its own tile.
    quad.transform = quad.transform * float4x4rotationOf0to1Square(rotation);
    quad.emojiNumber = emojiNumber;
    quad.textureNumber = std::int16_t(textureNumber);
    return quad;
}

simd::float4x4 MatrixAnimatorCanvasView::pixelToClip(std::size_t width, std::size_t height) const {
    // A side of zero counts as 1 to avoid dividing by zero.
    const float w = float(std::max<std::size_t>(width, 1)), h = float(std::max<std::size_t>(height, 1));
    const float ox = float(tileMatrixDescription.origin().x), oy = float(tileMatrixDescription.origin().y);
    // Adds the grid's origin, then maps 0 to the side length onto −1 to 1. With a height of 1200
    // and an origin of 40, tile pixel 0 lands at 80 / 1200 − 1 ≈ −0.93 and pixel 1120 at about
    // 0.93.
    return simd::float4x4({2 / w, 0, 0, 0}, {0, 2 / h, 0, 0}, {0, 0, 1, 0}, {2 * ox / w - 1, 2 * oy / h - 1, 0, 1});
}

void MatrixAnimatorCanvasView::easel_nextUp(std::int64_t frameNumber, bool) {
    matrixAnimator->nextUp(matrix, frameNumber);
}

void MatrixAnimatorCanvasView::easel_draw(const std::shared_ptr<mtl::Texture>& into,
                                          mtl::CommandBuffer& commandBuffer, std::int64_t frameNumber, bool initial) {
    qm::precondition(into != nullptr, "No easel texture for the grid");
    matrixAnimator->animateStep(matrix, frameNumber);
    // The loop below and the copy kept for comparison must both read the board untransformed,
    // whatever transform the step has set.
    matrix.setTransform(qm::TransformationMatrix::identity());
    // An initial draw clears the easel, so the old copy has to go too; otherwise unchanged cells
    // would be skipped and stay blank.
    if (initial) lastMatrixDrawnToEaselTexture.reset();

    // Successive draws take turns with three buffers, so that the records of a frame the GPU may
    // still be reading are not overwritten. Both ways out of this method advance the index.
    const auto& buffer = objectBuffers[std::size_t(currentFlightIndex)];
    mtl::RenderPassDescriptor pass;
    auto& colour = pass.colorAttachments[0];
    colour.texture = into;
    // Later draws load the easel because they paint only the changed tiles; clearing would lose
    // all the others.
    colour.loadAction = initial ? mtl::LoadAction::clear : mtl::LoadAction::load;
    colour.clearColor = clearColorFrom(zarpySaverBackgroundColor);
    colour.storeAction = mtl::StoreAction::store;
    auto encoder = commandBuffer.makeRenderCommandEncoder(pass);
    // The kept copy is not updated here, so the cells this step changed still differ at the next
    // draw and are painted then.
    if (!encoder) {
        logger().error("☢️ no render command encoder for the grid; the frame is skipped");
        currentFlightIndex = (currentFlightIndex + 1) % 3;
        return;
    }
    encoder->setRenderPipelineState(pipelineState);

    const qm::ImageRotation r = imageRotation;
    auto* quads = static_cast<PerEmojiQuad*>(buffer->contents());
    const std::size_t capacity = buffer->length() / sizeof(PerEmojiQuad);
    const auto* brandBundle = brandEmojiTextureBundle.get();
    const auto* fallback = quilCodeBrandEmojiTextureBundle_fallback.get();
    std::size_t written = 0;
    const auto size = matrix.size();
    for (qm::Int y = 0; y < size.height; ++y) {
        for (qm::Int x = 0; x < size.width; ++x) {
            const qm::MatrixCoordinate c(x, y);
            const auto& cell = matrix[c];
            if (lastMatrixDrawnToEaselTexture && (*lastMatrixDrawnToEaselTexture)[c] == cell) continue;
            // The constructor asks for one record per tile, which is enough for a full repaint.
            qm::precondition(written < capacity, "grid object buffer too small");
            PerEmojiQuad quad;
            if (!cell) {
                quad = flatQuad(c);
            } else {
                // Keycaps ignore the canvas's rotation and are drawn with nune, the value
                // imageRotation starts with.
                const qm::ImageRotation rr = isKeycap(*cell) ? qm::ImageRotation::nune : r;
                // The brand's set is asked first. Texture number 0 marks a brand image and 1 a
                // keycap image, since the same emoji number can occur in both sets.
                if (auto n = brandBundle ? brandBundle->emojiNumber(*cell) : std::nullopt) quad = quad_factory(c, rr, *n, 0);
                else if (auto m = fallback ? fallback->emojiNumber(*cell) : std::nullopt) quad = quad_factory(c, rr, *m, 1);
                else quad = flatQuad(c);
            }
            // Records are packed without gaps for skipped cells, so written is also the instance
            // count of the draw.
            std::memcpy(&quads[written++], &quad, sizeof quad);
        }
    }
    lastMatrixDrawnToEaselTexture = matrix;
    lastDrawRecordCount = std::int64_t(written);

    // When nothing changed, the pass still ends normally and the easel keeps its content.
    if (written > 0) {
        buffer->didModifyRange({0, buffer->length()});
        encoder->setVertexBuffer(buffer, 0, 1);
        const simd::float4x4 projection = pixelToClip(into->width(), into->height());
        encoder->setVertexBytes(&projection, sizeof projection, 2);
        // The keycap set follows the brand's own textures, however many it has.
        const auto layout = GridTextureLayout::of(brandBundle ? brandBundle->metalTextures().size() : 0,
                                                  fallback ? fallback->metalTextures().size() : 0);
        // The count is 0 when the bundle is null, so this test also guards the dereference; the
        // same holds for the fallback below.
        if (layout.brandCount > 0)
            encoder->setFragmentTextures(std::span(brandBundle->metalTextures().data(), layout.brandCount), 0);
        if (layout.fallbackCount > 0)
            encoder->setFragmentTextures(std::span(fallback->metalTextures().data(), layout.fallbackCount),
                                         layout.fallbackFirstUnit);
        // The keycap set's first unit moves with the number of brand textures, so the fragment
        // function is told where it begins.
        const std::int32_t fallbackFirstUnit = std::int32_t(layout.fallbackFirstUnit);
        encoder->setFragmentBytes(&fallbackFirstUnit, sizeof fallbackFirstUnit, 0);
        // Six vertices make the two triangles of one tile, and each record is one instance.
        encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 6, written);
    }
    encoder->endEncoding();
    currentFlightIndex = (currentFlightIndex + 1) % 3;
}

// The tile grid is fixed at construction, and pixelToClip takes the easel's size anew at each
// draw.
void MatrixAnimatorCanvasView::easel_sizeChanged(cg::Size) {}

bool MatrixAnimatorCanvasView::cv_canvasKeyPressed(CanvasKey key) {
    // The animator gets this key before the base class does; if it may not advance, the key goes
    // on to the base like any other.
    if (key == CanvasKey::nextSack && matrixAnimator->canAdvanceToNextBag()) {
        matrixAnimator->advanceToNextBag();
        return true;
    }
    if (EaselCanvasView::cv_canvasKeyPressed(key)) return true;
    if (key == CanvasKey::orientation) {
        // The next easel_draw picks the new rotation up, as it reads imageRotation once for the
        // whole draw.
        imageRotation = qm::next(imageRotation);
        return true;
    }
    return false;
}

std::optional<std::vector<std::string>> MatrixAnimatorCanvasView::cv_getInfoLabelStrings() {
    if (!flag_drawRenderingData()) return std::vector<std::string>{};
    return std::vector<std::string>{matrix.size().description()};
}

}  // namespace saver
