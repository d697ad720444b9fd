/*
 * Holds child widgets at rectangles set from outside and passes exactly those to GTK. setRect()
 * and setContentSize() only store values and queue a pass; GTK then asks measure_vfunc() for the
 * stored content size and calls size_allocate_vfunc(), which gives every child its stored
 * rectangle. A child starts with an empty rectangle, so add() has to be followed by setRect()
 * before it shows at any size.
 */
#include "appkit/gtk/FrameContainer.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace ns::gtk {

// The name registers a GType of its own for the class. Hidden overflow clips children that reach
// past the container's edge.
FrameContainer::FrameContainer() : Glib::ObjectBase("BlinkvistaFrameContainer") { set_overflow(Gtk::Overflow::HIDDEN); }

// GTK wants a widget's children unparented before the widget is finalized. The parent check skips
// a child that has since moved to another parent.
FrameContainer::~FrameContainer() {
    for (const auto& c : children_)
        if (gtk_widget_get_parent(c.widget) == gobj()) gtk_widget_unparent(c.widget);
}

void FrameContainer::add(GtkWidget* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const Child& c) { return c.widget == child; });
    if (it != children_.end()) return;
    // gtk_widget_set_parent() accepts only a widget without a parent, so a child that still sits
    // elsewhere is taken out of there first.
    if (GtkWidget* old = gtk_widget_get_parent(child); old && old != gobj()) gtk_widget_unparent(child);
    if (gtk_widget_get_parent(child) == nullptr) gtk_widget_set_parent(child, gobj());
    children_.push_back({child, {0, 0, 0, 0}});
}

void FrameContainer::remove(GtkWidget* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const Child& c) { return c.widget == child; });
    if (it == children_.end()) return;
    if (gtk_widget_get_parent(child) == gobj()) gtk_widget_unparent(child);
    children_.erase(it);
}

void FrameContainer::setRect(GtkWidget* child, GdkRectangle rect) {
    for (auto& c : children_)
        if (c.widget == child) {
            // An unchanged rectangle queues nothing. A changed one needs only a new allocation,
            // not a new measure, because the container's size request does not depend on its
            // children.
            if (c.rect.x != rect.x || c.rect.y != rect.y || c.rect.width != rect.width || c.rect.height != rect.height) {
                c.rect = rect;
                queue_allocate();
            }
            return;
        }
}

void FrameContainer::setContentSize(int width, int height, bool resizable) {
    setContentSize(width, height, resizable, resizable);
}

void FrameContainer::setContentSize(int width, int height, bool resizableWidth, bool resizableHeight) {
    // Layout passes repeat the same values often; returning here keeps them from queueing a resize
    // each time.
    if (width == width_ && height == height_ && resizableWidth == resizableWidth_ && resizableHeight == resizableHeight_)
        return;
    width_ = width;
    height_ = height;
    resizableWidth_ = resizableWidth;
    resizableHeight_ = resizableHeight;
    queue_resize();
}

Gtk::SizeRequestMode FrameContainer::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void FrameContainer::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
    // With a width of 400, the natural width is 400 in both cases; the minimum is 0 when the width
    // is resizable and 400 when it is not. The -1 below means no baseline.
    natural = orientation == Gtk::Orientation::HORIZONTAL ? width_ : height_;
    minimum = (orientation == Gtk::Orientation::HORIZONTAL ? resizableWidth_ : resizableHeight_) ? 0 : natural;
    minimumBaseline = -1;
    naturalBaseline = -1;
}

void FrameContainer::size_allocate_vfunc(int width, int height, int) {
    // Has to stay ahead of the loop: the callback may change rectangles and also add or remove
    // children, which would invalidate an iteration over children_ already under way.
    if ((width != width_ || height != height_) && sizeChanged) sizeChanged(width, height);
    for (const auto& c : children_) {
        // GTK wants every child measured before it is allocated.
        int min = 0, nat = 0;
        gtk_widget_measure(c.widget, GTK_ORIENTATION_HORIZONTAL, -1, &min, &nat, nullptr, nullptr);
        // The height is measured for the width the child is about to get, not for its natural
        // width.
        gtk_widget_measure(c.widget, GTK_ORIENTATION_VERTICAL, c.rect.width, &min, &nat, nullptr, nullptr);
        GtkAllocation a = c.rect;
        gtk_widget_size_allocate(c.widget, &a, -1);
    }
}

}  // namespace ns::gtk
