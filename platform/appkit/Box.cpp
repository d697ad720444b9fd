/*
 * Wraps a GtkSeparator whose orientation follows the frame's longer side, updated on each geometry
 * change. Without GTK there is no widget, but the intrinsic size still works.
 */
#include "appkit/Box.h"

#include "appkit/Gtk.h"

#include <gtk/gtk.h>

namespace ns {

Box::Box(cg::Rect frame) : View(frame) {
    if (!gtk::start()) return;
    widget_ = gtk_separator_new(GTK_ORIENTATION_HORIZONTAL);
    // Takes over the new widget's floating reference, which the destructor gives back.
    g_object_ref_sink(widget_);
    viewDidChangeGeometry();
}

Box::~Box() {
    if (widget_) g_object_unref(widget_);
}

std::shared_ptr<Box> Box::separator() { return std::make_shared<Box>(cg::Rect{}); }

void Box::viewDidChangeGeometry() {
    if (!widget_) return;
    const cg::Size s = frame().size;
    gtk_orientable_set_orientation(GTK_ORIENTABLE(widget_), s.width >= s.height ? GTK_ORIENTATION_HORIZONTAL
                                                                                : GTK_ORIENTATION_VERTICAL);
}

cg::Size Box::intrinsicContentSize() const {
    const cg::Size s = frame().size;
    // Equal sides, an empty frame included, count as horizontal.
    return s.width >= s.height ? cg::Size{noIntrinsicMetric, 1} : cg::Size{1, noIntrinsicMetric};
}

}  // namespace ns
