// Stand-in for AppKit's NSSlider on a horizontal GtkScale: minimum and maximum values,
// tick marks (drawn below or above the bar, spread evenly from minimum to maximum, a
// single one in the middle) with the restriction of values to them, and integer and
// double values. A move by the user (a click, a drag, the arrow keys) sends the action,
// one per change of the value; values set from code send none. Outside a GTK window
// the slider keeps its values and measures nothing.
// Not covered: vertical and circular sliders, alternate increments, knob thickness.
#pragma once

#include "appkit/Control.h"

namespace ns {

// NSSlider.TickMarkPosition raw values for horizontal sliders.
enum class TickMarkPosition : int { below = 0, above = 1 };

class Slider : public Control {
public:
    // NSSlider(): 0 … 1 at 0, no tick marks, continuous.
    static std::shared_ptr<Slider> make(cg::Rect frame = {});
    explicit Slider(cg::Rect frame);
    ~Slider() override;

    double minValue() const { return min_; }
    // The value is held inside the new bounds.
    void setMinValue(double value);
    double maxValue() const { return max_; }
    void setMaxValue(double value);

    long numberOfTickMarks() const { return ticks_; }
    void setNumberOfTickMarks(long count);
    bool allowsTickMarkValuesOnly() const { return tickValuesOnly_; }
    // Turning it on moves the value to the closest tick.
    void setAllowsTickMarkValuesOnly(bool only);
    TickMarkPosition tickMarkPosition() const { return tickPosition_; }
    void setTickMarkPosition(TickMarkPosition position);
    // The value of tick i (0 at the minimum); the middle for a single tick.
    double tickMarkValue(long index) const;
    // The tick value closest to the value; the value itself without ticks.
    double closestTickMarkValue(double value) const;

    double doubleValue() const { return value_d_; }
    void setDoubleValue(double value);
    // Truncated towards zero, as a cast of the double value.
    long integerValue() const { return long(value_d_); }
    void setIntegerValue(long value) { setDoubleValue(double(value)); }
    std::string stringValue() const override;
    void setStringValue(const std::string& value) override;

    // A user's move to the value: held inside the bounds, snapped to a tick when only
    // tick values are allowed; the action is sent when the value changed.
    void userMoved(double value);

    // Sliders stretch: no width of their own, GTK's height.
    cg::Size intrinsicContentSize() const override;

protected:
    _GtkWidget* createWidget() override;
    // A new widget shows the range, the ticks and the value.
    void applyStringValue() override { showRange(); }

private:
    // The value held inside the bounds and on a tick when asked to be.
    double allowed(double value) const;
    void showRange();
    void showMarks();
    void showValue();

    double min_ = 0;
    double max_ = 1;
    double value_d_ = 0;
    long ticks_ = 0;
    bool tickValuesOnly_ = false;
    TickMarkPosition tickPosition_ = TickMarkPosition::below;
    unsigned long handler_ = 0;
    bool showing_ = false;
};

}  // namespace ns
