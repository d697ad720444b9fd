/*
 * Builds the slider controls that show their value in a label and passes user moves on to a
 * delegate. Each make() first creates the control and then calls build, which adds the label and
 * sliders and gives every slider an action leading to valueChangedAction. From there the subclass
 * rewrites the label and its tellDelegate reports the move. The sliders alone hold the value:
 * value() and the labels read it back from them, so a setter writes the sliders first and
 * refreshes the label afterwards.
 */
#include "ZarpySaver/classes/settingsVollers/LabeledSliders.h"

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "QuillmarkAll/grids/NumberTexts.h"

#include <fmt/format.h>

namespace saver {

namespace {

using A = ns::LayoutAttribute;

}  // namespace

std::shared_ptr<ns::TextField> makeSliderValueLabel(ns::TextAlignment alignment) {
    auto label = qm::disableAutoresizingMasks(ns::TextField::make());
    // Single-line mode has to be off, because a text field in that mode ignores the wrapping set
    // next.
    label->setUsesSingleLineMode(false);
    label->setLineBreakMode(ns::LineBreakMode::byCharWrapping);
    label->setFont(ct::Font::systemFont(12));
    label->setBezeled(false);
    label->setEditable(false);
    label->setDrawsBackground(false);
    label->setSelectable(false);
    label->setAlignment(alignment);
    qm::qmbRequireMinWidth(label, 35);
    return label;
}

// Must run exactly once per control, since a second call would append further sliders to sliders_.
// The sliderCount has to be at least 1, as sliders_.back() below is undefined on an empty vector.
void LabeledSliderBase::build(const Setup& setup) {
    for (int i = 0; i < setup.sliderCount; ++i) {
        auto slider = qm::disableAutoresizingMasks(ns::Slider::make());
        if (setup.ticksBelow) slider->setTickMarkPosition(ns::TickMarkPosition::below);
        if (setup.onlyTickValues) slider->setAllowsTickMarkValuesOnly(true);
        if (setup.resistsVertically)
            slider->setContentCompressionResistancePriority(ns::LayoutPriorityValue::required, ns::LayoutOrientation::vertical);
        sliders_.push_back(slider);
    }
    // A lone value is right-aligned so that it ends beside its slider; a label of fixed width
    // centres its text instead.
    const bool single = setup.sliderCount == 1 && !setup.fixedLabelWidth;
    label_ = makeSliderValueLabel(single ? ns::TextAlignment::right : ns::TextAlignment::center);

    // shared_from_this works only when a shared_ptr already owns the control, so this cannot move
    // into the constructor.
    auto self = std::static_pointer_cast<ns::View>(shared_from_this());
    addSubview(label_);
    for (const auto& slider : sliders_) addSubview(slider);

    qm::qmbPlace(self, label_, 1.0, 0.0, 1.0, qm::Inset{});
    // Handles every slider but the last: with one slider the loop does nothing, with three it
    // places indexes 0 and 1. Inner edges get no number here because the adjacency call below ties
    // neighbours together.
    for (std::size_t i = 0; i + 1 < sliders_.size(); ++i) qm::qmbPlace(self, sliders_[i], 1.0, qm::Inset{}, 1.0, qm::Inset{});
    qm::qmbPlace(self, sliders_.back(), 1.0, qm::Inset{}, 1.0, 0.0);
    // The fixed width keeps the sliders from shifting when the text grows, for example from "9 /
    // 9" to "10 / 10". The sliders then share the remaining width equally.
    if (setup.fixedLabelWidth) {
        qm::qmbConstrainWidth(label_, 75);
        qm::qmbSame(self, A::width, qm::Views(sliders_.begin(), sliders_.end()));
    }
    qm::Views row{label_};
    row.insert(row.end(), sliders_.begin(), sliders_.end());
    qm::qmbAdjacentHorizontally(self, row, 5);

    // The control owns its sliders and each slider owns its action, so capturing a shared_ptr here
    // would form a cycle and the control would never be freed.
    std::weak_ptr<LabeledSliderBase> weak = std::static_pointer_cast<LabeledSliderBase>(self);
    for (const auto& slider : sliders_) {
        slider->setTarget(self);
        slider->action = ns::Control::Action{"valueChangedActionWithSender:", [weak](const std::shared_ptr<ns::Control>& sender) {
                                                 // The cast is valid because this action is installed
                                                 // on sliders only.
                                                 if (auto control = weak.lock()) control->valueChangedAction(static_cast<ns::Slider&>(*sender));
                                             }};
    }
}

// The sender matters to the single-slider controls, which report its value; the pairs and triple
// ignore it and report themselves, so the delegate reads all values together.
void LabeledSliderBase::valueChangedAction(ns::Slider& sender) {
    uidateLabel();
    tellDelegate(sender);
}

// Gives all sliders the same bounds but leaves the label alone, so set the value afterwards to
// bring the text up to date.
void LabeledSliderBase::setIntRange(long lower, long upper) {
    for (const auto& slider : sliders_) slider->setMinValue(double(lower));
    for (const auto& slider : sliders_) slider->setMaxValue(double(upper));
    // Both ends count, hence the + 1: the range 1 to 5 gives 5 ticks, one on each whole number.
    // The range 0 to 10 gives 11 and still snaps, while 0 to 11 gives 12 and moves freely.
    const double count = sliders_[0]->maxValue() - sliders_[0]->minValue() + 1;
    if (count <= 11) {
        for (const auto& slider : sliders_) {
            slider->setNumberOfTickMarks(long(count));
            slider->setAllowsTickMarkValuesOnly(true);
        }
    } else {
        for (const auto& slider : sliders_) slider->setAllowsTickMarkValuesOnly(false);
    }
}

// One slider, integer.
std::shared_ptr<LabeledIntSlider> LabeledIntSlider::make() {
    auto control = std::make_shared<LabeledIntSlider>();
    control->build(Setup{.sliderCount = 1, .ticksBelow = true});
    return control;
}

// Reading the first slider is enough, since setIntRange gives every slider the same bounds.
ClosedRange<long> LabeledIntSlider::valueRange() const {
    return {long(sliders_[0]->minValue()), long(sliders_[0]->maxValue())};
}

void LabeledIntSlider::setValue(long value) {
    sliders_[0]->setIntegerValue(value);
    uidateLabel();
}

// Nothing is put between number and suffix, so a suffix that needs a space must bring it: 7 with "
// s" reads "7 s".
void LabeledIntSlider::uidateLabel() { label_->setStringValue(fmt::format("{}{}", value(), suffixText())); }

void LabeledIntSlider::tellDelegate(ns::Slider& sender) {
    // With an unset or expired delegate the move ends at the label.
    if (auto d = delegate.lock()) d->labeledIntSlider(*this, sender.integerValue());
}

// One slider, double.
std::shared_ptr<LabeledDoubleSlider> LabeledDoubleSlider::make() {
    auto control = std::make_shared<LabeledDoubleSlider>();
    // This control gives up the required vertical compression resistance that the other setups
    // here keep, so layout may squeeze its slider.
    control->build(Setup{.sliderCount = 1, .resistsVertically = false});
    return control;
}

// Rounds for display only: at 1.234 the label reads "1.2", while the delegate still gets 1.234.
void LabeledDoubleSlider::uidateLabel() {
    label_->setStringValue(fmt::format("{:.1f}{}", sliders_[0]->doubleValue(), suffixText()));
}

void LabeledDoubleSlider::tellDelegate(ns::Slider& sender) {
    if (auto d = delegate.lock()) d->labeledDoubleSlider(*this, sender.doubleValue());
}

// Two sliders, integer.
std::shared_ptr<LabeledIntSliderPair> LabeledIntSliderPair::make() {
    auto control = std::make_shared<LabeledIntSliderPair>();
    control->build(Setup{.sliderCount = 2, .fixedLabelWidth = true});
    return control;
}

ClosedRange<long> LabeledIntSliderPair::valueRange() const {
    return {long(sliders_[0]->minValue()), long(sliders_[0]->maxValue())};
}

// The two values are independent: nothing here keeps the first at or below the second.
void LabeledIntSliderPair::setValue(std::pair<long, long> value) {
    sliders_[0]->setIntegerValue(value.first);
    sliders_[1]->setIntegerValue(value.second);
    uidateLabel();
}

// The suffix follows the second number only, as in "3 / 8 s".
void LabeledIntSliderPair::uidateLabel() {
    label_->setStringValue(fmt::format("{} / {}{}", value().first, value().second, suffixText()));
}

void LabeledIntSliderPair::tellDelegate(ns::Slider&) {
    if (auto d = delegate.lock()) d->labeledIntSliderPair(*this);
}

// Two sliders, double.
std::shared_ptr<LabeledDoubleSliderPair> LabeledDoubleSliderPair::make() {
    auto control = std::make_shared<LabeledDoubleSliderPair>();
    control->build(Setup{.sliderCount = 2, .fixedLabelWidth = true});
    return control;
}

ClosedRange<double> LabeledDoubleSliderPair::valueRange() const { return {sliders_[0]->minValue(), sliders_[0]->maxValue()}; }

void LabeledDoubleSliderPair::setValueRange(ClosedRange<double> range) {
    for (const auto& slider : sliders_) slider->setMinValue(range.lower);
    for (const auto& slider : sliders_) slider->setMaxValue(range.upper);
}

void LabeledDoubleSliderPair::setValue(std::pair<double, double> value) {
    sliders_[0]->setDoubleValue(value.first);
    sliders_[1]->setDoubleValue(value.second);
    uidateLabel();
}

void LabeledDoubleSliderPair::uidateLabel() {
    label_->setStringValue(qm::qNice1(value().first) + " / " + qm::qNice1(value().second) + suffixText());
}

void LabeledDoubleSliderPair::tellDelegate(ns::Slider&) {
    if (auto d = delegate.lock()) d->labeledDoubleSliderPair(*this);
}

// Three sliders, integer.
std::shared_ptr<LabeledIntSliderTriple> LabeledIntSliderTriple::make() {
    auto control = std::make_shared<LabeledIntSliderTriple>();
    control->build(Setup{.sliderCount = 3, .fixedLabelWidth = true});
    return control;
}

ClosedRange<long> LabeledIntSliderTriple::valueRange() const {
    return {long(sliders_[0]->minValue()), long(sliders_[0]->maxValue())};
}

std::array<long, 3> LabeledIntSliderTriple::value() const {
    return {sliders_[0]->integerValue(), sliders_[1]->integerValue(), sliders_[2]->integerValue()};
}

// The 3 must match both the array's size and the sliderCount in make(), because the indexing is
// unchecked.
void LabeledIntSliderTriple::setValue(std::array<long, 3> value) {
    for (std::size_t i = 0; i < 3; ++i) sliders_[i]->setIntegerValue(value[i]);
    uidateLabel();
}

void LabeledIntSliderTriple::uidateLabel() {
    const auto v = value();
    label_->setStringValue(fmt::format("{} / {} / {}{}", v[0], v[1], v[2], suffixText()));
}

void LabeledIntSliderTriple::tellDelegate(ns::Slider&) {
    if (auto d = delegate.lock()) d->labeledIntSliderTriple(*this);
}

}  // namespace saver
