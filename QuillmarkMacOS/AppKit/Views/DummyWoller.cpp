/*
 * Builds a placeholder window and ties it to its controller, a label, an OK button and a repeating
 * timer. The controller's constructor only creates the label and button; make() does the rest, in
 * order: window and content view, controller, subviews with their constraints, button action,
 * timer. That wiring needs a controller already owned by a shared_ptr, because the window's
 * delegate, the button's target and the weak pointer are all taken from it.
 */
#include "DummyWoller.h"

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "QuillmarkAll/foundation/Date+Quillmark.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkMacOS/AppKit/NSButton+Quillmark.h"
#include "appkit/View.h"
#include "appkit/Window.h"

#include <cstdio>

namespace qmmac {

namespace {

std::shared_ptr<ns::TextField> makeLabel() {
    auto label = qm::disableAutoresizingMasks(ns::TextField::make());
    label->setBezeled(false);
    label->setEditable(false);
    label->setDrawsBackground(false);
    label->setSelectable(true);
    label->setTextColor(cg::Color::white());
    label->setStringValue("Dummy View");
    label->setAlignment(ns::TextAlignment::center);
    return label;
}

}  // namespace

DummyWoller::DummyWoller(std::shared_ptr<ns::Window> window)
    : WindowController(std::move(window)), labelView_(makeLabel()), okButton_(roundedPushButton(qm::localize("Ok"), "\r")) {}

DummyWoller::~DummyWoller() {
    // The timer's callback knows nothing of the controller, so it cannot notice by itself that the
    // controller is gone.
    if (ti_) ti_->invalidate();
}

void DummyWoller::setTi(std::shared_ptr<ns::Timer> timer) {
    // Setting the timer already held must not stop it; a different one, or null, stops the old one
    // first.
    if (ti_ && ti_ != timer) ti_->invalidate();
    ti_ = std::move(timer);
}

std::shared_ptr<DummyWoller> DummyWoller::make(const std::string& code, const ns::ColorPtr& backgroundColor) {
    using namespace ns::WindowStyleMask;
    auto window = ns::Window::make({0, 0, 600, 400}, titled | closable | resizable);
    // Callers have to check for null: without a window no controller is made and no timer starts.
    if (!window) return nullptr;
    window->setBackgroundColor(cg::Color(0, 0, 0));
    window->setTitle("Dummy Window (code=" + code + ")");
    window->isMovableByWindowBackground = true;
    auto content = ns::View::make(window->contentView()->frame());
    content->wantsLayer = true;
    if (backgroundColor) content->layerBackgroundColor = backgroundColor->cgColor();
    window->setContentView(content);
    window->center();
    content->layoutSubtreeIfNeeded();

    auto controller = std::make_shared<DummyWoller>(window);
    window->delegate = std::static_pointer_cast<ns::WindowDelegate>(controller);
    controller->windowFrameAutosaveName = code + " asn";
    content->addSubview(controller->labelView_);
    content->addSubview(controller->okButton_);
    qm::qmbPlaceInCenter(content, controller->labelView_, cg::Point{0, 0});
    // The two absent insets leave the top and left edges free, so the button sits 10 points from
    // the bottom and right.
    qm::qmbPlace(content, controller->okButton_, qm::PlaceInsets{std::nullopt, std::nullopt, 10, 10});
    // The controller owns the button and the button holds its action, so a strong capture here
    // would close a cycle and the destructor, which stops the timer, would not run.
    std::weak_ptr<DummyWoller> weak = controller;
    controller->okButton_->setTarget(controller);
    controller->okButton_->action = ns::Control::Action{"okAction:", [weak](const std::shared_ptr<ns::Control>& sender) {
                                                            if (auto c = weak.lock()) c->okAction(sender);
                                                        }};
    // The timer runs on the main run loop for as long as the controller lives.
    controller->setTi(ns::Timer::scheduledTimer(5, true, [code](ns::Timer&) {
        std::fputs(("ola " + qm::qmNowStringTime() + " " + code + "\n").c_str(), stdout);
        std::fflush(stdout);
    }));
    return controller;
}

}  // namespace qmmac
