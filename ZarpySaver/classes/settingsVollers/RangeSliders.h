// A range chosen with two sliders side by side, each after its own value label: the
// minimum, then the maximum. A user who drags one past the other pushes the other
// along; values set from code are shown as they are.
#pragma once

#include "ZarpySaver/classes/settingsVollers/LabeledSliders.h"

namespace saver {

class RangeIntSlider;
class RangeDoubleSlider;

class RangeIntSliderDelegate {
public:
    virtual ~RangeIntSliderDelegate() = default;
    virtual void rangeIntSlider(RangeIntSlider& slider, long min, long max) = 0;
};

class RangeDoubleSliderDelegate {
public:
    virtual ~RangeDoubleSliderDelegate() = default;
    virtual void rangeDoubleSlider(RangeDoubleSlider& slider, double min, double max) = 0;
};

class RangeSliderBase : public ns::View {
public:
    const std::optional<std::string>& suffix() const { return suffix_; }
    void setSuffix(std::optional<std::string> suffix) { suffix_ = std::move(suffix); }
    // Callers set bounds and values on the sliders themselves.
    const std::shared_ptr<ns::Slider>& slider1() const { return slider1_; }
    const std::shared_ptr<ns::Slider>& slider2() const { return slider2_; }
    const std::shared_ptr<ns::TextField>& label1() const { return label1_; }
    const std::shared_ptr<ns::TextField>& label2() const { return label2_; }
    virtual void uidateLabel() = 0;
    cg::Float firstBaselineOffsetFromTop() const override { return label1_->firstBaselineOffsetFromTop(); }

protected:
    RangeSliderBase() : View({}) {}
    void build();
    // Keeps minimum ≤ maximum after the user's move, then the labels, then the delegate.
    virtual void valueChangedAction(ns::Slider& sender) = 0;

    std::optional<std::string> suffix_;
    std::shared_ptr<ns::Slider> slider1_, slider2_;
    std::shared_ptr<ns::TextField> label1_, label2_;
};

class RangeIntSlider : public RangeSliderBase {
public:
    static std::shared_ptr<RangeIntSlider> make();
    std::weak_ptr<RangeIntSliderDelegate> delegate;
    void uidateLabel() override;

private:
    void valueChangedAction(ns::Slider& sender) override;
};

class RangeDoubleSlider : public RangeSliderBase {
public:
    static std::shared_ptr<RangeDoubleSlider> make();
    std::weak_ptr<RangeDoubleSliderDelegate> delegate;
    void uidateLabel() override;

private:
    void valueChangedAction(ns::Slider& sender) override;
};

}  // namespace saver
