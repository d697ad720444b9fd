// The screen-saver view's animation timer, its hooks, and the MetalKit view inside a
// window's view tree.
#include "JournalSaverView.h"

#include "appkit/Window.h"
#include "foundation/Clock.h"
#include "screensaver/PrincipalClass.h"
#include "screensaver/ScreenSaverView.h"

#include <gtest/gtest.h>

namespace {

// Counts timer ticks, so a test can compare them with the time it advanced by hand.
class CountingView : public ss::ScreenSaverView {
public:
    using ss::ScreenSaverView::ScreenSaverView;
    void animateOneFrame() override { ++frames; }
    int frames = 0;
};

TEST(ScreenSaverViewTest, theAnimationTimerFollowsTheInterval) {
    // Time moves only through advance(), which makes the tick counts exact.
    dispatch::ManualClock clock;
    auto view = std::make_shared<CountingView>(cg::Rect{0, 0, 100, 100}, true);
    EXPECT_TRUE(view->isPreview());
    EXPECT_FALSE(view->isAnimating());
    view->setAnimationTimeInterval(0.5);
    clock.advance(2.0);
    EXPECT_EQ(view->frames, 0);  // not before startAnimation

    view->startAnimation();
    EXPECT_TRUE(view->isAnimating());
    // Ticks fall at 0.5, 1.0 and 1.5 seconds after the start; the fourth, at 2.0, is not reached.
    clock.advance(1.6);
    EXPECT_EQ(view->frames, 3);

    // Counting anew from 1.6 gives four ticks by 2.6, so 3 + 4 = 7. Had the pending tick at 2.0
    // been kept, only 2.0, 2.25 and 2.5 would fit, making 6.
    view->setAnimationTimeInterval(0.25);  // re-armed at once
    clock.advance(1.0);
    EXPECT_EQ(view->frames, 7);

    view->stopAnimation();
    EXPECT_FALSE(view->isAnimating());
    clock.advance(5.0);
    EXPECT_EQ(view->frames, 7);
}

TEST(ScreenSaverViewTest, theLargestFiniteIntervalNeverFires) {
    struct Case {
        double interval;
    };
    // Zero and negative intervals belong here as well: they must mean no ticks, not ticks without
    // pause.
    const Case cases[] = {{ss::ScreenSaverView::neverInterval}, {1.7976931348623157e308}, {0}, {-1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        dispatch::ManualClock clock;
        auto view = std::make_shared<CountingView>(cg::Rect{0, 0, 10, 10}, false);
        view->setAnimationTimeInterval(c.interval);
        view->startAnimation();
        clock.advance(1e6);
        EXPECT_EQ(view->frames, 0);
        // Animating is a state of its own, true even when no tick will ever come, and the interval
        // reads back unchanged rather than clamped.
        EXPECT_TRUE(view->isAnimating());
        EXPECT_EQ(view->animationTimeInterval(), c.interval);
    }
}

TEST(ScreenSaverViewTest, defaultsOfTheHostView) {
    dispatch::ManualClock clock;
    auto view = std::make_shared<CountingView>(cg::Rect{0, 0, 10, 10}, false);
    EXPECT_FALSE(view->isPreview());
    EXPECT_DOUBLE_EQ(view->animationTimeInterval(), 1.0 / 30.0);
    EXPECT_FALSE(view->hasConfigureSheet());
    EXPECT_EQ(view->configureSheet(), nullptr);
    EXPECT_TRUE(view->performGammaFade());
    // A released view's timer does not fire.
    view->startAnimation();
    // At the default interval the second below would bring 30 ticks. No count is left to check, so
    // the test only requires that advancing past the release does no harm.
    view.reset();
    clock.advance(1.0);
}

TEST(ScreenSaverViewTest, principalClassesAreFoundByName) {
    // An unknown name gives an empty factory, which tests as false.
    EXPECT_FALSE(ss::principalClass("NoSuchClass"));
    ss::registerPrincipalClass("CountingClass", [](cg::Rect frame, bool preview) {
        return std::make_shared<CountingView>(frame, preview);
    });
    auto factory = ss::principalClass("CountingClass");
    ASSERT_TRUE(factory);
    // Both arguments must reach the constructor: the preview flag and the frame are checked on the
    // view that comes back.
    auto view = factory({0, 0, 296, 184}, true);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isPreview());
    EXPECT_EQ(view->frame(), (cg::Rect{0, 0, 296, 184}));
}

TEST(ScreenSaverViewTest, aMetalViewTakesItsScaleFromTheWindow) {
    auto device = sstest::device();
    ASSERT_NE(device, nullptr);
    auto window = ns::Window::make({0, 0, 320, 200}, 2.0);
    auto root = ns::View::make({0, 0, 320, 200});
    auto metal = mtk::View::make({0, 0, 320, 200}, device);
    // Only sizes are tested here, so no frames need to run.
    metal->setPaused(true);
    metal->autoresizingMask = ns::AutoresizingMask::width | ns::AutoresizingMask::height;
    root->addSubview(metal);
    // Outside a window the scale is 1, so points and pixels agree.
    EXPECT_EQ(metal->drawableSize(), (cg::Size{320, 200}));

    window->setContentView(root);
    EXPECT_EQ(metal->backingScaleFactor(), 2.0);
    // Frames stay in points while the drawable is in pixels: 320 x 2 = 640 and 200 x 2 = 400.
    EXPECT_EQ(metal->drawableSize(), (cg::Size{640, 400}));

    window->setBackingScaleFactor(1.0);
    EXPECT_EQ(metal->drawableSize(), (cg::Size{320, 200}));

    // The window grows; the view follows by its mask, and its drawable with it.
    window->setFrame({0, 0, 400, 300});
    // Metal sits inside the content view, so the growth of 80 by 100 points has to pass through
    // root to reach it.
    EXPECT_EQ(metal->frame(), (cg::Rect{0, 0, 400, 300}));
    EXPECT_EQ(metal->drawableSize(), (cg::Size{400, 300}));
    EXPECT_EQ(metal->bounds(), (cg::Rect{0, 0, 400, 300}));

    // Out of the window it keeps the scale it had.
    window->close();
    EXPECT_EQ(metal->window(), nullptr);
    EXPECT_EQ(metal->backingScaleFactor(), 1.0);
    EXPECT_EQ(metal->className(), "mtk::View");
}

}  // namespace
