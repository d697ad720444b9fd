// Sliders that step through a list of titled values: the knob's position is an index
// into the list, one tick per element, and the label shows that element's title. The
// delegate hears indexes; it maps them to values. An empty list shows an empty label.
#pragma once

#include "ZarpySaver/classes/settingsVollers/LabeledSliders.h"
#include "ZarpySaver/classes/settingsVollers/SettingsLine.h"

namespace saver {

class LabeledArraySliderDelegate {
public:
    virtual ~LabeledArraySliderDelegate() = default;
    virtual void labeledArraySlider(ns::View& slider, long index) = 0;
};

class LabeledArraySliderPairDelegate {
public:
    virtual ~LabeledArraySliderPairDelegate() = default;
    virtual void labeledArraySliderPair(ns::View& slider, std::pair<long, long> indexes) = 0;
};

// What both share: the list and the per-index title.
template <typename Value> class ArraySliderBase : public LabeledSliderBase {
public:
    const std::vector<SliderElement<Value>>& elements() const { return elements_; }
    // Every slider runs 0 … count − 1 with one tick per element; nothing moves and the
    // label stays as it is.
    void setElements(std::vector<SliderElement<Value>> elements) {
        elements_ = std::move(elements);
        const double last = elements_.empty() ? 0 : double(elements_.size() - 1);
        for (const auto& slider : sliders_) {
            slider->setMinValue(0);
            slider->setMaxValue(last);
            slider->setNumberOfTickMarks(long(elements_.size()));
        }
    }

protected:
    // The title at the index; empty outside the list.
    std::string titleAt(long index) const {
        return index >= 0 && std::size_t(index) < elements_.size() ? elements_[std::size_t(index)].title : std::string();
    }
    std::vector<SliderElement<Value>> elements_;
};

template <typename Value> class LabeledArraySlider : public ArraySliderBase<Value> {
public:
    static std::shared_ptr<LabeledArraySlider> make() {
        auto control = std::make_shared<LabeledArraySlider>();
        control->build({.sliderCount = 1, .ticksBelow = true, .onlyTickValues = true});
        return control;
    }
    std::weak_ptr<LabeledArraySliderDelegate> delegate;
    long selectedElementIndex() const { return this->sliders_[0]->integerValue(); }
    void setSelectedElementIndex(long index) {
        this->sliders_[0]->setIntegerValue(index);
        uidateLabel();
    }
    void uidateLabel() override { this->label_->setStringValue(this->titleAt(selectedElementIndex())); }

private:
    void tellDelegate(ns::Slider& sender) override {
        if (auto d = delegate.lock()) d->labeledArraySlider(*this, sender.integerValue());
    }
};

template <typename Value> class LabeledArraySliderPair : public ArraySliderBase<Value> {
public:
    static std::shared_ptr<LabeledArraySliderPair> make() {
        auto control = std::make_shared<LabeledArraySliderPair>();
        control->build({.sliderCount = 2, .ticksBelow = true, .onlyTickValues = true, .fixedLabelWidth = true});
        return control;
    }
    std::weak_ptr<LabeledArraySliderPairDelegate> delegate;
    std::pair<long, long> selectedElementIndexes() const {
        return {this->sliders_[0]->integerValue(), this->sliders_[1]->integerValue()};
    }
    void setSelectedElementIndexes(std::pair<long, long> indexes) {
        this->sliders_[0]->setIntegerValue(indexes.first);
        this->sliders_[1]->setIntegerValue(indexes.second);
        uidateLabel();
    }
    void uidateLabel() override {
        const auto [first, second] = selectedElementIndexes();
        this->label_->setStringValue(this->titleAt(first) + " / " + this->titleAt(second));
    }

private:
    void tellDelegate(ns::Slider&) override {
        if (auto d = delegate.lock()) d->labeledArraySliderPair(*this, selectedElementIndexes());
    }
};

}  // namespace saver
