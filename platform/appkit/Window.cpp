/*
 * Keeps a window's state and moves its content view, controller, sheets and events through their
 * steps. A content view changes windows in a fixed order: the will-move hooks, then the link
 * change, then the did-move hooks. Events pass the local monitors and key equivalents before they
 * reach the first responder, which falls back to the window itself. Sheets link parent and sheet
 * both ways, strongly downward and weakly upward. Several methods take a shared pointer to the
 * window, so it must be owned by std::shared_ptr.
 */
#include "appkit/Window.h"

#include "appkit/Application.h"
#include "appkit/Screen.h"
#include "appkit/Sound.h"
#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/gtk/GtkParts.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Guarded.h"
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

// NaN, infinity, zero and negative scales become 1, so code that uses the scale can divide by it.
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
    guarded(logger(), "A view while its window went away", [&] {
        // The local pointer keeps the view alive until all three steps are done, while
        // contentView_ is already empty for the hooks.
        auto view = std::move(contentView_);
        view->notifyWillMoveToWindow(nullptr);
        view->setWindowInSubtree(nullptr);
        view->notifyDidMoveToWindow();
    });
}

void Window::setFrame(cg::Rect frame) {
    frame_ = frame;
    if (contentView_) contentView_->setFrame({0, 0, frame.size.width, frame.size.height});
}

void Window::setBackingScaleFactor(double scale) {
    // Normalised before the comparison, so passing -2 to a window at scale 1 counts as no change
    // and the views hear nothing.
    scale = validScale(scale);
    if (scale == backingScaleFactor_) return;
    backingScaleFactor_ = scale;
    if (contentView_) contentView_->notifyBackingChange();
}

void Window::setContentView(std::shared_ptr<View> view) {
    if (view == contentView_) return;
    // The old view hears the will-move hooks while it is still the content view; the local pointer
    // keeps it alive through the did-move hooks after contentView_ lets go.
    if (auto old = contentView_) {
        old->notifyWillMoveToWindow(nullptr);
        contentView_.reset();
        old->setWindowInSubtree(nullptr);
        old->notifyDidMoveToWindow();
    }
    if (!view) return;
    // A view lives in one place at a time. One with a superview leaves that tree; one without a
    // superview but with a window is that window's content view, so that window has to give it up.
    if (view->superview()) view->removeFromSuperview();
    else if (auto other = view->window()) other->setContentView(nullptr);
    // Sized before it joins, so the move hooks already see the final frame.
    view->setFrame({0, 0, frame_.size.width, frame_.size.height});
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    view->notifyWillMoveToWindow(self);
    contentView_ = view;
    view->setWindowInSubtree(self);
    view->notifyDidMoveToWindow();
}

void Window::close() {
    // The delegate, the sheet handler and the steps below may drop the last outside reference;
    // this one keeps the window alive to the end.
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    if (auto d = delegate.lock()) d->windowWillClose(*this);
    // A sheet closed directly still ends properly: its parent is freed for another sheet and the
    // handler gets the default code, ModalResponse::stop.
    if (auto parent = sheetParent()) parent->endSheet(self);
    if (!isReleasedWhenClosed) {
        orderOut();
        return;
    }
    // A controller that has not appeared ignores both.
    if (contentViewController_) contentViewController_->tell(ViewController::Stage::willDisappear);
    closeOnScreen();
    if (contentViewController_) contentViewController_->tell(ViewController::Stage::didDisappear);
    Application::shared().windowWentAway(*this);
    setContentView(nullptr);
    contentViewController_.reset();
}

void Window::performClose() {
    // Without a living delegate nobody can refuse, and the window closes.
    if (auto d = delegate.lock(); d && !d->windowShouldClose(*this)) return;
    close();
}

void Window::setContentViewController(std::shared_ptr<ViewController> controller) {
    if (controller == contentViewController_) return;
    // Read once, up front, so that the will and did stages below are sent as a pair even if a hook
    // changes the visibility.
    const bool showing = isVisible();
    if (auto old = contentViewController_) {
        old->tell(ViewController::Stage::willDisappear);
        old->tell(ViewController::Stage::didDisappear);
    }
    contentViewController_ = controller;
    // With nullptr the controller is dropped, but the content view stays in place.
    if (!controller) return;
    if (showing) controller->tell(ViewController::Stage::willAppear);
    setContentView(controller->view());
    if (showing) controller->tell(ViewController::Stage::didAppear);
}

std::shared_ptr<LayoutGuide> Window::contentLayoutGuide() {
    // The guide is reused while it belongs to the current content view. After a change of content
    // view it is taken off its old owner and a new one is made, so callers should ask again rather
    // than keep the old guide. Without a content view the result is unattached, and the next call
    // makes another.
    if (contentLayoutGuide_ && contentLayoutGuide_->owningView() == contentView_ && contentView_)
        return contentLayoutGuide_;
    if (contentLayoutGuide_)
        if (auto owner = contentLayoutGuide_->owningView()) owner->removeLayoutGuide(contentLayoutGuide_);
    contentLayoutGuide_ = LayoutGuide::make();
    contentLayoutGuide_->identifier = "NSWindow-contentLayoutGuide";
    if (!contentView_) return contentLayoutGuide_;
    contentView_->addLayoutGuide(contentLayoutGuide_);
    // Four equalities with multiplier 1 and constant 0 pin the guide's edges to those of the
    // content view.
    for (auto a : {LayoutAttribute::left, LayoutAttribute::right, LayoutAttribute::top, LayoutAttribute::bottom})
        LayoutConstraint::make(contentLayoutGuide_, a, LayoutRelation::equal, contentView_, a, 1, 0)->setActive(true);
    return contentLayoutGuide_;
}

void Window::setBackgroundColor(std::optional<cg::Color> color) {
    backgroundColor_ = color;
    applyBackgroundColor();
}

std::shared_ptr<Screen> Window::screen() const {
    const auto all = Screen::screens();
    if (all.empty()) return nullptr;
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. An index outside the list, such as 2 with two screens, falls back to the first screen.
    if (screenIndex_ >= 0 && std::size_t(screenIndex_) < all.size()) return all[std::size_t(screenIndex_)];
    return all.front();
}

cg::Rect Window::frameRectForContentRect(cg::Rect contentRect, unsigned styleMask) {
    if (!(styleMask & WindowStyleMask::titled)) return contentRect;
    // The origin stays, as y grows upward and the title bar lies above the content: 400 x 300 at
    // (10, 20) becomes 400 x 350 at (10, 20).
    return {contentRect.origin, {contentRect.size.width, contentRect.size.height + titleBarAllowance}};
}

std::shared_ptr<Responder> Window::firstResponder() const {
    auto responder = firstResponder_.lock();
    // Clears the local pointer but not firstResponder_, so a view that left the window and comes
    // back alive is first responder again.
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
    // Held weakly: a responder that is destroyed hands the role back to the window.
    firstResponder_ = responder;
    return true;
}

void Window::sendEvent(const Event& sent) {
    // The application's local monitors see key and flag events before the window.
    std::optional<Event> passed = sent;
    if (sent.type() == EventType::keyDown || sent.type() == EventType::keyUp || sent.type() == EventType::flagsChanged)
        passed = EventMonitors::runLocalMonitors(sent);
    // A monitor can swallow the event by returning none; otherwise the event it returned is used
    // from here on, in place of the one sent.
    if (!passed) return;
    const Event& event = *passed;
    if (event.type() == EventType::keyDown && performKeyEquivalent(event)) return;
    auto responder = firstResponder();
    switch (event.type()) {
    case EventType::leftMouseDown:
        // Clicks start at the content view, whatever the first responder is, and find their target
        // by position.
        if (contentView_) contentView_->mouseDown(event);
        return;
    case EventType::keyDown: responder->keyDown(event); return;
    case EventType::keyUp: responder->keyUp(event); return;
    case EventType::flagsChanged: responder->flagsChanged(event); return;
    case EventType::mouseEntered:
    case EventType::mouseExited: return;
    }
}

void Window::keyStatusChanged(bool isKey) {
    if (key_ == isKey) return;
    // Stored before posting, so observers that ask isKeyWindow() get the new state.
    key_ = isKey;
    NotificationCenter::defaultCenter().post(isKey ? WindowDidBecomeKeyNotification : WindowDidResignKeyNotification,
                                             this);
}

bool Window::performKeyEquivalent(const Event& event) {
    // The copy keeps the content view alive while a key equivalent's action closes the window or
    // replaces its content.
    auto content = contentView_;
    return content && content->performKeyEquivalent(event);
}

void Window::setTitle(std::string text) {
    // Assigning the public title field directly skips titleChanged().
    title = std::move(text);
    titleChanged();
}

void Window::beginSheet(const std::shared_ptr<Window>& sheet, SheetHandler handler) {
    startSheet(sheet, std::move(handler));
}

void Window::beginCriticalSheet(const std::shared_ptr<Window>& sheet, SheetHandler handler) {
    // Takes the same path as beginSheet, so a critical sheet is refused too while another one is
    // attached.
    startSheet(sheet, std::move(handler));
}

void Window::startSheet(const std::shared_ptr<Window>& sheet, SheetHandler handler) {
    if (!sheet || sheet.get() == this) return;
    // The refused sheet's handler is dropped without being called.
    if (attachedSheet_) {
        logger().error("☢️ A window can show one sheet at a time; the new one is not shown");
        return;
    }
    attachedSheet_ = sheet;
    sheet->sheetParent_ = std::static_pointer_cast<Window>(shared_from_this());
    sheet->sheetHandler_ = std::move(handler);
    // Over the parent: centred on it, at its top.
    const cg::Rect p = frame_;
    const cg::Size s = sheet->frame().size;
    // A 400 x 200 sheet on an 800 x 600 parent at (100, 100) lands at (300, 500), its top edge
    // level with the parent's at 700. The origin is written directly because the size, and with it
    // the content view's frame, does not change.
    sheet->frame_.origin = {p.origin.x + (p.size.width - s.width) / 2, p.origin.y + p.size.height - s.height};
    presentSheet(*sheet);
}

void Window::endSheet(const std::shared_ptr<Window>& sheet, long returnCode) {
    if (!sheet || attachedSheet_ != sheet) return;
    // Both links and the stored handler are cleared before the handler runs, so it can begin
    // another sheet on this window and cannot be called twice for this one.
    attachedSheet_.reset();
    sheet->sheetParent_.reset();
    auto handler = std::move(sheet->sheetHandler_);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    sheet->sheetHandler_ = nullptr;
    sheet->orderOut();
    if (handler) handler(returnCode);
}

void Window::noResponderFor(const Event& event) {
    if (unhandledKeyHandler) {
        // With a handler set, events other than key downs end here silently; without one, the base
        // class decides.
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
