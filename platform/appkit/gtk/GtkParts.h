// What a window on screen keeps of GTK: the GtkWindow, its one frame container and the
// widgets placed in it, one per view that shows one.
#pragma once

#include "appkit/Window.h"
#include "appkit/gtk/FrameContainer.h"

#include <gtk/gtk.h>

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace ns {

struct Window::GtkParts {
    GtkWidget* window = nullptr;
    gtk::FrameContainer* container = nullptr;
    struct Placed {
        std::weak_ptr<View> view;
        GtkWidget* widget = nullptr;
        bool drawing = false;  // a drawing area this window made for the view
        gtk::FrameContainer* container = nullptr;  // the window's, or a scroll view's
    };
    std::unordered_map<const View*, Placed> placed;
    guint idle = 0;
    GtkCssProvider* background = nullptr;  // the window's background colour
    bool backgroundApplied = false;
    std::set<unsigned> keysDown;

    GtkParts() = default;
    GtkParts(const GtkParts&) = delete;
    GtkParts& operator=(const GtkParts&) = delete;
    ~GtkParts();
    void destroy();
    // Takes the entries' widgets out of their containers, the deepest in GTK's tree first.
    void unplaceDeepestFirst(std::vector<std::unordered_map<const View*, Placed>::iterator>& entries);
};

}  // namespace ns
