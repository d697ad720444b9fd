#include "appkit/Window.h"

#include "appkit/Sound.h"
#include "appkit/View.h"

#include "foundation/OSLog.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSWindow");
    return l;
}

double validScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

}  // namespace

Window::Window(cg::Rect frame, double backingScaleFactor, int screenIndex)
    : frame_(frame), backingScaleFactor_(validScale(backingScaleFactor)), screenIndex_(screenIndex) {}

std::shared_ptr<Window> Window::make(cg::Rect frame, double backingScaleFactor, int screenIndex) {
    return std::make_shared<Window>(frame, backingScaleFactor, screenIndex);
}

Window::~Window() {
    if (!contentView_) return;
    // The weak links to this window are already dead, so the move is announced by hand.
    try {
        auto view = std::move(contentView_);
        view->notifyWillMoveToWindow(nullptr);
        view->setWindowInSubtree(nullptr);
        view->notifyDidMoveToWindow();
    } catch (const std::exception& e) {
        logger().error("☢️ A view failed while its window went away: %{public}s", e.what());
    } catch (...) {
        logger().error("☢️ A view failed while its window went away");
    }
}

void Window::setFrame(cg::Rect frame) {
    frame_ = frame;
    if (contentView_) contentView_->setFrame({0, 0, frame.size.width, frame.size.height});
}

void Window::contentSizeFollowsLayout(cg::Size size) { setFrame({frame_.origin, size}); }

void Window::setBackingScaleFactor(double scale) {
    scale = validScale(scale);
    if (scale == backingScaleFactor_) return;
    backingScaleFactor_ = scale;
    if (contentView_) contentView_->notifyBackingChange();
}

void Window::setContentView(std::shared_ptr<View> view) {
    if (view == contentView_) return;
    if (auto old = contentView_) {
        old->notifyWillMoveToWindow(nullptr);
        contentView_.reset();
        old->setWindowInSubtree(nullptr);
        old->notifyDidMoveToWindow();
    }
    if (!view) return;
    if (view->superview()) view->removeFromSuperview();
    else if (auto other = view->window()) other->setContentView(nullptr);
    view->setFrame({0, 0, frame_.size.width, frame_.size.height});
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    view->notifyWillMoveToWindow(self);
    contentView_ = view;
    view->setWindowInSubtree(self);
    view->notifyDidMoveToWindow();
}

void Window::close() { setContentView(nullptr); }

std::shared_ptr<Responder> Window::firstResponder() const {
    auto responder = firstResponder_.lock();
    if (auto view = std::dynamic_pointer_cast<View>(responder); view && view->window().get() != this) responder.reset();
    if (responder) return responder;
    return std::const_pointer_cast<Responder>(shared_from_this());
}

bool Window::makeFirstResponder(std::shared_ptr<Responder> responder) {
    if (!responder) {
        firstResponder_.reset();
        return true;
    }
    if (!responder->acceptsFirstResponder()) return false;
    if (auto view = std::dynamic_pointer_cast<View>(responder); view && view->window().get() != this) return false;
    firstResponder_ = responder;
    return true;
}

void Window::sendEvent(const Event& event) {
    auto responder = firstResponder();
    if (event.type() == EventType::keyDown) responder->keyDown(event);
    else responder->keyUp(event);
}

void Window::noResponderFor(const Event& event) {
    if (unhandledKeyHandler) {
        if (event.type() == EventType::keyDown) unhandledKeyHandler(event);
        return;
    }
    Responder::noResponderFor(event);
}

std::string Window::description() const {
    return fmt::format("<ns::Window: {}; screen {}, frame {}, scale {:.1f}>", static_cast<const void*>(this),
                       screenIndex_, frame_.description(), backingScaleFactor_);
}

}  // namespace ns
