/*
 * Gives host tests a saver view whose calls can be read back as text and whose picture is one flat
 * colour. A registered factory makes the views, and they append their lines, prefixed with their
 * names, to one journal they share. Entering a window builds the Metal view, paused, with a
 * delegate that clears it. Starting the animation then unpauses it and stopping pauses it again,
 * so a view started before it has a window stays paused until it is started once more.
 */
#include "JournalSaverView.h"

#include "PrivateXServer.h"

#include "appkit/Window.h"
#include "screensaver/HostOptions.h"
#include "screensaver/PrincipalClass.h"

#include "metal/detail/GpuContext.h"

#include <cstdlib>
#include <stdexcept>

namespace sstest {

namespace {

class Clearer : public mtk::ViewDelegate {
public:
    Clearer(std::shared_ptr<mtl::CommandQueue> queue, mtl::ClearColor colour)
        : queue_(std::move(queue)), colour_(colour) {}

    void drawInMTKView(mtk::View& view) override {
        auto pass = view.currentRenderPassDescriptor();
        // Without a pass descriptor there is nothing to draw into, so the frame is skipped.
        if (!pass) return;
        pass->colorAttachments[0].clearColor = colour_;
        auto commands = queue_->makeCommandBuffer();
        // The encoder holds no draw calls: clearing the attachment is the whole picture.
        commands->makeRenderCommandEncoder(*pass)->endEncoding();
        // Metal wants the present scheduled before the commit.
        commands->present(view.currentDrawable());
        commands->commit();
    }
    void drawableSizeWillChange(mtk::View&, cg::Size) override {}

private:
    std::shared_ptr<mtl::CommandQueue> queue_;
    mtl::ClearColor colour_;
};

}  // namespace

std::shared_ptr<mtl::Device> device() {
    // The initialiser runs once, so a null device is remembered too and creation is not retried.
    static std::shared_ptr<mtl::Device> d = [] {
        // The GPU keeps the X connection it starts with, so the server comes first.
        ensurePrivateXServer();
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto made = mtl::createSystemDefaultDevice();
        // The GPU thread must end before the GL driver's own statics go at exit; this
        // runs before them, as it is registered after the driver was loaded.
        if (made) std::atexit([] { mtl::createSystemDefaultDevice()->gpuShared()->stop(); });
        return made;
    }();
    return d;
}

JournalSaverView::JournalSaverView(cg::Rect frame, bool isPreview, std::string name, mtl::ClearColor colour,
                                   std::shared_ptr<Journal> journal, Drawing drawing)
    : ss::ScreenSaverView(frame, isPreview), name_(std::move(name)), colour_(colour), journal_(std::move(journal)),
      drawing_(drawing) {
    note("init(" + frame.size.description() + (isPreview ? ", preview" : "") + ")" +
         (ss::requestedModeCode() ? " mode=" + *ss::requestedModeCode() : ""));
}

JournalSaverView::~JournalSaverView() { note("release"); }

void JournalSaverView::registerAs(const std::string& className, std::shared_ptr<Journal> journal,
                                  std::vector<mtl::ClearColor> colours, Drawing drawing) {
    // The count lives on the heap so that copies of the factory share it. Registering again starts
    // a new count at view0.
    auto made = std::make_shared<int>(0);
    ss::registerPrincipalClass(className, [journal, colours, made, drawing](cg::Rect frame, bool isPreview) {
        const int index = (*made)++;
        // With two colours, view2 gets index 2 % 2 = 0, the first again. The empty check also
        // avoids a modulo by zero.
        const auto colour = colours.empty() ? mtl::ClearColor{} : colours[std::size_t(index) % colours.size()];
        return std::make_shared<JournalSaverView>(frame, isPreview, "view" + std::to_string(index), colour, journal,
                                                  drawing);
    });
}

void JournalSaverView::viewWillMoveToWindow(const std::shared_ptr<ns::Window>& window) {
    note(std::string("willMoveToWindow(") + (window ? window->title : "nil") + ")");
    // A view that moves to another window keeps the Metal view it already has.
    if (window && !metal_ && device()) {
        metal_ = mtk::View::make(bounds(), device());
        metal_->autoresizingMask = ns::AutoresizingMask::width | ns::AutoresizingMask::height;
        metal_->setPaused(true);
        clearer_ = std::make_shared<Clearer>(device()->makeCommandQueue(), colour_);
        metal_->setDelegate(clearer_);
        addSubview(metal_);
        // The delegate must be set by now, as it does the clearing.
        if (drawing_ == Drawing::onceBeforeShown) metal_->draw();
    }
}

void JournalSaverView::viewDidMoveToWindow() {
    // The scale is cut to a whole number, so 2.0 is noted as "@2".
    auto w = window();
    note(std::string("didMoveToWindow(") + (w ? w->title + " @" + std::to_string(int(backingScaleFactor())) : "nil") +
         ")");
}

void JournalSaverView::startAnimation() {
    ss::ScreenSaverView::startAnimation();
    note("startAnimation");
    if (metal_ && drawing_ == Drawing::everyFrame) metal_->setPaused(false);
}

void JournalSaverView::stopAnimation() {
    ss::ScreenSaverView::stopAnimation();
    note("stopAnimation");
    if (metal_) metal_->setPaused(true);
}

void JournalSaverView::animateOneFrame() { ++animatedFrames; }

void JournalSaverView::keyDown(const ns::Event& event) {
    // Noted before the throw below, so the journal holds the key even when its action fails.
    note("keyDown(" + event.charactersIgnoringModifiers().value_or("nil") + ")");
    if (event.charactersIgnoringModifiers() == "z") ss::ScreenSaverView::keyDown(event);
    if (event.charactersIgnoringModifiers() == "t") throw std::runtime_error("the key's action broke");
}

void JournalSaverView::keyUp(const ns::Event& event) {
    note("keyUp(" + event.charactersIgnoringModifiers().value_or("nil") + ")");
}

}  // namespace sstest
