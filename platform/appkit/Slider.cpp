/*
 * Keeps the slider's range, ticks and value in its own fields and mirrors them to a GtkScale once
 * one exists. Setters run the value through allowed and then call a show method, which returns at
 * once without a widget. Moves by the user take the other way: the "change-value" handler calls
 * userMoved, which stores the value, shows it and sends the action. The showing_ flag marks
 * updates made by code, so that the handler ignores them.
 */
#include "appkit/Slider.h"

#include "appkit/Gtk.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <gtk/gtk.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSSlider");
    return l;
}

}  // namespace

std::shared_ptr<Slider> Slider::make(cg::Rect frame) { return std::make_shared<Slider>(frame); }

Slider::Slider(cg::Rect frame) : Control(frame) {}

Slider::~Slider() {
    // The handler holds a bare pointer to this slider, so it must not stay connected to a widget
    // that lives on.
    if (handler_ != 0 && existingWidget()) g_signal_handler_disconnect(existingWidget(), handler_);
}

_GtkWidget* Slider::createWidget() {
    if (!gtk::start()) return nullptr;
    GtkWidget* w = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, nullptr);
    gtk_scale_set_draw_value(GTK_SCALE(w), FALSE);
    // GTK asks before it moves the knob for the user; code sets the value directly.
    auto change = +[](GtkRange*, GtkScrollType, double value, gpointer data) -> gboolean {
        auto* slider = static_cast<Slider*>(data);
        // shared_from_this would throw for a slider that no shared_ptr owns any more. The self
        // pointer below then keeps the slider alive while its action runs.
        if (slider->showing_ || slider->weak_from_this().expired()) return TRUE;
        auto self = std::static_pointer_cast<Slider>(slider->shared_from_this());
        guarded(logger(), "A slider's action", [&] {
            self->userMoved(value);
        });
        // TRUE stops GTK's own handling, so the knob moves only through showValue.
        return TRUE;
    };
    handler_ = g_signal_connect(w, "change-value", G_CALLBACK(change), this);
    return w;
}

double Slider::tickMarkValue(long index) const {
    // The middle avoids a division by zero for a single tick. With 5 ticks from 0 to 10, tick 1
    // lies at 0 + 1 * 10 / 4 = 2.5.
    if (ticks_ <= 1) return (min_ + max_) / 2;
    return min_ + double(index) * (max_ - min_) / double(ticks_ - 1);
}

double Slider::closestTickMarkValue(double value) const {
    if (ticks_ <= 0) return value;
    if (ticks_ == 1 || max_ <= min_) return tickMarkValue(0);
    const double step = (max_ - min_) / double(ticks_ - 1);
    // With 5 ticks from 0 to 10 the step is 2.5; a value of 6 gives 2.4, rounds to tick 2 and
    // returns 5. The clamp keeps values outside the range on the first or last tick.
    const long index = std::clamp(long(std::lround((value - min_) / step)), 0L, ticks_ - 1);
    return tickMarkValue(index);
}

double Slider::allowed(double value) const {
    // A NaN would pass through clamp unchanged.
    if (std::isnan(value)) value = min_;
    // clamp needs its upper bound not below the lower one, which max ensures while the bounds are
    // reversed.
    value = std::clamp(value, min_, std::max(min_, max_));
    if (tickValuesOnly_ && ticks_ > 0) value = closestTickMarkValue(value);
    return value;
}

void Slider::setMinValue(double value) {
    min_ = value;
    // The old value is not remembered: on a slider from 0 to 1, a minimum of 5 moves the value to
    // 5, and a later maximum of 10 leaves it there.
    value_d_ = allowed(value_d_);
    showRange();
}

void Slider::setMaxValue(double value) {
    max_ = value;
    value_d_ = allowed(value_d_);
    showRange();
}

void Slider::setNumberOfTickMarks(long count) {
    ticks_ = std::max(0L, count);
    value_d_ = allowed(value_d_);
    showRange();
}

void Slider::setAllowsTickMarkValuesOnly(bool only) {
    tickValuesOnly_ = only;
    value_d_ = allowed(value_d_);
    showRange();
}

void Slider::setTickMarkPosition(TickMarkPosition position) {
    tickPosition_ = position;
    showMarks();
}

void Slider::setDoubleValue(double value) {
    value_d_ = allowed(value);
    showValue();
}

std::string Slider::stringValue() const { return fmt::format("{}", value_d_); }

// Text that does not start with a number reads as 0, which is then held inside the bounds.
void Slider::setStringValue(const std::string& value) { setDoubleValue(std::strtod(value.c_str(), nullptr)); }

void Slider::userMoved(double value) {
    if (!isEnabled()) return;
    const double next = allowed(value);
    // With ticks at 0, 2.5 and 5 and only those allowed, a drag from 2.5 to 2.9 snaps back to 2.5:
    // the knob is set again and no action is sent.
    if (next == value_d_) {
        showValue();
        return;
    }
    // Stored before the action goes out, so that its receiver reads the new value.
    value_d_ = next;
    showValue();
    sendAction();
}

void Slider::showRange() {
    GtkWidget* w = existingWidget();
    if (!w) return;
    showing_ = true;
    GtkRange* range = GTK_RANGE(w);
    // Keeps the maximum given to GTK from falling below the minimum when the bounds are equal or
    // reversed.
    gtk_range_set_range(range, min_, std::max(min_ + 1e-9, max_));
    // Arrow keys go from tick to tick when only those are allowed.
    const double span = max_ - min_;
    const double step = tickValuesOnly_ && ticks_ > 1 ? span / double(ticks_ - 1) : span / 100;
    // From 0 to 10 the small step is 0.1 and the large one 0.5, or 2.5 and 12.5 with 5 ticks as
    // the only values. An empty or reversed range falls back to 1.
    gtk_range_set_increments(range, step > 0 ? step : 1, step > 0 ? step * 5 : 1);
    showing_ = false;
    showMarks();
    // Comes after the range, because GTK holds the value inside the range it has at that moment.
    showValue();
}

void Slider::showMarks() {
    GtkWidget* w = existingWidget();
    if (!w) return;
    // Marks can only be added or cleared together, so each change rebuilds them all.
    gtk_scale_clear_marks(GTK_SCALE(w));
    const GtkPositionType side = tickPosition_ == TickMarkPosition::above ? GTK_POS_TOP : GTK_POS_BOTTOM;
    for (long i = 0; i < ticks_; ++i) gtk_scale_add_mark(GTK_SCALE(w), tickMarkValue(i), side, nullptr);
    invalidateIntrinsicContentSize();
}

void Slider::showValue() {
    GtkWidget* w = existingWidget();
    if (!w) return;
    showing_ = true;
    gtk_range_set_value(GTK_RANGE(w), value_d_);
    showing_ = false;
}

cg::Size Slider::intrinsicContentSize() const {
    const cg::Size measured = Control::intrinsicContentSize();
    // Without a measured height the base class's answer is passed on unchanged.
    if (measured.height == noIntrinsicMetric) return measured;
    return {noIntrinsicMetric, measured.height};
}


}  // namespace ns
