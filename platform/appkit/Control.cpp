/*
 * Backs a view with a GTK widget that may be made late, while the font, alignment, value and
 * enabled flag live in the control itself. Setters store first and then push to the widget, and
 * replaceWidget pushes the stored values again, so a widget made later can show what was set
 * before. Measuring goes through measuredWidget, which may be what creates the widget.
 */
#include "appkit/Control.h"

#include "appkit/Gtk.h"
#include "appkit/Window.h"

#include "foundation/OSLog.h"

#include <gtk/gtk.h>

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSControl");
    return l;
}

}  // namespace

Control::Control(cg::Rect frame, _GtkWidget* widget) : View(frame), widget_(widget), font_(ct::Font::systemFont(13)) {
    // Claims the floating reference, so the control owns one reference, which the destructor
    // drops.
    if (widget_) g_object_ref_sink(widget_);
}

Control::Control(cg::Rect frame) : View(frame), widgetWanted_(true), font_(ct::Font::systemFont(13)) {}

_GtkWidget* Control::gtkWidget() const {
    if (widgetWanted_) {
        // Cleared before createWidget, so a call back into gtkWidget during creation does not
        // start a second one, and a nullptr result is not retried.
        widgetWanted_ = false;
        auto* self = const_cast<Control*>(this);
        if (_GtkWidget* widget = self->createWidget()) self->replaceWidget(widget);
    }
    return widget_;
}

_GtkWidget* Control::firstLabelIn(_GtkWidget* widget) {
    for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c)) {
        // Pages a stack does not show are left out too.
        if (GTK_IS_POPOVER(c) || !gtk_widget_get_visible(c) || !gtk_widget_get_child_visible(c)) continue;
        if (GTK_IS_LABEL(c)) return c;
        if (GtkWidget* found = firstLabelIn(c)) return found;
    }
    return nullptr;
}

bool Control::makesWidgetToMeasure() const { return gtk::isStarted(); }

_GtkWidget* Control::measuredWidget() const {
    if (!widget_ && widgetWanted_ && makesWidgetToMeasure()) return gtkWidget();
    return widget_;
}

Control::~Control() {
    if (widget_) g_object_unref(widget_);
}

void Control::replaceWidget(_GtkWidget* widget) {
    // The new reference is taken before the old one is dropped, so passing the current widget
    // again does not destroy it.
    if (widget) g_object_ref_sink(widget);
    if (widget_) g_object_unref(widget_);
    widget_ = widget;
    if (widget_) gtk_widget_set_sensitive(widget_, enabled_);
    applyFont();
    applyAlignment();
    applyStringValue();
    invalidateIntrinsicContentSize();
    if (auto w = window()) w->setNeedsDisplay();
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (widget_) gtk_widget_set_sensitive(widget_, enabled);
}

bool Control::sendAction() {
    if (!action || !enabled_) return false;
    // An unset weak pointer also reads as expired; hasTarget_ tells a control without a target,
    // which still sends, from one whose target is gone.
    if (hasTarget_ && target_.expired()) {
        logger().error("☢️ The target of %{public}s went away; the action is not sent", action->selector);
        return false;
    }
    // Needs the control to be owned by a shared_ptr; the reference also keeps it alive while the
    // action runs.
    auto self = std::static_pointer_cast<Control>(shared_from_this());
    if (action->perform) action->perform(self);
    return true;
}

void Control::setFont(const ct::Font& font) {
    font_ = font;
    applyFont();
    invalidateIntrinsicContentSize();
}

void Control::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    applyAlignment();
}

void Control::setStringValue(const std::string& value) {
    value_ = value;
    applyStringValue();
    invalidateIntrinsicContentSize();
}

// Reads the leading number through the virtual getter: "12 px" gives 12, and text with no number
// in front gives 0.
long Control::integerValue() const { return std::strtol(stringValue().c_str(), nullptr, 10); }

void Control::setIntegerValue(long value) { setStringValue(std::to_string(value)); }

double Control::doubleValue() const { return std::strtod(stringValue().c_str(), nullptr); }

void Control::setDoubleValue(double value) { setStringValue(cg::floatDescription(value)); }

cg::Size Control::intrinsicContentSize() const {
    GtkWidget* widget = measuredWidget();
    if (!widget) return {noIntrinsicMetric, noIntrinsicMetric};
    int min = 0, natural = 0;
    gtk_widget_measure(widget, GTK_ORIENTATION_HORIZONTAL, -1, &min, &natural, nullptr, nullptr);
    int hmin = 0, hnatural = 0;
    // The height is asked for the natural width, since wrapped text needs more height when
    // narrower.
    gtk_widget_measure(widget, GTK_ORIENTATION_VERTICAL, natural, &hmin, &hnatural, nullptr, nullptr);
    return {double(natural), double(hnatural)};
}

cg::Float Control::firstBaselineOffsetFromTop() const {
    GtkWidget* widget = measuredWidget();
    if (!widget) return 0;
    const cg::Size size = intrinsicContentSize();
    int min = 0, natural = 0, minBaseline = -1, naturalBaseline = -1;
    gtk_widget_measure(widget, GTK_ORIENTATION_VERTICAL, int(size.width), &min, &natural, &minBaseline,
                       &naturalBaseline);
    if (naturalBaseline >= 0) return naturalBaseline;
    // Widgets that report no baseline (drop-downs) centre their one line of text: the
    // baseline is that of their label, centred in their height.
    if (GtkWidget* label = firstLabelIn(widget)) {
        int labelMin = 0, labelNatural = 0, labelMinBaseline = -1, labelBaseline = -1;
        gtk_widget_measure(label, GTK_ORIENTATION_VERTICAL, -1, &labelMin, &labelNatural, &labelMinBaseline,
                           &labelBaseline);
        // A widget 34 high with a label 17 high and a label baseline of 13 gives floor(8.5) + 13 =
        // 21.
        if (labelBaseline >= 0) return std::floor(double(natural - labelNatural) / 2) + labelBaseline;
    }
    PangoFontMetrics* metrics = pango_context_get_metrics(gtk_widget_get_pango_context(widget), nullptr, nullptr);
    if (!metrics) return 0;
    const double ascent = double(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    const double descent = double(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    // Centres a line of ascent + descent in the height: its top is (height - ascent - descent) /
    // 2, and adding the ascent gives this formula. With height 30, ascent 14 and descent 4 it is
    // 20.
    return std::round((double(natural) + ascent - descent) / 2);
}

}  // namespace ns
