#include "ZarpySaver/classes/savers/blank/BlankCanvasView.h"

namespace saver {

BlankCanvasView::BlankCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                                 emojis::EmojiManagers emojiManagers, std::shared_ptr<ns::View> animationView)
    : CanvasView(frame, canvasViewType, std::move(saverCode), std::move(emojiManagers), nullptr),
      plainView_(std::move(animationView)) {}

std::optional<std::vector<std::string>> BlankCanvasView::cv_getInfoLabelStrings() {
    if (flag_drawRenderingData()) return std::vector<std::string>{"BLANK"};
    return std::nullopt;
}

void BlankCanvasView::cv_pauseCanvasAnimation() {}
void BlankCanvasView::cv_unpauseCanvasAnimation() {}

void BlankCanvasView::cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) {
    if (onCompletion) onCompletion(nullptr);
}

bool BlankCanvasView::cv_canvasKeyPressed(CanvasKey key) {
    switch (key) {
        case CanvasKey::renderingData:
            setFlag_drawRenderingData(!flag_drawRenderingData());
            triggerInfoLabelUpdate(0, std::nullopt);
            return true;
        case CanvasKey::versionInfo:
            setFlag_drawVersionInfo(!flag_drawVersionInfo());
            triggerInfoLabelUpdate(0, std::nullopt);
            return true;
        default:
            return false;
    }
}

}  // namespace saver
