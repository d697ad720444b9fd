// A saver view for the host's tests: it notes every call the host makes, and when it
// enters a window it installs a MetalKit view that clears each frame to its colour.
#pragma once

#include "metal/Metal.h"
#include "metal/mtk/View.h"
#include "screensaver/ScreenSaverView.h"

#include <memory>
#include <string>
#include <vector>

namespace sstest {

using Journal = std::vector<std::string>;

// The default device, made once per test process, on the private X server when
// Xvfb is there.
std::shared_ptr<mtl::Device> device();

class JournalSaverView : public ss::ScreenSaverView {
public:
    // How the MetalKit view draws: every frame while animating, or once, before the view
    // is in its window, and never again (as a still mode does).
    enum class Drawing { everyFrame, onceBeforeShown };

    JournalSaverView(cg::Rect frame, bool isPreview, std::string name, mtl::ClearColor colour,
                     std::shared_ptr<Journal> journal, Drawing drawing = Drawing::everyFrame);
    ~JournalSaverView() override;

    // Registers a principal class that names its views "view0", "view1", ... in the
    // order the host makes them and gives them the colours in turn.
    static void registerAs(const std::string& className, std::shared_ptr<Journal> journal,
                           std::vector<mtl::ClearColor> colours, Drawing drawing = Drawing::everyFrame);

    bool acceptsFirstResponder() const override { return true; }
    void viewWillMoveToWindow(const std::shared_ptr<ns::Window>& window) override;
    void viewDidMoveToWindow() override;
    void startAnimation() override;
    void stopAnimation() override;
    void animateOneFrame() override;
    // Notes the key; "z" goes on to the base class, so nothing takes it, and "t" throws.
    void keyDown(const ns::Event& event) override;
    void keyUp(const ns::Event& event) override;

    const std::shared_ptr<mtk::View>& metalView() const { return metal_; }
    int animatedFrames = 0;

private:
    void note(const std::string& what) { journal_->push_back(name_ + ":" + what); }

    std::string name_;
    mtl::ClearColor colour_;
    std::shared_ptr<Journal> journal_;
    Drawing drawing_;
    std::shared_ptr<mtk::View> metal_;
    std::shared_ptr<mtk::ViewDelegate> clearer_;
};

}  // namespace sstest
