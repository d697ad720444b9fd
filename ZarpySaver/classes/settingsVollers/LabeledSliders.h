// The settings panel's slider controls: one, two or three sliders after a value label
// that reads the value(s) and a unit suffix. Every user move refreshes the label, then
// tells the delegate (held weakly) once; values written from code tell nobody.
// Integer ranges of at most eleven values show one tick per value and stop only there.
#pragma once

#include "appkit/Slider.h"
#include "appkit/TextField.h"
#include "appkit/View.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace saver {

class LabeledIntSlider;
class LabeledDoubleSlider;
class LabeledIntSliderPair;
class LabeledDoubleSliderPair;
class LabeledIntSliderTriple;

class LabeledIntSliderDelegate {
public:
    virtual ~LabeledIntSliderDelegate() = default;
    virtual void labeledIntSlider(LabeledIntSlider& slider, long value) = 0;
};
class LabeledDoubleSliderDelegate {
public:
    virtual ~LabeledDoubleSliderDelegate() = default;
    virtual void labeledDoubleSlider(LabeledDoubleSlider& slider, double value) = 0;
};
class LabeledIntSliderPairDelegate {
public:
    virtual ~LabeledIntSliderPairDelegate() = default;
    virtual void labeledIntSliderPair(LabeledIntSliderPair& slider) = 0;
};
class LabeledDoubleSliderPairDelegate {
public:
    virtual ~LabeledDoubleSliderPairDelegate() = default;
    virtual void labeledDoubleSliderPair(LabeledDoubleSliderPair& slider) = 0;
};
class LabeledIntSliderTripleDelegate {
public:
    virtual ~LabeledIntSliderTripleDelegate() = default;
    virtual void labeledIntSliderTriple(LabeledIntSliderTriple& slider) = 0;
};

// A closed range, lower ≤ upper.
template <typename T> struct ClosedRange {
    T lower;
    T upper;
};

// The value label of every slider control: wraps by character, 12 points, at least 35
// wide.
std::shared_ptr<ns::TextField> makeSliderValueLabel(ns::TextAlignment alignment);

// What the members share: the label, the sliders in order, the layout and the action.
class LabeledSliderBase : public ns::View {
public:
    const std::optional<std::string>& suffix() const { return suffix_; }
    void setSuffix(std::optional<std::string> suffix) { suffix_ = std::move(suffix); }
    // Rewrites the label from the sliders and the suffix.
    virtual void uidateLabel() = 0;
    cg::Float firstBaselineOffsetFromTop() const override { return label_->firstBaselineOffsetFromTop(); }

    // For tests and pictures: the sliders in order and the label.
    const std::vector<std::shared_ptr<ns::Slider>>& sliders() const { return sliders_; }
    const std::shared_ptr<ns::TextField>& label() const { return label_; }

protected:
    struct Setup {
        int sliderCount = 1;
        bool ticksBelow = false;
        bool resistsVertically = true;
        bool onlyTickValues = false;
        bool fixedLabelWidth = false;  // 75 points, centred
    };
    LabeledSliderBase() : View({}) {}
    // Builds the subviews and constraints; called right after construction.
    void build(const Setup& setup);
    // A slider moved: the label first, then the delegate.
    void valueChangedAction(ns::Slider& sender);
    virtual void tellDelegate(ns::Slider& sender) = 0;
    // Integer bounds with ticks while there are at most eleven values.
    void setIntRange(long lower, long upper);
    std::string suffixText() const { return suffix_.value_or(""); }

    std::optional<std::string> suffix_;
    std::vector<std::shared_ptr<ns::Slider>> sliders_;
    std::shared_ptr<ns::TextField> label_;
};

class LabeledIntSlider : public LabeledSliderBase {
public:
    static std::shared_ptr<LabeledIntSlider> make();
    std::weak_ptr<LabeledIntSliderDelegate> delegate;
    ClosedRange<long> valueRange() const;
    void setValueRange(ClosedRange<long> range) { setIntRange(range.lower, range.upper); }
    long value() const { return sliders_[0]->integerValue(); }
    void setValue(long value);
    void uidateLabel() override;

private:
    void tellDelegate(ns::Slider& sender) override;
};

class LabeledDoubleSlider : public LabeledSliderBase {
public:
    static std::shared_ptr<LabeledDoubleSlider> make();
    std::weak_ptr<LabeledDoubleSliderDelegate> delegate;
    // Callers set the bounds and the value here, then refresh the label.
    const std::shared_ptr<ns::Slider>& slider() const { return sliders_[0]; }
    void uidateLabel() override;

private:
    void tellDelegate(ns::Slider& sender) override;
};

class LabeledIntSliderPair : public LabeledSliderBase {
public:
    static std::shared_ptr<LabeledIntSliderPair> make();
    std::weak_ptr<LabeledIntSliderPairDelegate> delegate;
    ClosedRange<long> valueRange() const;
    void setValueRange(ClosedRange<long> range) { setIntRange(range.lower, range.upper); }
    std::pair<long, long> value() const { return {sliders_[0]->integerValue(), sliders_[1]->integerValue()}; }
    void setValue(std::pair<long, long> value);
    void uidateLabel() override;

private:
    void tellDelegate(ns::Slider& sender) override;
};

class LabeledDoubleSliderPair : public LabeledSliderBase {
public:
    static std::shared_ptr<LabeledDoubleSliderPair> make();
    std::weak_ptr<LabeledDoubleSliderPairDelegate> delegate;
    ClosedRange<double> valueRange() const;
    // Both sliders' bounds; no ticks.
    void setValueRange(ClosedRange<double> range);
    std::pair<double, double> value() const { return {sliders_[0]->doubleValue(), sliders_[1]->doubleValue()}; }
    void setValue(std::pair<double, double> value);
    void uidateLabel() override;

private:
    void tellDelegate(ns::Slider& sender) override;
};

class LabeledIntSliderTriple : public LabeledSliderBase {
public:
    static std::shared_ptr<LabeledIntSliderTriple> make();
    std::weak_ptr<LabeledIntSliderTripleDelegate> delegate;
    ClosedRange<long> valueRange() const;
    void setValueRange(ClosedRange<long> range) { setIntRange(range.lower, range.upper); }
    std::array<long, 3> value() const;
    void setValue(std::array<long, 3> value);
    void uidateLabel() override;

private:
    void tellDelegate(ns::Slider& sender) override;
};

}  // namespace saver
