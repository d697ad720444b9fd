/*
 * Lists GDK's monitors as Screens in y-up coordinates and copies the pixels of one monitor from
 * the X root window. Screen::screens() builds a new list on each call and numbers the screens by
 * their index in GDK's list. displayCreateImage() takes such a number and looks the monitor up
 * again, so a number holds only as long as the monitor list stays the same. Without GTK or a
 * display the results are an empty list and a null image.
 */
#include "appkit/Screen.h"

#include "appkit/Gtk.h"
#include "appkit/XErrorTrap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

namespace ns {

Screen::Screen(cg::Rect frame, cg::Rect visibleFrame, double scale, long number, std::string name)
    : localizedName(std::move(name)), frame_(frame), visibleFrame_(visibleFrame), scale_(scale) {
    // The index in GDK's monitor list, which is the number displayCreateImage() expects.
    description_["NSScreenNumber"] = number;
}

std::vector<std::shared_ptr<Screen>> Screen::screens() {
    std::vector<std::shared_ptr<Screen>> result;
    if (!gtk::start()) return result;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return result;
    GListModel* monitors = gdk_display_get_monitors(display);
    const guint count = g_list_model_get_n_items(monitors);
    struct Raw {
        GdkRectangle geometry, workarea;
        int scale;
        std::string name;
    };
    std::vector<Raw> raws;
    for (guint i = 0; i < count; ++i) {
        auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, i));
        Raw raw{};
        gdk_monitor_get_geometry(monitor, &raw.geometry);
        // Stays the whole monitor unless the X11 backend can tell the area that panels leave free.
        raw.workarea = raw.geometry;
        if (GDK_IS_X11_MONITOR(monitor)) gdk_x11_monitor_get_workarea(monitor, &raw.workarea);
        raw.scale = gdk_monitor_get_scale_factor(monitor);
        if (const char* model = gdk_monitor_get_model(monitor)) raw.name = model;
        // The connector's name is only a fallback for a monitor without a model name.
        if (const char* connector = gdk_monitor_get_connector(monitor); raw.name.empty() && connector)
            raw.name = connector;
        raws.push_back(raw);
        // g_list_model_get_item() returns a reference of its own, which has to be given back.
        g_object_unref(monitor);
    }
    if (raws.empty()) return result;
    // GDK's y grows downward from the top of the desktop; the Mac's upward from the
    // bottom of the first screen.
    const int top = raws.front().geometry.y + raws.front().geometry.height;
    // With a first monitor of 1920x1080 at y 0, top is 1080. A work area at y 30 with height 1050
    // becomes y 1080 - 1080 = 0, and a second monitor at y 0 with height 1440 becomes y 1080 -
    // 1440 = -360.
    auto flip = [top](const GdkRectangle& r) {
        return cg::Rect(r.x, top - (r.y + r.height), r.width, r.height);
    };
    for (std::size_t i = 0; i < raws.size(); ++i)
        result.push_back(std::make_shared<Screen>(flip(raws[i].geometry), flip(raws[i].workarea),
                                                  raws[i].scale > 0 ? raws[i].scale : 1, long(i), raws[i].name));
    return result;
}

cg::ImagePtr displayCreateImage(long number) {
    // A negative number has to go before the cast to guint below, which would turn it into a huge
    // index.
    if (!gtk::start() || number < 0) return nullptr;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    GListModel* monitors = gdk_display_get_monitors(display);
    if (guint(number) >= g_list_model_get_n_items(monitors)) return nullptr;
    auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, guint(number)));
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    g_object_unref(monitor);
    // GDK gives the monitor in scaled pixels; the X server counts device pixels.
    const int x = g.x * scale, y = g.y * scale, w = g.width * scale, h = g.height * scale;
    // Checked before anything is sized by w and h, so the buffer below is never made for an empty
    // or oversized image.
    if (w <= 0 || h <= 0 || w > cg::Image::maxDimension || h > cg::Image::maxDimension) return nullptr;
    Display* xdisplay = gdk_x11_display_get_xdisplay(display);
    // An untrapped error on GDK's connection would end the process (GDK's rule).
    XImage* image = nullptr;
    {
        // XGetImage waits for the server's reply, so its error arrives while the trap lives and no
        // sync() is needed. The scope ends right after the request so that the trap takes no
        // errors from later ones.
        const XErrorTrap trap(xdisplay);
        image = XGetImage(xdisplay, DefaultRootWindow(xdisplay), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    }
    if (!image) return nullptr;
    // Counts the zero bits below a channel's mask: 0xff0000 gives 16, 0xff00 gives 8, 0xff gives
    // 0. An empty mask gives 0 instead of looping for ever.
    auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    const int rs = shift(image->red_mask), gs = shift(image->green_mask), bs = shift(image->blue_mask);
    std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * 4);
    std::size_t i = 0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            // With those masks the pixel 0x336699 gives the bytes 0x33, 0x66, 0x99 and then a
            // fixed alpha of 255.
            bytes[i++] = std::uint8_t((p & image->red_mask) >> rs);
            bytes[i++] = std::uint8_t((p & image->green_mask) >> gs);
            bytes[i++] = std::uint8_t((p & image->blue_mask) >> bs);
            bytes[i++] = 255;
        }
    XDestroyImage(image);
    return cg::Image::make(w, h, std::move(bytes));
}

// The first monitor is also the one whose bottom edge is y 0 for all the others. Null when there
// are no monitors.
std::shared_ptr<Screen> Screen::mainScreen() {
    auto all = screens();
    return all.empty() ? nullptr : all.front();
}

}  // namespace ns
