// The canvas of the blank mode: nothing but the canvas background, no animation. Its
// animation view is an empty plain view over the middle third. It lies on a still
// surface over the whole canvas that shows the background and the info label, as every
// other canvas shows its label over its drawing: the surface draws one picture when it
// is shown and whenever the label changes, and none in between.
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
    // Nothing moves; the surface draws its picture once, now that the canvas is shown.
    void cv_unpauseCanvasAnimation() override;
    // A blank display gives no picture: the completion is called at once with none, so
    // that whoever asked is not left waiting.
    void cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) override;
    // "d" and "i" toggle the rendering data and the version info; nothing else is taken.
    bool cv_canvasKeyPressed(CanvasKey key) override;
    // The label is drawn again whenever it is rebuilt.
    void triggerInfoLabelUpdate(double time, const std::optional<std::vector<std::string>>& infoLabelStrings) override;
    // Flags carried over from the canvas before change the label at once.
    void setFlag_drawRenderingData(bool on) override;
    void setFlag_drawVersionInfo(bool on) override;

    std::shared_ptr<ns::View> plainAnimationView() const override { return plainView_; }
    // The surface, or the plain view when there is no GPU to draw the label with.
    std::shared_ptr<ns::View> plainScreenView() const override;
    // The still surface over the whole canvas; none without a GPU.
    const std::shared_ptr<mtk::View>& labelSurface() const { return surface_; }
    void setBackingScale(cg::Float scale);

private:
    class SurfaceDrawer;
    void drawSurface();

    std::shared_ptr<ns::View> plainView_;
    std::shared_ptr<mtk::View> surface_;
    std::shared_ptr<SurfaceDrawer> drawer_;
};

}  // namespace saver
