// Stand-in for AppKit's NSProgressIndicator in its bar style: a GtkProgressBar with the
// determinate flag, minimum, maximum and value. The bezel flag is kept but not drawn
// (GTK's bar has its own trough). Without a display the values are kept.
// Not covered: the spinning style, animation, control size and tint, thread-safe
// drawing from other threads (set values on the main thread).
#pragma once

#include "appkit/Control.h"

namespace ns {

class ProgressIndicator : public Control {
public:
    explicit ProgressIndicator(cg::Rect frame = {});
    ~ProgressIndicator() override;

    bool isIndeterminate() const { return indeterminate_; }
    void setIndeterminate(bool indeterminate);
    double minValue() const { return minValue_; }
    void setMinValue(double value);
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value);
    double value() const { return current_; }
    void setValue(double value);
    bool isBezeled() const { return bezeled_; }
    void setBezeled(bool bezeled) { bezeled_ = bezeled; }

    // The part of the bar that is filled, 0 to 1 (0 while indeterminate).
    double shownFraction() const;

    std::string className() const override { return "ns::ProgressIndicator"; }

protected:
    _GtkWidget* createWidget() override;

private:
    void show();

    bool indeterminate_ = true;
    double minValue_ = 0;
    double maxValue_ = 100;
    double current_ = 0;
    bool bezeled_ = true;
};

}  // namespace ns
