/*
 * Runs two sliders as the minimum and maximum of one range. Each make() creates the control and
 * then calls build, which needs an owning shared_ptr and connects both sliders to
 * valueChangedAction. That method puts the two values back in order, rewrites both labels and
 * reports both values, even if only one changed. Bounds and starting values are set directly on
 * the sliders, so uidateLabel must be called afterwards for the labels to show them.
 */
#include "ZarpySaver/classes/settingsVollers/RangeSliders.h"

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

#include <fmt/format.h>

namespace saver {

using A = ns::LayoutAttribute;

void RangeSliderBase::build() {
    slider1_ = qm::disableAutoresizingMasks(ns::Slider::make());
    slider2_ = qm::disableAutoresizingMasks(ns::Slider::make());
    label1_ = makeSliderValueLabel(ns::TextAlignment::right);
    label2_ = makeSliderValueLabel(ns::TextAlignment::right);
    auto self = std::static_pointer_cast<ns::View>(shared_from_this());
    qm::addSubviews(self, {label1_, label2_, slider1_, slider2_});

    qm::qmbPlace(self, label1_, 1.0, 0.0, 1.0, qm::Inset{});
    qm::qmbPlace(self, slider1_, 1.0, qm::Inset{}, 1.0, qm::Inset{});
    qm::qmbPlace(self, label2_, 1.0, qm::Inset{}, 1.0, qm::Inset{});
    qm::qmbPlace(self, slider2_, 1.0, qm::Inset{}, 1.0, 0.0);
    qm::qmbAdjacentHorizontally(self, {label1_, slider1_, label2_, slider2_}, 5);
    // Equal slider widths put equal values at the same knob position when the bounds agree. Equal
    // label widths mean a longer text in one widens both.
    qm::qmbSame(self, A::width, qm::Views{slider1_, slider2_});
    qm::qmbSame(self, A::width, qm::Views{label1_, label2_});

    // The sliders belong to the control, so their actions hold it weakly; a strong capture would
    // keep it alive forever.
    std::weak_ptr<RangeSliderBase> weak = std::static_pointer_cast<RangeSliderBase>(self);
    for (const auto& slider : {slider1_, slider2_}) {
        slider->setTarget(self);
        slider->action = ns::Control::Action{"valueChangedActionWithSender:", [weak](const std::shared_ptr<ns::Control>& sender) {
                                                 if (auto control = weak.lock()) control->valueChangedAction(static_cast<ns::Slider&>(*sender));
                                             }};
    }
}

std::shared_ptr<RangeIntSlider> RangeIntSlider::make() {
    auto control = std::make_shared<RangeIntSlider>();
    control->build();
    return control;
}

void RangeIntSlider::uidateLabel() {
    label1_->setStringValue(fmt::format("{}{}", slider1_->integerValue(), suffix_.value_or("")));
    label2_->setStringValue(fmt::format("{}{}", slider2_->integerValue(), suffix_.value_or("")));
}

void RangeIntSlider::valueChangedAction(ns::Slider& sender) {
    // Whole values are compared, so knobs that read as the same number push nothing. From 3 to 8,
    // dragging the minimum to 10 gives 10 to 10, and dragging the maximum to 2 gives 2 to 2.
    if (slider2_->integerValue() < slider1_->integerValue()) {
        // The slider being dragged is told by its address and keeps its value; the other one
        // follows.
        if (&sender == slider1_.get()) slider2_->setIntegerValue(slider1_->integerValue());
        else slider1_->setIntegerValue(slider2_->integerValue());
    }
    uidateLabel();
    if (auto d = delegate.lock()) d->rangeIntSlider(*this, slider1_->integerValue(), slider2_->integerValue());
}

std::shared_ptr<RangeDoubleSlider> RangeDoubleSlider::make() {
    auto control = std::make_shared<RangeDoubleSlider>();
    control->build();
    return control;
}

void RangeDoubleSlider::uidateLabel() {
    label1_->setStringValue(fmt::format("{:.1f}{}", slider1_->doubleValue(), suffix_.value_or("")));
    label2_->setStringValue(fmt::format("{:.1f}{}", slider2_->doubleValue(), suffix_.value_or("")));
}

void RangeDoubleSlider::valueChangedAction(ns::Slider& sender) {
    // Compares the exact values, not the rounded texts: a minimum of 2.54 pushes a maximum of
    // 2.51, although both labels read "2.5".
    if (slider2_->doubleValue() < slider1_->doubleValue()) {
        if (&sender == slider1_.get()) slider2_->setDoubleValue(slider1_->doubleValue());
        else slider1_->setDoubleValue(slider2_->doubleValue());
    }
    uidateLabel();
    if (auto d = delegate.lock()) d->rangeDoubleSlider(*this, slider1_->doubleValue(), slider2_->doubleValue());
}

}  // namespace saver
