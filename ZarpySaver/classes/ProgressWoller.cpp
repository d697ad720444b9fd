/*
 * Shows a task's title and completed fraction, fed by key-value observation of one progress object
 * at a time. A change reaches observeValue on the thread that made it, which then queues update on
 * the main queue, where the label and bar are set. Registering and removing use the same observer,
 * key path and context, so that each registration can be matched and undone.
 */
#include "ZarpySaver/classes/ProgressWoller.h"

#include "QuillmarkMacOS/AppKit/NSTextField+Quillmark.h"
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

#include "appkit/LayoutConstraint.h"
#include "foundation/Dispatch.h"
#include "foundation/OSLog.h"

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "ProgressWoller");
    return l;
}

// Its address tells this window's observations from others.
int myProgressObservationContext = 0;

class ProgressWollerRootView : public ns::View {
public:
    using ns::View::View;
};

}  // namespace

// Creates the label and the bar but puts them in no window; makeWithWindow does the placing.
ProgressWoller::ProgressWoller(std::shared_ptr<ns::Window> window) {
    labelView_ = std::make_shared<ns::TextField>(cg::Rect{}, false);
    qm::disableAutoresizingMasks(labelView_);
    qmmac::setupAsLabel(labelView_);
    labelView_->setTextColor(std::nullopt);  // the system's label colour
    labelView_->setStringValue("");
    labelView_->setAlignment(ns::TextAlignment::left);
    labelView_->setDrawsBackground(false);

    progressIndicator_ = std::make_shared<ns::ProgressIndicator>();
    qm::disableAutoresizingMasks(progressIndicator_);
    // A determinate bar running from 0 to 100, which is why update multiplies the fraction by 100.
    progressIndicator_->setIndeterminate(false);
    progressIndicator_->setBezeled(false);
    progressIndicator_->setMinValue(0);
    progressIndicator_->setMaxValue(100);
    progressIndicator_->setValue(0);

    setWindow(std::move(window));
}

ProgressWoller::~ProgressWoller() {
    // Others may hold the progress longer than this controller lives, and the registration holds a
    // plain pointer to it, so it must be removed here.
    if (progress_) progress_->removeObserver(this, "fractionCompleted", &myProgressObservationContext);
}

std::shared_ptr<ProgressWoller> ProgressWoller::makeWithWindow() {
    using A = ns::LayoutAttribute;
    using R = ns::LayoutRelation;
    auto window = ns::Window::make({0, 0, 360, 84}, ns::WindowStyleMask::titled | ns::WindowStyleMask::closable);
    auto woller = std::make_shared<ProgressWoller>(window);
    // Without a window there is nothing to lay out, but the caller still gets a controller with
    // its label and bar.
    if (!window) return woller;
    auto root = std::make_shared<ProgressWollerRootView>(cg::Rect{0, 0, 360, 84});
    window->setContentView(root);
    window->delegate = std::static_pointer_cast<ProgressWoller>(woller);
    const auto& label = woller->labelView_;
    const auto& bar = woller->progressIndicator_;
    // Both views must be in the root before the constraints are activated, because a constraint
    // needs its two views in one hierarchy.
    qm::addSubviews(root, {label, bar});
    // The right insets are negative because they are added to the root's right edge: at a width of
    // 360 the label and the bar span 20 to 340.
    ns::LayoutConstraint::activateConstraints({
        ns::LayoutConstraint::make(label, A::top, R::equal, root, A::top, 1, 16),
        ns::LayoutConstraint::make(label, A::left, R::equal, root, A::left, 1, 20),
        ns::LayoutConstraint::make(label, A::right, R::equal, root, A::right, 1, -20),
        ns::LayoutConstraint::make(bar, A::top, R::equal, label, A::bottom, 1, 12),
        ns::LayoutConstraint::make(bar, A::left, R::equal, root, A::left, 1, 20),
        ns::LayoutConstraint::make(bar, A::right, R::equal, root, A::right, 1, -20),
    });
    window->center();
    return woller;
}

void* ProgressWoller::observationContext() { return &myProgressObservationContext; }

void ProgressWoller::setProgress(std::shared_ptr<ns::Progress> progress) {
    // Stops the old observation while progress_ still points to it. Setting the same object again
    // therefore leaves one registration, not two.
    if (progress_) progress_->removeObserver(this, "fractionCompleted", &myProgressObservationContext);
    progress_ = std::move(progress);
    // The initial option reports the current value at once, so the window need not wait for the
    // first change.
    if (progress_)
        progress_->addObserver(this, "fractionCompleted",
                               ns::KeyValueObservingOptions::initial | ns::KeyValueObservingOptions::newValue,
                               &myProgressObservationContext);
}

void ProgressWoller::observeValue(const std::string& keyPath, const std::shared_ptr<ns::KeyValueObservable>& object,
                                  const ns::KeyValueChange& change, void* context) {
    // Registrations made under another context belong to the base class and are passed on to it.
    if (context != &myProgressObservationContext) {
        ns::KeyValueObserver::observeValue(keyPath, object, change, context);
        return;
    }
    auto progress = std::dynamic_pointer_cast<ns::Progress>(object);
    if (!progress) {
        logger().error("☢️ An observation of %{public}s came without a progress object; ignored", keyPath);
        return;
    }
    // Gone already: the controller is being released.
    auto self = std::static_pointer_cast<ProgressWoller>(std::shared_ptr<ns::Responder>(weak_from_this().lock()));
    if (!self) return;
    // The block keeps the controller and the progress alive until it runs. The values are read
    // then, not now, so after a burst of changes each queued update shows the latest state.
    dispatch::Queue::main().async([self, progress] { self->update(*progress); });
}

void ProgressWoller::update(const ns::Progress& progress) {
    const auto info = progress.userInfo();
    std::string title;
    // A missing title, or one that is not a std::string, empties the label instead of leaving an
    // earlier title there.
    if (auto it = info.find(ProgressWoller_NSProgress_UserInfo_TitleKey); it != info.end()) {
        if (const auto* text = std::any_cast<std::string>(&it->second)) title = *text;
    }
    labelView_->setStringValue(title);
    progressIndicator_->setValue(progress.fractionCompleted() * 100);
}

}  // namespace saver
