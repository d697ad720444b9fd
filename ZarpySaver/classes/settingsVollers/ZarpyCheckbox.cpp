/*
 * Builds the settings panel's single and paired check boxes, lays them out with constraints and
 * passes clicks on to a delegate. Both controls must be created through make(), because the
 * buttons exist only after build() and the accessors use them without a test. A click runs the
 * button's action, which finds the control through a weak pointer, reads the state from the
 * buttons and calls the delegate if it is still there. The buttons' states are the only record of
 * the values.
 */
#include "ZarpySaver/classes/settingsVollers/ZarpyCheckbox.h"

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

namespace saver {

namespace {

using A = ns::LayoutAttribute;

// The frame is empty because constraints give the box its size. Required vertical hugging keeps a
// taller row from stretching it.
std::shared_ptr<ns::Button> box(const std::string& title) {
    auto button = qm::disableAutoresizingMasks(std::make_shared<ns::Button>(cg::Rect{}, ns::ButtonType::switchButton));
    button->setContentHuggingPriority(ns::LayoutPriorityValue::required, ns::LayoutOrientation::vertical);
    button->setTitle(title);
    return button;
}

// An empty view that takes up width beside the boxes.
std::shared_ptr<ns::View> spacer() { return qm::disableAutoresizingMasks(ns::View::make({})); }

}  // namespace

// A measured baseline of 13 gives 14; the fallback of 12 is returned as it is, without the extra
// point.
cg::Float boxBaseline(const ns::Button& box) {
    const cg::Float baseline = box.firstBaselineOffsetFromTop();
    return baseline > 0 ? 1 + baseline : 12;
}

// Two steps, because build() calls shared_from_this(), which throws until a shared_ptr owns the
// object; the constructor would be too early.
std::shared_ptr<ZarpyCheckbox> ZarpyCheckbox::make() {
    auto control = std::make_shared<ZarpyCheckbox>();
    control->build();
    return control;
}

void ZarpyCheckbox::build() {
    button_ = box("");
    auto self = std::static_pointer_cast<ns::View>(shared_from_this());
    auto rest = spacer();
    // The views must be in the hierarchy before constraints tie them to the control.
    qm::addSubviews(self, {button_, rest});
    qm::qmbPlace(self, button_, 1.0, 17.0, 1.0, qm::Inset{});
    qm::qmbPlace(self, rest, 1.0, qm::Inset{}, 1.0, 0.0);
    qm::qmbAdjacentHorizontally(self, {button_, rest}, 5);
    // The control owns the button and the button holds the action, so a strong capture would form
    // a ring that keeps the control alive for good.
    std::weak_ptr<ZarpyCheckbox> weak = std::static_pointer_cast<ZarpyCheckbox>(self);
    button_->setTarget(self);
    button_->action = ns::Control::Action{"valueChangedActionWithSender:", [weak](const std::shared_ptr<ns::Control>& sender) {
                                              auto control = weak.lock();
                                              if (!control) return;
                                              // The cast holds because this action is set on
                                              // button_ alone.
                                              const bool on = static_cast<ns::Button&>(*sender).state() == ns::ControlState::on;
                                              if (auto d = control->delegate.lock()) d->zarpyCheckbox(*control, on);
                                          }};
}

std::shared_ptr<ZarpyCheckboxPair> ZarpyCheckboxPair::make() {
    auto control = std::make_shared<ZarpyCheckboxPair>();
    control->build();
    return control;
}

// The titles set here stand until setTitles() replaces them.
void ZarpyCheckboxPair::build() {
    button0_ = box("Colored Sides:");
    button1_ = box("Orthogonal:");
    // The box after its title.
    button0_->setImagePosition(ns::Button::imageRight);
    button1_->setImagePosition(ns::Button::imageRight);
    auto self = std::static_pointer_cast<ns::View>(shared_from_this());
    auto left = spacer(), right = spacer();
    qm::addSubviews(self, {left, button0_, button1_, right});
    qm::qmbPlace(self, left, 1.0, 0.0, 1.0, qm::Inset{});
    qm::qmbPlace(self, button0_, 1.0, qm::Inset{}, 1.0, qm::Inset{});
    qm::qmbPlace(self, button1_, 1.0, qm::Inset{}, 1.0, qm::Inset{});
    qm::qmbPlace(self, right, 1.0, qm::Inset{}, 1.0, 0.0);
    // Equal spacers on both sides are what centre the pair.
    qm::qmbSame(self, A::width, qm::Views{left, right});
    // The margins never go below nothing: wide titles widen the control instead of
    // running out of it.
    qm::qmbConstrainWidthBetween(left, 0.0, std::nullopt);
    qm::qmbAdjacentHorizontally(self, {left, button0_, button1_, right}, 5);
    std::weak_ptr<ZarpyCheckboxPair> weak = std::static_pointer_cast<ZarpyCheckboxPair>(self);
    // Both boxes share one handler, which ignores the sender and reports the pair as a whole, so
    // the delegate need not remember the other box's state.
    for (const auto& button : {button0_, button1_}) {
        button->setTarget(self);
        button->action = ns::Control::Action{"valueChangedActionWithSender:", [weak](const std::shared_ptr<ns::Control>&) {
                                                 auto control = weak.lock();
                                                 if (!control) return;
                                                 if (auto d = control->delegate.lock()) d->zarpyCheckboxPair(*control, control->value());
                                             }};
    }
}

// Returns the titles as shown, colon included: after setTitles({"A", "B"}) this gives "A:" and
// "B:".
std::vector<std::string> ZarpyCheckboxPair::titles() const { return {button0_->title(), button1_->title()}; }

void ZarpyCheckboxPair::setTitles(const std::vector<std::string>& titles) {
    if (titles.size() > 0) button0_->setTitle(titles[0] + ":");
    if (titles.size() > 1) button1_->setTitle(titles[1] + ":");
}

void ZarpyCheckboxPair::setValueArray(const std::vector<bool>& values) {
    if (values.size() == 2) setValue({values[0], values[1]});
    else setValue({false, false});
}

std::pair<bool, bool> ZarpyCheckboxPair::value() const {
    return {button0_->state() == ns::ControlState::on, button1_->state() == ns::ControlState::on};
}

void ZarpyCheckboxPair::setValue(std::pair<bool, bool> value) {
    button0_->setState(value.first ? ns::ControlState::on : ns::ControlState::off);
    button1_->setState(value.second ? ns::ControlState::on : ns::ControlState::off);
}

}  // namespace saver
