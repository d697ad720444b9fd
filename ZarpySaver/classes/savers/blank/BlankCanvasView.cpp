/*
 * Shows a still background with an info label, drawing only on request. The constructor puts the
 * plain view on a paused Metal surface, and a delegate clears that surface whenever drawSurface()
 * asks for a picture. Unpausing and label updates lead there, and so do key presses, by way of the
 * flag setters. Without a GPU there is no surface, the drawing calls do nothing and the plain view
 * stands in for the screen view.
 */
#include "ZarpySaver/classes/savers/blank/BlankCanvasView.h"

#include "Emojis/MetalManager.h"

#include "metal/Metal.h"
#include "metal/mtk/View.h"

namespace saver {

// Clears the surface to the canvas background; the label comes over it as the view's
// overlay, as on the Metal canvases.
class BlankCanvasView::SurfaceDrawer : public mtk::ViewDelegate {
public:
    SurfaceDrawer(std::shared_ptr<mtl::CommandQueue> queue, mtl::ClearColor background)
        : queue_(std::move(queue)), background_(background) {}

    void drawInMTKView(mtk::View& view) override {
        auto pass = view.currentRenderPassDescriptor();
        auto drawable = view.currentDrawable();
        // Without a pass or a drawable this picture is skipped; as the view is paused, the next
        // attempt comes with the next draw request.
        if (!pass || !drawable) return;
        pass->colorAttachments[0].clearColor = background_;
        auto commands = queue_->makeCommandBuffer();
        // The encoder ends without a draw call because the clear at the start of the pass already
        // paints the whole picture.
        commands->makeRenderCommandEncoder(*pass)->endEncoding();
        commands->present(drawable);
        commands->commit();
    }
    void drawableSizeWillChange(mtk::View&, cg::Size) override {}

private:
    std::shared_ptr<mtl::CommandQueue> queue_;
    mtl::ClearColor background_;
};

namespace {

// Prefers the device the emoji textures were configured with and falls back to the system default,
// which may be null too.
std::shared_ptr<mtl::Device> deviceOf(const emojis::EmojiManagers& managers) {
    if (const auto& textures = managers.metalManager())
        if (auto device = textures->config().device) return device;
    return mtl::createSystemDefaultDevice();
}

}  // namespace

BlankCanvasView::BlankCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                                 emojis::EmojiManagers emojiManagers, std::shared_ptr<ns::View> animationView)
    : CanvasView(frame, canvasViewType, std::move(saverCode), std::move(emojiManagers), nullptr),
      plainView_(std::move(animationView)) {
    // The member is read through this because the parameter of the same name has already been
    // moved into the base class.
    auto device = deviceOf(this->emojiManagers);
    if (!device) {
        canvasLogger().error("☢️ No GPU for the blank canvas; its info label is not shown");
        return;
    }
    surface_ = mtk::View::make({0, 0, frame.size.width, frame.size.height}, device);
    surface_->autoresizingMask = 18;  // flexible width and height
    // Paused, the view runs no display loop of its own, so pictures come from drawSurface() alone.
    surface_->setPaused(true);
    const auto& c = zarpySaverBackgroundColor.components();
    // The colour components are copied into the drawer here, so it keeps this background for its
    // lifetime.
    drawer_ = std::make_shared<SurfaceDrawer>(device->makeCommandQueue(), mtl::ClearColor{c.red, c.green, c.blue, c.alpha});
    surface_->setDelegate(drawer_);
    if (plainView_) surface_->addSubview(plainView_);
}

std::shared_ptr<ns::View> BlankCanvasView::plainScreenView() const {
    if (surface_) return surface_;
    return plainView_;
}

void BlankCanvasView::setBackingScale(cg::Float scale) {
    if (surface_) surface_->setBackingScaleFactor(scale);
}

void BlankCanvasView::drawSurface() {
    if (surface_) surface_->draw();
}

std::optional<std::vector<std::string>> BlankCanvasView::cv_getInfoLabelStrings() {
    if (flag_drawRenderingData()) return std::vector<std::string>{"BLANK"};
    return std::nullopt;
}

void BlankCanvasView::cv_pauseCanvasAnimation() {}
void BlankCanvasView::cv_unpauseCanvasAnimation() { drawSurface(); }

void BlankCanvasView::cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) {
    if (onCompletion) onCompletion(nullptr);
}

void BlankCanvasView::triggerInfoLabelUpdate(double time, const std::optional<std::vector<std::string>>& infoLabelStrings) {
    // The base class goes first so that the picture drawn next follows the label update.
    CanvasView::triggerInfoLabelUpdate(time, infoLabelStrings);
    drawSurface();
}

void BlankCanvasView::setFlag_drawRenderingData(bool on) {
    CanvasView::setFlag_drawRenderingData(on);
    // Before initialisation is finished the flag is only passed to the base class; afterwards the
    // label is updated and the surface redrawn at once.
    if (isInitFinished()) triggerInfoLabelUpdate(0, std::nullopt);
}

void BlankCanvasView::setFlag_drawVersionInfo(bool on) {
    CanvasView::setFlag_drawVersionInfo(on);
    if (isInitFinished()) triggerInfoLabelUpdate(0, std::nullopt);
}

// Returns true for a key it took. Toggling through the setters, not the stored flags, is what
// brings the change to the screen.
bool BlankCanvasView::cv_canvasKeyPressed(CanvasKey key) {
    switch (key) {
        case CanvasKey::renderingData:
            setFlag_drawRenderingData(!flag_drawRenderingData());
            return true;
        case CanvasKey::versionInfo:
            setFlag_drawVersionInfo(!flag_drawVersionInfo());
            return true;
        default:
            return false;
    }
}

}  // namespace saver
