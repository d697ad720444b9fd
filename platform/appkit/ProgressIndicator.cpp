/*
 * Keeps the range, value and mode as plain fields and pushes the fraction they give to a GTK bar
 * after each change that affects it; a bar created later starts from the same fraction.
 */
#include "appkit/ProgressIndicator.h"

#include "appkit/Gtk.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace ns {

ProgressIndicator::ProgressIndicator(cg::Rect frame) : Control(frame) {}

ProgressIndicator::~ProgressIndicator() = default;

_GtkWidget* ProgressIndicator::createWidget() {
    if (!gtk::start()) return nullptr;
    GtkWidget* bar = gtk_progress_bar_new();
    gtk_widget_set_valign(bar, GTK_ALIGN_CENTER);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar), shownFraction());
    return bar;
}

void ProgressIndicator::setIndeterminate(bool indeterminate) {
    indeterminate_ = indeterminate;
    show();
}

void ProgressIndicator::setMinValue(double value) {
    minValue_ = value;
    show();
}

void ProgressIndicator::setMaxValue(double value) {
    maxValue_ = value;
    show();
}

void ProgressIndicator::setValue(double value) {
    current_ = value;
    show();
}

double ProgressIndicator::shownFraction() const {
    // Written as a negated comparison so that a NaN bound also gives 0, as does an empty or
    // reversed range.
    if (indeterminate_ || !(maxValue_ > minValue_) || !std::isfinite(current_)) return 0;
    // From 20 to 60, a value of 30 gives 0.25 and 80 is held at 1.
    return std::clamp((current_ - minValue_) / (maxValue_ - minValue_), 0.0, 1.0);
}

void ProgressIndicator::show() {
    if (auto* bar = existingWidget()) gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar), shownFraction());
}

}  // namespace ns
