// A left button press sent to a windowed run's window reaches the scene of the view
// under it, as X11HostTest sends keys.
#include "SceneRun.h"

#include "tests/platform/screensaver/PrivateXServer.h"

#include "appkit/Window.h"
#include "screensaver/Host.h"
#include "screensaver/PrincipalClass.h"
#include "screensaver/ScreenSaverView.h"

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>

namespace {

using sktest::CountingScene;

// Runs a screen saver host for a few frames and sends it mouse presses through X. The test
// registers a maker for ClickSaverView under a class name; the view, once in a window, builds a
// SpriteKit view and leaves its scene in the Seen object that it shares with the test. The host's
// frame observer sends the presses, and the scene's counts are read after the run has ended.
struct Seen {
    std::shared_ptr<CountingScene> scene;
};

class ClickSaverView : public ss::ScreenSaverView {
public:
    ClickSaverView(cg::Rect frame, bool isPreview, std::shared_ptr<Seen> seen)
        : ss::ScreenSaverView(frame, isPreview), seen_(std::move(seen)) {}
    void viewDidMoveToWindow() override {
        ss::ScreenSaverView::viewDidMoveToWindow();
        // Does nothing without a window, and keeps a second call from building another SpriteKit
        // view and replacing the scene the test reads.
        if (!window() || sk_) return;
        // The SpriteKit view takes the right half; clicks on the left half go nowhere.
        const cg::Rect b = bounds();
        sk_ = sk::View::make({b.size.width / 2, 0, b.size.width / 2, b.size.height}, gputest::device());
        addSubview(sk_);
        seen_->scene = CountingScene::make({b.size.width / 2, b.size.height});
        sk_->presentScene(seen_->scene);
    }

private:
    std::shared_ptr<Seen> seen_;
    std::shared_ptr<sk::View> sk_;
};

void click(::Display* x, unsigned long window, int px, int py) {
    XEvent e{};
    e.xbutton.type = ButtonPress;
    e.xbutton.display = x;
    e.xbutton.window = Window(window);
    e.xbutton.root = DefaultRootWindow(x);
    e.xbutton.time = CurrentTime;
    e.xbutton.same_screen = True;
    e.xbutton.button = Button1;
    e.xbutton.x = px;
    e.xbutton.y = py;
    XSendEvent(x, Window(window), True, ButtonPressMask, &e);
    // Xlib buffers requests, so without the flush the press might not leave for the server until
    // much later.
    XFlush(x);
}

TEST(ClickTest, aLeftButtonPressInAWindowedRunReachesTheViewsMouseDown) {
    if (!sstest::ensurePrivateXServer()) GTEST_SKIP() << "needs an X server";
    ASSERT_NE(gputest::device(), nullptr);
    ::Display* x = XOpenDisplay(nullptr);
    if (!x) GTEST_SKIP() << "cannot open the X display";
    auto seen = std::make_shared<Seen>();
    ss::registerPrincipalClass("ClickClass", [seen](cg::Rect frame, bool isPreview) {
        return std::make_shared<ClickSaverView>(frame, isPreview, seen);
    });
    // The run ends by itself after 40 frames. The presses go out at frames 5 and 10, leaving about
    // 30 frames for the last one to arrive.
    auto options = ss::parseHostOptions({"--window", "--frames", "40"}, {});
    options.principalClass = "ClickClass";
    ss::Host host(options);
    cg::Size size;
    host.frameObserver = [&](ss::Host& h, long frame) {
        const unsigned long w = *h.windows()[0]->nativeWindow;
        size = h.windows()[0]->frame().size;
        if (frame == 5) click(x, w, 10, 10);
        // X counts y downwards, so height - 10 is 10 points above the window's bottom, the value
        // checked below. Three quarters across lies in the SpriteKit view's half.
        if (frame == 10) click(x, w, int(size.width * 3 / 4), int(size.height) - 10);
    };
    ASSERT_EQ(host.run(), 0);
    XCloseDisplay(x);
    ASSERT_NE(seen->scene, nullptr);
    EXPECT_EQ(seen->scene->clicks, 1);
    // The expected x is measured from the window's left edge; from the SpriteKit view's own edge
    // it would be a quarter of the width.
    EXPECT_NEAR(seen->scene->lastClick.x, size.width * 3 / 4, 1);
    EXPECT_NEAR(seen->scene->lastClick.y, 10, 1);
}

}  // namespace
