/*
 * Drives real GTK windows the way a user would: it converts widget or content points to
 * root-window coordinates, sends pointer, button and key events through XTest, and runs the GLib
 * main loop so that GTK handles them. Other helpers read the outcome back, from the widget tree or
 * from the pixels of a picture. start() has to succeed first, because it provides the X server and
 * picks the X11 backend that the coordinate conversions depend on. The events travel over a
 * connection of their own, so the helpers sync it and then pump the loop before they go on.
 */
#include "GtkTesting.h"

#include "PrivateXServer.h"
#include "TestSupport.h"

#include "appkit/Gtk.h"
#include "appkit/View.h"
#include "appkit/Window.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>
#include <thread>

namespace gtktest {

namespace {

// The first call takes the display name from DISPLAY and the connection is kept for the rest of
// the process, so DISPLAY must be settled before a helper sends input.
Display* xDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

// Runs for the whole time given, even when nothing is pending, because events from the X server
// arrive with a delay. The deadline is checked between rounds, so a slow handler can make it last
// longer.
void pump(std::chrono::milliseconds total) {
    const auto end = std::chrono::steady_clock::now() + total;
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The root-window position of the window's content origin.
bool contentOnRoot(const ns::Window& window, int& x, int& y) {
    GtkWidget* w = window.gtkWindow();
    GdkSurface* surface = w ? gtk_native_get_surface(GTK_NATIVE(w)) : nullptr;
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return false;
    ::Window child = 0;
    // Gives the root position of the surface's corner. The offset of the content child is added
    // afterwards, so that a title bar inside the surface does not shift the points callers pass.
    XTranslateCoordinates(xDisplay(), gdk_x11_surface_get_xid(surface), DefaultRootWindow(xDisplay()), 0, 0, &x, &y,
                          &child);
    double cx = 0, cy = 0;
    contentOffset(window, cx, cy);
    x += int(cx);
    y += int(cy);
    return true;
}

// Moves the pointer over the content's point; false when the window is not on the screen.
bool pointAt(const ns::Window& window, int x, int y) {
    Display* d = xDisplay();
    int rx = 0, ry = 0;
    if (!contentOnRoot(window, rx, ry)) return false;
    XTestFakeMotionEvent(d, -1, rx + x, ry + y, 0);
    // Waits until the server has processed the motion; without it the request could still sit in
    // Xlib's buffer while settle() pumps.
    XSync(d, False);
    settle();
    return true;
}

// The root-window position of a point of a widget, through the X window of its native
// (a window or a popover).
bool widgetOnRoot(GtkWidget* widget, double fx, double fy, int& x, int& y) {
    if (!widget || !gtk_widget_get_mapped(widget)) return false;
    GtkNative* native = gtk_widget_get_native(widget);
    GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return false;
    // fx and fy are fractions of the widget's size: in a widget 200 wide, 0.25 means x = 50, and
    // 0.5 for both is the centre.
    graphene_point_t at = GRAPHENE_POINT_INIT(float(gtk_widget_get_width(widget) * fx),
                                              float(gtk_widget_get_height(widget) * fy));
    graphene_point_t inNative;
    if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &at, &inNative)) return false;
    double sx = 0, sy = 0;
    // Widget coordinates and surface coordinates can have different origins, for instance where a
    // window draws its own shadow; the transform is the distance between them.
    gtk_native_get_surface_transform(native, &sx, &sy);
    ::Window child = 0;
    XTranslateCoordinates(xDisplay(), gdk_x11_surface_get_xid(surface), DefaultRootWindow(xDisplay()),
                          int(inNative.x + sx), int(inNative.y + sy), &x, &y, &child);
    return true;
}

// Moves the pointer to a point of a widget, as a user's hand does before a click or a turn.
bool pointAt(GtkWidget* widget, double fx, double fy) {
    int x = 0, y = 0;
    if (!widgetOnRoot(widget, fx, fy, x, y)) return false;
    Display* d = xDisplay();
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XSync(d, False);
    settle();
    return true;
}

}  // namespace

// XTest buttons act wherever the pointer is, so the pointer has to be moved first. True means that
// the events were sent, not that the widget reacted to them.
bool clickWidget(_GtkWidget* widget, double fx, double fy) {
    if (!pointAt(widget, fx, fy)) return false;
    Display* d = xDisplay();
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    settle();
    return true;
}

bool turnWheel(_GtkWidget* widget, double fx, double fy, int notches) {
    if (!pointAt(widget, fx, fy)) return false;
    Display* d = xDisplay();
    // X's wheel is buttons 4 (up) and 5 (down), one click a notch.
    const unsigned button = notches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(d, button, True, 0);
        XTestFakeButtonEvent(d, button, False, 0);
        XSync(d, False);
        // Lets GTK handle each notch before the next one is sent.
        pump(std::chrono::milliseconds(20));
    }
    settle();
    return true;
}

// Searches depth first below root and does not test root itself. Unmapped labels are passed over,
// so a hidden label with the same text is not returned.
_GtkWidget* labelIn(_GtkWidget* root, const char* text) {
    for (GtkWidget* c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c)) {
        if (GTK_IS_LABEL(c) && g_strcmp0(gtk_label_get_text(GTK_LABEL(c)), text) == 0 && gtk_widget_get_mapped(c))
            return c;
        if (GtkWidget* found = labelIn(c, text)) return found;
    }
    return nullptr;
}

namespace {
GtkWidget* scrolledIn(GtkWidget* root) {
    for (GtkWidget* c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c)) {
        if (GTK_IS_SCROLLED_WINDOW(c)) return c;
        if (GtkWidget* found = scrolledIn(c)) return found;
    }
    return nullptr;
}
}  // namespace

// Looks at direct children only, which is where a GtkDropDown keeps its popover.
_GtkWidget* popoverOf(_GtkWidget* dropDown) {
    for (GtkWidget* c = gtk_widget_get_first_child(dropDown); c; c = gtk_widget_get_next_sibling(c))
        if (GTK_IS_POPOVER(c)) return c;
    return nullptr;
}

bool pickFromDropDown(_GtkWidget* dropDown, const char* title) {
    auto listShown = [&] {
        GtkWidget* list = popoverOf(dropDown);
        return list && gtk_widget_get_mapped(list);
    };
    // A click that lands while another list is still closing opens nothing; one more does.
    for (int attempt = 0; attempt < 3 && !listShown(); ++attempt) {
        if (!clickWidget(dropDown)) return false;
        // Gives the list up to 50 × 10 ms, half a second, to appear before another click is tried;
        // a click on an open list could close it again.
        for (int i = 0; i < 50 && !listShown(); ++i) pump(std::chrono::milliseconds(10));
    }
    GtkWidget* list = popoverOf(dropDown);
    // Waits for either the row or a scrolled window. The scrolling below relies on this: when the
    // row is not there, scrolledIn has a result to work on.
    if (!listShown() || !waitUntil([&] { return labelIn(list, title) != nullptr || scrolledIn(list); })) return false;
    // A long list shows only some rows: scroll down page by page until the row shows.
    if (!labelIn(list, title)) {
        GtkAdjustment* along = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolledIn(list)));
        for (double value = gtk_adjustment_get_lower(along); !labelIn(list, title) &&
                                                             value <= gtk_adjustment_get_upper(along);
             value += gtk_adjustment_get_page_size(along) / 2) {
            // Half a page at a time makes neighbouring views overlap, so a row cut off at one edge
            // shows fully in the next. GTK clamps the value, so the last steps stay at the end of
            // the list. Settling gives the list time to fill in the rows for the new position.
            gtk_adjustment_set_value(along, value);
            settle();
        }
        if (!labelIn(list, title)) return false;
    }
    settle();
    // The label is looked up again because scrolling can reuse the row widgets for other items.
    if (!clickWidget(labelIn(list, title))) return false;
    // A pick closes the list; a refused one leaves it open.
    for (int i = 0; i < 50 && gtk_widget_get_mapped(list); ++i) pump(std::chrono::milliseconds(10));
    settle();
    // The pointer crosses back into the window, as a user's hand would, so that GTK
    // knows it is there before the next click.
    int x = 0, y = 0;
    if (widgetOnRoot(dropDown, 0.5, 0.5, x, y)) {
        Display* d = xDisplay();
        // Goes to a point 40 pixels below the centre and then to the centre itself, so the pointer
        // really moves inside the window.
        for (int dy : {40, 0}) {
            XTestFakeMotionEvent(d, -1, x, y + dy, 0);
            XSync(d, False);
            pump(std::chrono::milliseconds(30));
        }
    }
    settle();
    return true;
}

bool dragWidget(_GtkWidget* widget, double fromX, double toX) {
    int x0 = 0, y = 0, x1 = 0;
    // Both ends are worked out before the button goes down, so a false return leaves no button
    // pressed.
    if (!widgetOnRoot(widget, fromX, 0.5, x0, y) || !widgetOnRoot(widget, toX, 0.5, x1, y)) return false;
    Display* d = xDisplay();
    XTestFakeMotionEvent(d, -1, x0, y, 0);
    XSync(d, False);
    settle();
    XTestFakeButtonEvent(d, 1, True, 0);
    XSync(d, False);
    settle();
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the rounding small and makes the last step land
        // exactly on x1: from 100 to 180 the stops are 110, 120 and so on up to 180. Intermediate
        // motions are needed because GTK recognises a drag by movement while the button is held.
        XTestFakeMotionEvent(d, -1, x0 + (x1 - x0) * i / steps, y, 0);
        XSync(d, False);
        pump(std::chrono::milliseconds(30));
    }
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    settle();
    return true;
}

// The variables are set before GTK starts because it reads them while initialising. Cairo draws
// without a GPU, and x11 is required since the conversions here reject other surfaces.
bool start() {
    if (!sstest::ensurePrivateXServer()) return false;
    ::setenv("GSK_RENDERER", "cairo", 1);
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("GTK_A11Y", "none", 1);
    return ns::gtk::start();
}

// Tries each folder of PATH in turn: "/usr/bin:/bin" leads to /usr/bin/Xvfb and then /bin/Xvfb.
// Empty entries are skipped, and an unset PATH gives false.
bool xvfbInstalled() {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        if (!folder.empty() && ::access((folder + "/Xvfb").c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        rest = rest.substr(colon + 1);
    }
    return false;
}

bool waitUntil(const std::function<bool()>& condition) { return waitUntil(condition, std::chrono::seconds(5)); }

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check after the deadline, for a condition that came true during the final sleep; it
    // also means that a limit of zero still tests once.
    return condition();
}

void settle() { pump(std::chrono::milliseconds(150)); }

// Adds up the frames from the view to its topmost ancestor, with y counted downwards from the top.
// In an unflipped parent y counts from the bottom: a view at y 25 with height 30 in a parent 200
// high comes out at 200 - 25 - 30 = 145.
cg::Rect inWindow(const ns::View& view) {
    const cg::Rect r = view.frame();
    auto parent = view.superview();
    if (!parent) return r;
    const cg::Rect p = inWindow(*parent);
    const cg::Float y = parent->isFlipped() ? r.origin.y : p.size.height - r.origin.y - r.size.height;
    return {p.origin.x + r.origin.x, p.origin.y + y, r.size.width, r.size.height};
}

void contentOffset(const ns::Window& window, double& x, double& y) {
    x = y = 0;
    GtkWidget* w = window.gtkWindow();
    if (!w) return;
    GtkWidget* content = gtk_window_get_child(GTK_WINDOW(w));
    graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), at;
    if (content && gtk_widget_compute_point(content, w, &origin, &at)) {
        x = at.x;
        y = at.y;
    }
}

void pressKey(const ns::Window& window, const std::string& key, const std::string& modifier) {
    Display* d = xDisplay();
    int x = 0, y = 0;
    // While X's focus follows the pointer, keys go to the window beneath it, so the pointer is put
    // just inside the content first.
    if (contentOnRoot(window, x, y)) XTestFakeMotionEvent(d, -1, x + 2, y + 2, 0);
    XSync(d, False);
    settle();
    KeyCode mod = modifier.empty() ? 0 : XKeysymToKeycode(d, XStringToKeysym(modifier.c_str()));
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(key.c_str()));
    // The modifier encloses both key events, so that GTK sees the press with the modifier held,
    // and it is released at the end so that it does not affect later input.
    if (mod) XTestFakeKeyEvent(d, mod, True, 0);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    if (mod) XTestFakeKeyEvent(d, mod, False, 0);
    XSync(d, False);
    settle();
}

void clickAt(const ns::Window& window, int x, int y) { clickAt(window, x, y, {}); }

void clickAt(const ns::Window& window, int x, int y, const std::string& modifier) {
    // Returns before the modifier is pressed, so a window that is not on the screen leaves no key
    // held down.
    if (!pointAt(window, x, y)) return;
    Display* d = xDisplay();
    const KeyCode mod = modifier.empty() ? 0 : XKeysymToKeycode(d, XStringToKeysym(modifier.c_str()));
    if (mod) {
        XTestFakeKeyEvent(d, mod, True, 0);
        XSync(d, False);
        settle();
    }
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    settle();
    if (mod) {
        XTestFakeKeyEvent(d, mod, False, 0);
        XSync(d, False);
        settle();
    }
}

void movePointerTo(const ns::Window& window, int x, int y) { pointAt(window, x, y); }

std::shared_ptr<ns::Window> showInWindow(const std::shared_ptr<ns::View>& view, double width) {
    auto window = ns::Window::make({0, 0, width + 20, 80}, ns::WindowStyleMask::titled);
    view->setFrame({10, 25, width, 30});
    window->contentView()->addSubview(view);
    window->makeKeyAndOrderFront();
    // A view that never maps is recorded as a failure, yet the window is still returned and the
    // test goes on.
    EXPECT_TRUE(waitUntil([&] { return gtk_widget_get_mapped(view->gtkWidget()); }));
    settle();
    return window;
}

std::filesystem::path writeSnapshot(ns::Window& window, const std::string& name) {
    const auto path = bvtest::picturesFolder() / (name + ".png");
    return window.writeSnapshot(path) ? path : std::filesystem::path{};
}

std::optional<TextRows> textRows(const cg::Image& picture, cg::Rect area) {
    // Rounds outwards so that partly covered pixels count, then clamps to the picture. An area
    // wholly outside leaves the loops nothing to do, and the result is nullopt.
    const int x0 = std::max(0, int(std::floor(area.minX()))), x1 = std::min(picture.width(), int(std::ceil(area.maxX())));
    const int y0 = std::max(0, int(std::floor(area.minY()))), y1 = std::min(picture.height(), int(std::ceil(area.maxY())));
    // Text is dark on the light theme's backgrounds; antialiased edges count from half.
    auto dark = [&](int x, int y) {
        const std::uint8_t* p = picture.row(y).data() + std::size_t(x) * 4;
        // Needs more than half opacity and a weighted brightness below the middle: pure red gives
        // 0.3 × 255 = 76.5 and counts as dark, pure green gives about 150 and does not.
        return p[3] > 128 && 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2] < 128;
    };
    std::optional<TextRows> rows;
    std::vector<int> columnBottoms;
    for (int x = x0; x < x1; ++x) {
        int last = -1;
        for (int y = y0; y < y1; ++y)
            if (dark(x, y)) {
                if (!rows) rows = TextRows{y, y, y};
                rows->top = std::min(rows->top, y);
                rows->bottom = std::max(rows->bottom, y);
                last = y;
            }
        if (last >= 0) columnBottoms.push_back(last);
    }
    if (!rows) return rows;
    // Most columns of a line end on its baseline: only descenders go lower, while bars
    // and round bottoms end on it or a little above. The deepest quarter of the columns
    // reaches it.
    std::sort(columnBottoms.begin(), columnBottoms.end(), std::greater<>());
    // With column bottoms 14, 10, 10, 10, 10, 9, 9, 6 the index is 8 / 4 = 2 and the baseline 10,
    // so the lone descender at 14 is ignored. The vector has at least one entry here, because rows
    // is set.
    rows->baseline = columnBottoms[columnBottoms.size() / 4];
    return rows;
}

std::optional<cg::Rect> shownRect(const ns::Window& window, _GtkWidget* widget) {
    GtkWidget* w = window.gtkWindow();
    GtkWidget* content = w ? gtk_window_get_child(GTK_WINDOW(w)) : nullptr;
    if (!content || !widget || !gtk_widget_get_mapped(widget)) return std::nullopt;
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(widget, content, &bounds)) return std::nullopt;
    return cg::Rect{bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
}

// Unlike labelIn, this tests the widget itself and does not enter popovers, so for a drop-down it
// finds the label on the button and not a row of its list.
_GtkWidget* shownLabel(_GtkWidget* widget) {
    if (!widget || GTK_IS_POPOVER(widget) || !gtk_widget_get_mapped(widget)) return nullptr;
    if (GTK_IS_LABEL(widget)) return widget;
    for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c))
        if (GtkWidget* found = shownLabel(c)) return found;
    return nullptr;
}

KeptTheme::KeptTheme() {
    // Copies the text, since a later setenv may invalidate the pointer from getenv. An unset
    // variable leaves variable_ empty, so that the destructor unsets it rather than setting an
    // empty value.
    if (const char* users = std::getenv("GTK_THEME")) variable_ = users;
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name_, "gtk-application-prefer-dark-theme",
                 &prefersDark_, nullptr);
}

KeptTheme::~KeptTheme() {
    if (variable_) ::setenv("GTK_THEME", variable_->c_str(), 1);
    else ::unsetenv("GTK_THEME");
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", name_, "gtk-application-prefer-dark-theme", prefersDark_,
                 nullptr);
    // g_object_get handed over its own copy of the name, which is freed here, after g_object_set
    // has used it.
    g_free(name_);
}

}  // namespace gtktest
