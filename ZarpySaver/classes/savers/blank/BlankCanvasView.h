// The canvas of the blank mode: nothing but the canvas background, no Metal drawing and
// no animation. Its animation view is an empty plain view over the middle third.
#pragma once

#include "ZarpySaver/classes/CanvasPlainView.h"
#include "ZarpySaver/classes/CanvasView.h"

namespace saver {

class BlankCanvasView : public CanvasView, public CanvasPlainView {
public:
    BlankCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                    emojis::EmojiManagers emojiManagers, std::shared_ptr<ns::View> animationView);

    // "BLANK" while the rendering data shows, else nothing.
    std::optional<std::vector<std::string>> cv_getInfoLabelStrings() override;
    void cv_pauseCanvasAnimation() override;
    void cv_unpauseCanvasAnimation() override;
    // A blank display gives no picture: the completion is called at once with none, so
    // that whoever asked is not left waiting.
    void cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) override;
    // "d" and "i" toggle the rendering data and the version info; nothing else is taken.
    bool cv_canvasKeyPressed(CanvasKey key) override;

    std::shared_ptr<ns::View> plainAnimationView() const override { return plainView_; }

private:
    std::shared_ptr<ns::View> plainView_;
};

}  // namespace saver
