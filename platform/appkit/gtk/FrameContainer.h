// The one container of a GTK window: it gives each child exactly the rectangle that the
// layout engine computed (in the window's y-down pixels), stacked in view-tree order.
// GTK's own layouts never move or size a child.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <vector>

namespace ns::gtk {

class FrameContainer : public Gtk::Widget {
public:
    FrameContainer();
    ~FrameContainer() override;

    // Adds the child at the end of the stacking order (or leaves it where it is).
    void add(GtkWidget* child);
    void remove(GtkWidget* child);
    void setRect(GtkWidget* child, GdkRectangle rect);
    // The content's size; with resizable false it is also the least size.
    void setContentSize(int width, int height, bool resizable);
    // The same with each axis on its own: a scroll view's document follows the width it
    // is given but keeps its height.
    void setContentSize(int width, int height, bool resizableWidth, bool resizableHeight);

    // Called with a new size from GTK (the user resized the window) before the children
    // are allocated, so that layout can set their rectangles first.
    std::function<void(int width, int height)> sizeChanged;

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    struct Child {
        GtkWidget* widget;
        GdkRectangle rect;
    };
    std::vector<Child> children_;
    int width_ = 0;
    int height_ = 0;
    bool resizableWidth_ = true;
    bool resizableHeight_ = true;
};

}  // namespace ns::gtk
