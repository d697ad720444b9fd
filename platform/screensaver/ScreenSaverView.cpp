/*
 * Runs a view's animation by a repeating timer that exists while the view animates at a usable
 * interval; starting or changing the interval replaces it, and stopping or destroying the view
 * invalidates it.
 */
#include "screensaver/ScreenSaverView.h"

#include "foundation/RunLoop.h"

#include <cmath>

namespace ss {

ScreenSaverView::ScreenSaverView(cg::Rect frame, bool isPreview) : ns::View(frame), isPreview_(isPreview) {}

ScreenSaverView::~ScreenSaverView() { disarmTimer(); }

void ScreenSaverView::setAnimationTimeInterval(double seconds) {
    animationTimeInterval_ = seconds;
    if (animating_) armTimer();
}

void ScreenSaverView::startAnimation() {
    animating_ = true;
    armTimer();
}

void ScreenSaverView::stopAnimation() {
    animating_ = false;
    disarmTimer();
}

void ScreenSaverView::animateOneFrame() {}

void ScreenSaverView::armTimer() {
    disarmTimer();
    const double interval = animationTimeInterval_;
    // Written as !(interval > 0) so that NaN is refused too.
    if (!(interval > 0) || !std::isfinite(interval) || interval >= neverInterval) return;
    // A strong pointer here would form a cycle, since the view holds the timer. shared_from_this
    // needs a view already owned by a shared_ptr, which rules out starting in a constructor.
    std::weak_ptr<ScreenSaverView> weak = std::static_pointer_cast<ScreenSaverView>(shared_from_this());
    timer_ = ns::Timer::scheduledTimer(interval, true, [weak](ns::Timer&) {
        if (auto view = weak.lock()) view->animateOneFrame();
    });
}

void ScreenSaverView::disarmTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

}  // namespace ss
