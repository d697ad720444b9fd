// The Metal canvas of the modes that paint a whole picture at a lower rate than the
// screen refreshes. It keeps an offscreen texture of the drawable's size, the easel;
// on every frame due by its timing the subclass paints the easel in a command buffer of
// its own, and every frame copies the easel to the screen: a blit when the drawable has
// the easel's size and format, else a full-screen quad. The canvas has no depth buffer.
// Screenshots of an easel canvas are the easel itself.
#pragma once

#include "ZarpySaver/classes/MetalCanvasView.h"
#include "ZarpySaver/classes/SaverTiming.h"

namespace mtl {
class RenderPipelineState;
}

namespace saver {

class EaselCanvasView : public MetalCanvasView {
public:
    // A drawFrameInterval below 1 stops the process (every n-th frame needs n ≥ 1).
    EaselCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                    emojis::EmojiManagers emojiManagers, std::optional<std::size_t> objectBuffersLength,
                    SaverTiming timing, emojis::Brand brand, std::shared_ptr<EmojiProvider> provider,
                    cg::Float backingScale = 1);

    virtual void easel_nextUp(std::int64_t frameNumber, bool initial);
    virtual bool easel_shouldDraw(std::int64_t frameNumber, bool initial);
    virtual void easel_draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer,
                            std::int64_t frameNumber, bool initial);
    virtual void easel_sizeChanged(cg::Size size);

    bool mcv_updateModel(std::int64_t currentFrameNumber) override;
    void mcv_doEncoding(mtl::CommandBuffer& commandBuffer,
                        const std::shared_ptr<mtl::RenderPassDescriptor>& renderPassDescriptor,
                        const std::shared_ptr<mtl::Buffer>& intoObjectBuffer, std::int64_t currentFrameNumber) override;
    void mcv_drawableSizeWillChange(cg::Size size) override;
    void cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) override;
    void finishInit() override;

    std::shared_ptr<mtl::RenderPipelineState> preconfiguredPipelineStateFullscreenQuad;
    // None while the drawable has no pixels.
    std::shared_ptr<mtl::Texture> theEaselCanvasTexture;
    const SaverTiming timing12;

private:
    // The skipped frames since the last painted one: a pause of Speckle's skips every
    // frame for seconds, and only its first skip and its length are logged.
    std::int64_t skippedFrames_ = 0;
};

}  // namespace saver
