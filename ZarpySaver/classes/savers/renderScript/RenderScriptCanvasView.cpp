/*
 * Turns a script's painting calls into quads on the easel texture, and holds the stepping code the
 * scripts share. The constructor builds the pipeline and has the script queue its first cycle;
 * from then on easel_draw opens a render pass per frame, publishes its encoder and lets the script
 * take one step, which comes back through drawPixel and fill. Board coordinates count rows from
 * the top, while quads are placed in points with y upwards from the board's origin, so the quad
 * factories flip the rows and the projection adds the origin back. Painting works only while the
 * encoder is published.
 */
#include "ZarpySaver/classes/savers/renderScript/RenderScriptCanvasView.h"

#include "ZarpySaver/classes/MTLTexture+Quillmark.h"
#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "Emojis/MetalManager.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "metal/Metal.h"

#include <cmath>

namespace saver {

namespace {

std::shared_ptr<mtl::RenderPipelineState> makePipeline(const emojis::EmojiManagers& managers) {
    if (!managers.metalManager()) qm::fatal("RenderScriptCanvasView needs the texture manager");
    const auto& library = managers.metalManager()->config().library;
    if (!library) qm::fatalMachineFault("RenderScriptCanvasView: no shader library");
    mtl::RenderPipelineDescriptor d;
    d.label = "renderScript";
    d.vertexFunction = library->makeFunction("v_emojiQuad2");
    d.fragmentFunction = library->makeFunction("f_emojiQuad");
    if (!d.vertexFunction || !d.fragmentFunction)
        qm::fatalMachineFault("RenderScriptCanvasView: the shader library has no v_emojiQuad2 or f_emojiQuad");
    d.colorAttachments[0].pixelFormat = mtl::PixelFormat::bgra8Unorm;
    // Without blending a new quad replaces what the easel held, so an emoji drawn over an old one
    // does not mix with it.
    d.colorAttachments[0].isBlendingEnabled = false;
    try {
        return managers.metalManager()->config().device->makeRenderPipelineState(d);
    } catch (const mtl::Error& e) {
        qm::fatalMachineFault(std::string("RenderScriptCanvasView: the device refused the quad pipeline: ") + e.what());
    }
}

}  // namespace

bool RenderScriptCommandList::hasNextVuelta() const {
    if (endlessLooping) return true;
    // Must precede the back() below, which an empty list does not allow.
    if (drawingCommands.empty()) return false;
    if (currentDrawingCommandIndex != qm::Int(drawingCommands.size()) - 1) return true;
    return !drawingCommands.back().isFinished();
}

// Returns the list's own vector for the script to append to. The index goes back to 0 because
// drawVuelta goes on with that command in the same frame.
std::vector<emojis::DrawingCommand>& RenderScriptCommandList::restartWith(emojis::EmojiRenderer& er, bool& initialSetup,
                                                                          const emojis::Emoji& background) {
    emojiRenderer = &er;
    currentDrawingCommandIndex = 0;
    finished = false;
    drawingCommands.clear();
    // Only the first cycle needs this fill: later ones start on the board that the previous
    // cycle's background change has covered.
    if (initialSetup) {
        initialSetup = false;
        drawingCommands.emplace_back(
            emojis::FillDrawingCommand({background}, std::nullopt, 500, qm::CoordinateIteratorType2::random()));
        drawingCommands.emplace_back(emojis::SleepDrawingCommand(60));
    }
    return drawingCommands;
}

RenderScriptCanvasView::RenderScriptCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                                               emojis::EmojiManagers emojiManagers, const SaverSettingsLinesData&,
                                               std::shared_ptr<RenderScriptCanvasView_Script> renderScript_,
                                               emojis::EmojiRendererContext rendererContext, emojis::Brand brand,
                                               cg::Float backingScale)
    : EaselCanvasView(frame, canvasViewType, std::move(saverCode), emojiManagers, std::nullopt, SaverTiming::sixtyFps,
                      std::move(brand), nullptr, backingScale),
      renderScript(std::move(renderScript_)),
      emojiRendererContext_(std::move(rendererContext)) {
    if (!renderScript) qm::fatal("RenderScriptCanvasView needs a script");
    pipelineState = makePipeline(this->emojiManagers);
    // Comes last, because the script reads the board size from this renderer's context while it
    // builds its cycle.
    renderScript->setup(*this);
}

// Gives the pass's encoder or stops the program; `what` names the caller in the message.
mtl::RenderCommandEncoder& RenderScriptCanvasView::encoder(const char* what) const {
    if (!emojiRendererContextTheEncoder)
        qm::fatal(std::string("RenderScriptCanvasView: ") + what + " without a render pass under way");
    return *emojiRendererContextTheEncoder;
}

PerEmojiQuad RenderScriptCanvasView::quad_factory(const qm::MatrixCoordinate& coord, qm::ImageRotation rotation,
                                                  std::int16_t emojiNumber, std::int64_t textureNumber) const {
    const auto& tmd = emojiRendererContext_.tileMatrixDescription;
    const float w = float(tmd.tileSize().width);
    // Row 0 is the top row for scripts but the highest one here: on 10 rows of 50-point tiles, (2,
    // 0) becomes row 9 and is moved to (100, 450). The tile width serves for both directions, so
    // tiles have to be square.
    const float row = float(tmd.matrixSize().height - 1 - coord.y);
    const simd::float4x4 m({w, 0, 0, 0}, {0, w, 0, 0}, {0, 0, 1, 0}, {float(coord.x) * w, row * w, 0, 1});
    // The number is narrowed to 16 bits below, where a larger one would silently become another
    // texture.
    if (textureNumber < INT16_MIN || textureNumber > INT16_MAX)
        qm::fatal("RenderScriptCanvasView: texture number " + std::to_string(textureNumber) + " does not fit Int16");
    PerEmojiQuad quad;
    // The rightmost matrix acts first: the unit square is rotated in place, then scaled to the
    // tile and moved.
    quad.transform = m * float4x4rotationOf0to1Square(rotation);
    quad.emojiNumber = emojiNumber;
    quad.textureNumber = std::int16_t(textureNumber);
    quad.color = {0, 0, 0, 0};
    return quad;
}

PerEmojiQuad RenderScriptCanvasView::quad_factory_fill(const cg::Rect& rect, const cg::Color& color) const {
    const auto& origin = emojiRendererContext_.tileMatrixDescription.origin();
    // Despite its name this is the rectangle's lower edge, measured upwards from the bottom of the
    // canvas: height 200 at y 100 on a canvas of 1080 gives 780. The origin is taken off below
    // because the projection adds it for every quad.
    const double top = emojiRendererContext_.canvasSize.height - rect.size.height - rect.origin.y;
    PerEmojiQuad quad;
    quad.transform = simd::float4x4({float(rect.size.width), 0, 0, 0}, {0, float(rect.size.height), 0, 0}, {0, 0, 1, 0},
                                    {float(rect.origin.x - origin.x), float(top - origin.y), 0, 1});
    quad.emojiNumber = PerEmojiQuad::noEmoji;
    quad.textureNumber = PerEmojiQuad::noEmoji;
    quad.color = {float(color.red), float(color.green), float(color.blue), float(color.alpha)};
    return quad;
}

// Width and height are in texture pixels and are divided by the scale to get points. With 3840
// pixels at scale 2 and an origin 60 points in, x = 0 lands at 60 * 2 / 1920 - 1 = -0.9375, and x
// = -60 at the left edge, -1.
simd::float4x4 RenderScriptCanvasView::projection(std::size_t width, std::size_t height) const {
    const float s = float(emojiRendererContext_.scale);
    const float sx = 2 / (float(width) / s), sy = 2 / (float(height) / s);
    const auto& origin = emojiRendererContext_.tileMatrixDescription.origin();
    const float ox = float(origin.x), oy = float(origin.y);
    return simd::float4x4({sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, 1, 0}, {ox * sx - 1, oy * sy - 1, 0, 1});
}

void RenderScriptCanvasView::drawQuad(const PerEmojiQuad& quad) {
    auto& e = encoder("drawing a quad");
    // The bytes are copied into the command stream, so the quad may be a temporary. Slot 1 holds
    // the quad and slot 2 the projection, which is set once per pass; the six vertices are two
    // triangles.
    e.setVertexBytes(&quad, sizeof quad, 1);
    e.drawPrimitives(mtl::PrimitiveType::triangle, 0, 6);
    ++lastFrameQuadCount;
    lastQuad = quad;
}

void RenderScriptCanvasView::drawPixel(const emojis::Emoji& emoji, const qm::MatrixCoordinate& at) {
    drawPixel(emoji, at, qm::ImageRotation::nune);
}

void RenderScriptCanvasView::drawPixel(const emojis::Emoji& emoji, const qm::MatrixCoordinate& at,
                                       qm::ImageRotation rotation) {
    // Called only for its check, so that the message names drawPixel and not the quad drawing
    // behind it.
    encoder("drawPixel");
    // Stays noEmoji when there is no texture bundle or the brand lacks this emoji; the quad is
    // drawn all the same.
    std::int16_t n = PerEmojiQuad::noEmoji;
    if (brandEmojiTextureBundle)
        if (auto number = brandEmojiTextureBundle->emojiNumber(emoji.eid())) n = *number;
    drawQuad(quad_factory(at, rotation, n, 0));
}

void RenderScriptCanvasView::fill(const cg::Rect& rect, const cg::Color& color) {
    drawQuad(quad_factory_fill(rect, color));
}

cg::Rect RenderScriptCanvasView::tileRect(const qm::MatrixCoordinate& at) const {
    const auto& tmd = emojiRendererContext_.tileMatrixDescription;
    // The description counts rows from the bottom; read with the origin at the top left,
    // the mirrored row is the tile drawPixel paints at `at`.
    return tmd.rect(qm::MatrixCoordinate(at.x, tmd.matrixSize().height - 1 - at.y));
}

void RenderScriptCanvasView::fillPixel(const cg::Color& color, const qm::MatrixCoordinate& at) {
    const auto size = emojiRendererContext_.tileMatrixDescription.matrixSize();
    const qm::Int row = size.height - 1 - at.y;
    // A negative row means that at.y lies below the last board row, and one past the height that
    // at.y is negative.
    if (at.x < 0 || at.x >= size.width || row < 0 || row >= size.height) return;
    fill(tileRect(at), color);
}

cg::Rect RenderScriptCanvasView::canvasRect(const qm::MatrixRect& tiles) const {
    const auto size = emojiRendererContext_.tileMatrixDescription.matrixSize();
    // Only tiles on the board, as fillPixel paints them.
    const qm::Int x0 = std::max<qm::Int>(tiles.startColumn(), 0), x1 = std::min(tiles.endColumn(), size.width - 1);
    const qm::Int y0 = std::max<qm::Int>(tiles.startRow(), 0), y1 = std::min(tiles.endRow(), size.height - 1);
    // Nothing is left after the cut when the tiles lie wholly off the board; the empty rectangle
    // stands for that.
    if (x0 > x1 || y0 > y1) return {0, 0, 0, 0};
    const auto first = tileRect({x0, y0}), last = tileRect({x1, y1});
    return {first.origin.x, first.origin.y, last.origin.x + last.size.width - first.origin.x,
            last.origin.y + last.size.height - first.origin.y};
}

void RenderScriptCanvasView::easel_draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer,
                                        std::int64_t, bool initial) {
    if (!into) qm::fatal("RenderScriptCanvasView: no easel texture");
    mtl::RenderPassDescriptor pass;
    auto& colour = pass.colorAttachments[0];
    colour.texture = into;
    colour.storeAction = mtl::StoreAction::store;
    // Loading keeps the earlier picture, which is why a step may draw only its changes. The first
    // frame has no picture to keep and clears instead.
    colour.loadAction = initial ? mtl::LoadAction::clear : mtl::LoadAction::load;
    colour.clearColor = clearColorFrom(easelBackgroundColor());
    auto encoderHolder = commandBuffer.makeRenderCommandEncoder(pass);
    if (!encoderHolder) qm::fatal("RenderScriptCanvasView: no render command encoder");
    encoderHolder->setRenderPipelineState(pipelineState);
    const auto matrix = projection(into->width(), into->height());
    encoderHolder->setVertexBytes(&matrix, sizeof matrix, 2);
    if (brandEmojiTextureBundle) {
        const auto& textures = brandEmojiTextureBundle->metalTextures();
        if (!textures.empty()) encoderHolder->setFragmentTextures(std::span(textures.data(), textures.size()), 0);
    }
    // Open for painting from here until the pointer is reset below; the pipeline, projection and
    // textures are already in place for the script's quads.
    emojiRendererContextTheEncoder = encoderHolder.get();
    lastFrameQuadCount = 0;
    const cg::Rect whole{0, 0, double(into->width()), double(into->height())};
    // The first frame does both, in this order, since the initial fill would otherwise cover the
    // first step.
    if (initial) renderScript->drawInitial(whole);
    renderScript->drawVuelta(whole);
    // Reset before the encoding ends, so that a late painting call stops in encoder() and does not
    // use a closed encoder.
    emojiRendererContextTheEncoder = nullptr;
    encoderHolder->endEncoding();
}

std::optional<std::vector<std::string>> RenderScriptCanvasView::cv_getInfoLabelStrings() {
    auto lines = EaselCanvasView::cv_getInfoLabelStrings();
    if (!flag_drawRenderingData()) return lines;
    const auto* renderer = renderScript->emojiRenderer();
    // Before setup the script has no renderer, and the canvas's own context stands in.
    const auto& context = renderer ? renderer->emojiRendererContext() : emojiRendererContext_;
    const auto& tmd = context.tileMatrixDescription;
    std::string line = "(" + std::to_string(tmd.matrixSize().width) + "x" + std::to_string(tmd.matrixSize().height) +
                       ") with " + (brandEmojiTextureBundle ? brandEmojiTextureBundle->brand().name() : std::string()) +
                       ", tiles " + cg::floatDescription(tmd.tileSize().width) + "x" +
                       cg::floatDescription(tmd.tileSize().height);
    std::vector<std::string> out{std::move(line)};
    if (lines) out.insert(out.end(), lines->begin(), lines->end());
    return out;
}

bool RenderScriptCanvasView::cv_canvasKeyPressed(CanvasKey key) { return EaselCanvasView::cv_canvasKeyPressed(key); }

}  // namespace saver
