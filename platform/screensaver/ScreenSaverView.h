// Stand-in for the ScreenSaver framework's ScreenSaverView: the view a screen-saver
// host makes for each display and for the preview, with the preview flag, the
// animation timer that calls animateOneFrame every animationTimeInterval seconds
// while animating (the largest finite interval, or anything not a positive number,
// means it never fires), the configure-sheet hooks and the gamma-fade flag. Keys come
// through the responder chain of ns::View. Everything runs on the main thread.
// Not covered: the framework's drawing helpers (random points, backgrounds), sheets
// shown by the host, the host's password and lock handling.
#pragma once

#include "appkit/View.h"

#include <limits>
#include <memory>

namespace ns {
class Timer;
class Window;
}  // namespace ns

namespace ss {

class ScreenSaverView : public ns::View {
public:
    // The interval at which the animation timer never fires.
    static constexpr double neverInterval = std::numeric_limits<double>::max();

    // init(frame:isPreview:).
    ScreenSaverView(cg::Rect frame, bool isPreview);
    ~ScreenSaverView() override;

    bool isPreview() const { return isPreview_; }

    double animationTimeInterval() const { return animationTimeInterval_; }
    // Re-arms a running animation timer with the new interval.
    void setAnimationTimeInterval(double seconds);

    virtual void startAnimation();
    virtual void stopAnimation();
    bool isAnimating() const { return animating_; }
    // Called by the animation timer; the base version does nothing.
    virtual void animateOneFrame();

    virtual bool hasConfigureSheet() const { return false; }
    // The configure sheet's window; none by default.
    virtual std::shared_ptr<ns::Window> configureSheet() { return nullptr; }
    // The class property performGammaFade.
    virtual bool performGammaFade() const { return true; }

private:
    void armTimer();
    void disarmTimer();

    bool isPreview_;
    double animationTimeInterval_ = 1.0 / 30.0;
    bool animating_ = false;
    std::shared_ptr<ns::Timer> timer_;
};

}  // namespace ss
