// The canvas of the render-script modes. It keeps its picture in the easel texture from
// frame to frame and is at the same time the emoji renderer its script paints through:
// each emoji pixel and each filled rectangle becomes one quad drawn into the easel during
// the frame's render pass, so a frame costs only what changed.
#pragma once

#include "ZarpySaver/classes/EaselCanvasView.h"
#include "ZarpySaver/classes/PerEmojiQuad.h"
#include "ZarpySaver/classes/settingsVollers/SaverSettingsLinesData.h"

#include "Emojis/Drawing/DrawingCommands.h"
#include "Emojis/Drawing/EmojiRenderer.h"
#include "foundation/Fatal.h"

#include <memory>
#include <vector>

namespace mtl {
class RenderCommandEncoder;
}

namespace saver {

// What the canvas asks of its script.
class RenderScriptCanvasView_Script {
public:
    virtual ~RenderScriptCanvasView_Script() = default;
    // What the very first frame paints before the first step.
    virtual void drawInitial(cg::Rect rect) = 0;
    virtual bool hasNextVuelta() const = 0;
    // One step, once per drawn frame.
    virtual void drawVuelta(cg::Rect rect) = 0;
    // Remembers the renderer and builds the first cycle.
    virtual void setup(emojis::EmojiRenderer& emojiRenderer) = 0;
    // The renderer given to setup (not owned: the canvas owns the script); null before.
    virtual emojis::EmojiRenderer* emojiRenderer() const = 0;
};

// The state both scripts share and the rule by which they step their commands: a
// finished command hands over to the next in the following frame, which is reset and
// draws in that same frame; after the last one an endless script builds its next cycle.
class RenderScriptCommandList {
public:
    std::vector<emojis::DrawingCommand> drawingCommands;
    qm::Int currentDrawingCommandIndex = 0;
    bool finished = false;
    emojis::EmojiRenderer* emojiRenderer = nullptr;
    bool endlessLooping = true;

    template <typename Rebuild>
    void drawVuelta(Rebuild&& setupDrawingPipeWith) {
        const qm::Int count = qm::Int(drawingCommands.size());
        if (currentDrawingCommandIndex < 0 || currentDrawingCommandIndex >= count)
            qm::fatal("The render script's command index " + std::to_string(currentDrawingCommandIndex) +
                      " is outside its " + std::to_string(count) + " commands");
        if (drawingCommands[std::size_t(currentDrawingCommandIndex)].isFinished()) {
            if (currentDrawingCommandIndex == count - 1) {
                if (!endlessLooping) {
                    finished = true;
                    return;
                }
                if (!emojiRenderer) qm::fatal("The render script has no renderer for its next cycle");
                setupDrawingPipeWith(*emojiRenderer);
                if (drawingCommands.empty()) qm::fatal("The render script built a cycle without commands");
            } else {
                currentDrawingCommandIndex = (currentDrawingCommandIndex + 1) % count;
            }
            drawingCommands[std::size_t(currentDrawingCommandIndex)].reset();
        }
        if (!emojiRenderer) qm::fatal("The render script draws without a renderer");
        drawingCommands[std::size_t(currentDrawingCommandIndex)].draw(*emojiRenderer);
    }

    bool hasNextVuelta() const;

    // A new cycle on the renderer, from its first command: the commands are cleared and,
    // while initialSetup is still set (this clears it), begin with the board filled with
    // the background emoji and a pause.
    std::vector<emojis::DrawingCommand>& restartWith(emojis::EmojiRenderer& er, bool& initialSetup,
                                                     const emojis::Emoji& background);
};

class RenderScriptCanvasView : public EaselCanvasView, public emojis::EmojiRenderer {
public:
    RenderScriptCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                           emojis::EmojiManagers emojiManagers, const SaverSettingsLinesData& saverSettingsLinesData,
                           std::shared_ptr<RenderScriptCanvasView_Script> renderScript,
                           emojis::EmojiRendererContext rendererContext, emojis::Brand brand,
                           cg::Float backingScale = 1);

    // The renderer; valid only while a render pass is under way (inside easel_draw).
    const emojis::EmojiRendererContext& emojiRendererContext() const override { return emojiRendererContext_; }
    void setEmojiRendererContext(emojis::EmojiRendererContext context) override {
        emojiRendererContext_ = std::move(context);
    }
    void drawPixel(const emojis::Emoji& emoji, const qm::MatrixCoordinate& at) override;
    void drawPixel(const emojis::Emoji& emoji, const qm::MatrixCoordinate& at, qm::ImageRotation rotation) override;
    // The rectangle in canvas points with the origin at the top left.
    void fill(const cg::Rect& rect, const cg::Color& color) override;
    // Tiles outside the board are ignored.
    void fillPixel(const cg::Color& color, const qm::MatrixCoordinate& at) override;
    // The union of the tiles fillPixel paints, in this canvas's top-left coordinates.
    cg::Rect canvasRect(const qm::MatrixRect& tiles) const override;
    using emojis::EmojiRenderer::fill;

    PerEmojiQuad quad_factory(const qm::MatrixCoordinate& coord, qm::ImageRotation rotation, std::int16_t emojiNumber,
                              std::int64_t textureNumber) const;
    PerEmojiQuad quad_factory_fill(const cg::Rect& rect, const cg::Color& color) const;
    // Maps board-relative points (y up from the board origin) to clip space.
    simd::float4x4 projection(std::size_t width, std::size_t height) const;

    void easel_draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer,
                    std::int64_t frameNumber, bool initial) override;
    std::optional<std::vector<std::string>> cv_getInfoLabelStrings() override;
    bool cv_canvasKeyPressed(CanvasKey key) override;

    const std::shared_ptr<RenderScriptCanvasView_Script> renderScript;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
    // The encoder of the render pass under way; null outside easel_draw.
    mtl::RenderCommandEncoder* emojiRendererContextTheEncoder = nullptr;
    // Quads encoded by the last drawn frame and the last quad (for tests and the benchmark).
    std::int64_t lastFrameQuadCount = 0;
    PerEmojiQuad lastQuad;

protected:
    // The colour the first frame clears the easel to.
    virtual ModelledColor easelBackgroundColor() const { return zarpySaverBackgroundColor; }

private:
    void drawQuad(const PerEmojiQuad& quad);
    mtl::RenderCommandEncoder& encoder(const char* what) const;
    // The top-left rectangle of one board tile, as fillPixel fills it.
    cg::Rect tileRect(const qm::MatrixCoordinate& at) const;

    emojis::EmojiRendererContext emojiRendererContext_;
};

}  // namespace saver
