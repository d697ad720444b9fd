// The GTK side of ns::Window: making the GtkWindow, placing the views' widgets at their
// solved frames, drawing views, key events, sheets and snapshots.
#include "appkit/Application.h"
#include "appkit/Dragging.h"
#include "appkit/Gtk.h"
#include "appkit/KeyCodes.h"
#include "appkit/Screen.h"
#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/gtk/GtkParts.h"

#include "coregraphics/Context.h"
#include "coregraphics/ImageDestination.h"
#include "coregraphics/PixelConversion.h"
#include "coregraphics/appkit/GraphicsContext.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "foundation/URL.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSWindow");
    return l;
}

// The view a drawing area shows.
struct DrawingTarget {
    // Weak, because the widget can outlive its view; the callbacks then find nothing to lock and
    // do nothing.
    std::weak_ptr<View> view;
};

// Paints the layer's background first and the view's own content over it. A view that has only a
// background colour ends after the fill. The fill covers the whole area, so it does not matter
// that it comes before the flip.
void drawView(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer data) {
    auto view = static_cast<DrawingTarget*>(data)->view.lock();
    if (!view) return;
    guarded(logger(), "Drawing a view", [&] {
        auto context = cg::Context::makeOver(cr, width, height);
        if (!context) return;
        if (view->wantsLayer && view->layerBackgroundColor) {
            context->setFillColor(*view->layerBackgroundColor);
            context->fill(cg::Rect(0, 0, width, height));
        }
        if (!view->drawsContent()) return;
        // A flipped view draws with y down, so its axis is turned over. With a height of 100, the
        // view's y 10 becomes 100 - 10 = 90 in the y-up context, which is 10 below the top.
        if (view->isFlipped()) {
            context->translateBy(0, height);
            context->scaleBy(1, -1);
        }
        CurrentContextScope scope(GraphicsContext::make(context));
        view->draw(view->bounds());
    });
}

// A point of a view's widget in the window's coordinates (points, y up).
std::optional<cg::Point> windowLocation(GtkWidget* widget, const View& view, double x, double y) {
    // Goes through the window's container rather than adding up view frames, so scroll offsets and
    // nested containers are included. With a content view 600 high, a point 150 below the top
    // comes out as y 450. There is no result when the view has no window or GTK finds no path
    // between the two widgets.
    auto window = view.window();
    if (!window || !window->contentView()) return std::nullopt;
    // The window's own container: views may sit in nested containers (scroll views).
    GtkWidget* content = window->gtkWindow() ? gtk_window_get_child(GTK_WINDOW(window->gtkWindow())) : nullptr;
    if (!content) return std::nullopt;
    graphene_point_t from = GRAPHENE_POINT_INIT(float(x), float(y));
    graphene_point_t to;
    if (!gtk_widget_compute_point(widget, content, &from, &to)) return std::nullopt;
    return cg::Point{to.x, window->contentView()->frame().size.height - to.y};
}

// GTK's press count is passed on as the click count, so the second press of a double click arrives
// as 2. The event goes to the window and not straight to the view.
void onDrawingPressed(GtkGestureClick* gesture, int clicks, double x, double y, gpointer data) {
    auto view = static_cast<DrawingTarget*>(data)->view.lock();
    if (!view) return;
    guarded(logger(), "A click", [&] {
        GtkWidget* widget = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(gesture));
        auto window = view->window();
        const auto location = windowLocation(widget, *view, x, y);
        if (!window || !location) return;
        GdkModifierType state = gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(gesture));
        window->sendEvent(Event::mouseEvent(EventType::leftMouseDown, *location, clicks,
                                            gtk::modifierFlagsForGdkState(state)));
    });
}

void onPointerMotion(GtkEventControllerMotion* motion, double x, double y, gpointer data) {
    auto view = static_cast<DrawingTarget*>(data)->view.lock();
    if (!view) return;
    guarded(logger(), "Pointer motion", [&] {
        GtkWidget* widget = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(motion));
        if (const auto location = windowLocation(widget, *view, x, y)) view->trackPointer(location);
    });
}

// No location tells the view that the pointer has left it.
void onPointerLeave(GtkEventControllerMotion*, gpointer data) {
    auto view = static_cast<DrawingTarget*>(data)->view.lock();
    if (view) guarded(logger(), "Pointer motion", [&] { view->trackPointer(std::nullopt); });
}

// What a drop target keeps: the view it delivers to.
struct DropLink {
    std::weak_ptr<View> view;
};

bool registered(const View& view, std::string_view type) {
    const auto& types = view.registeredDraggedTypes();
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Turns a GTK drop into a DraggingInfo: the pasteboard and the items are filled from the dropped
// value, then the view decides. Each early return leaves taken at FALSE, which tells GTK that the
// drop was refused, for instance when the view has not registered the type that arrived.
gboolean onDrop(GtkDropTarget* target, const GValue* value, double, double, gpointer data) {
    auto view = static_cast<DropLink*>(data)->view.lock();
    if (!view) return FALSE;
    gboolean taken = FALSE;
    guarded(logger(), "A drop", [&] {
        static std::int64_t sequence = 0;
        DraggingInfo info;
        // Counts every drop that reaches a live view, refused ones included, so a number is not
        // used twice in this process.
        info.draggingSequenceNumber = ++sequence;
        // GTK knows the drag only when it started in this process.
        if (GdkDrop* drop = gtk_drop_target_get_current_drop(target))
            if (GdkDrag* drag = gdk_drop_get_drag(drop)) info.draggingSource = fmt::format("<GdkDrag: {}>", static_cast<void*>(drag));
        auto& board = *info.draggingPasteboard;
        board.clearContents();
        std::vector<URL> urls;
        if (G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) {
            if (!registered(*view, PasteboardType::fileURL) && !registered(*view, PasteboardType::URL)) return;
            for (GSList* l = gdk_file_list_get_files(static_cast<GdkFileList*>(g_value_get_boxed(value))); l; l = l->next) {
                GFile* file = G_FILE(l->data);
                // A file without a local path gives null here and is passed on by its URI instead.
                // Both strings belong to the caller and are freed after use. A URI that does not
                // parse is left out, so the item count below can be smaller than the number of
                // files dropped.
                if (char* path = g_file_get_path(file)) {
                    urls.push_back(URL::fileURL(path));
                    g_free(path);
                } else if (char* uri = g_file_get_uri(file)) {
                    if (auto url = URL::from(uri)) urls.push_back(*url);
                    g_free(uri);
                }
            }
            board.writeURLs(urls);
            for (const auto& url : urls) info.items.push_back(std::make_shared<DraggingItem>(SecureCodingItem(url)));
            info.numberOfValidItemsForDrop = std::int64_t(urls.size());
        } else if (G_VALUE_HOLDS_STRING(value)) {
            if (!registered(*view, PasteboardType::string)) return;
            const char* text = g_value_get_string(value);
            // A string value may hold null, which becomes empty text, since a std::string cannot
            // be made from null.
            board.setString(text ? text : "", PasteboardType::string);
            info.items.push_back(std::make_shared<DraggingItem>(SecureCodingItem(std::string(text ? text : ""))));
            info.numberOfValidItemsForDrop = 1;
        } else {
            return;
        }
        taken = view->performDragOperation(info) ? TRUE : FALSE;
    });
    return taken;
}

// A drop target on the widget of a view that registered dragged types, made once.
void attachDropTarget(GtkWidget* widget, const std::shared_ptr<View>& view) {
    // Runs for every placed view on each display pass. The data key on the widget marks that a
    // target is already there; without it each pass would add another and one drop would be
    // delivered several times. A view that registers its types late gets its target on the next
    // pass.
    if (view->registeredDraggedTypes().empty() || g_object_get_data(G_OBJECT(widget), "ns-drop-target")) return;
    // The type is left invalid here because two types are accepted, and they are set just below.
    GtkDropTarget* target = gtk_drop_target_new(G_TYPE_INVALID, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    GType types[] = {GDK_TYPE_FILE_LIST, G_TYPE_STRING};
    gtk_drop_target_set_gtypes(target, types, G_N_ELEMENTS(types));
    // The link is deleted with the signal's closure, so it lives as long as the drop target that
    // uses it.
    g_signal_connect_data(target, "drop", G_CALLBACK(onDrop), new DropLink{view},
                          [](gpointer p, GClosure*) { delete static_cast<DropLink*>(p); }, GConnectFlags(0));
    gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(target));
    // Only a marker: the widget took ownership of the controller in the call above.
    g_object_set_data(G_OBJECT(widget), "ns-drop-target", target);
}

GtkWidget* makeDrawingArea(const std::shared_ptr<View>& view) {
    GtkWidget* area = gtk_drawing_area_new();
    auto* target = new DrawingTarget{view};
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area), drawView, target,
                                   [](gpointer p) { delete static_cast<DrawingTarget*>(p); });
    // The draw function's target lives as long as the widget, and so do its controllers.
    GtkGesture* click = gtk_gesture_click_new();
    // Other buttons do not start a click here.
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), GDK_BUTTON_PRIMARY);
    // Connected without a destroy function on purpose: the draw function above already deletes the
    // shared target, and a second delete would free it twice.
    g_signal_connect(click, "pressed", G_CALLBACK(onDrawingPressed), target);
    gtk_widget_add_controller(area, GTK_EVENT_CONTROLLER(click));
    GtkEventController* motion = gtk_event_controller_motion_new();
    // Enter and motion carry the same arguments, so one handler serves both and the view learns of
    // the pointer as soon as it comes in.
    g_signal_connect(motion, "enter", G_CALLBACK(onPointerMotion), target);
    g_signal_connect(motion, "motion", G_CALLBACK(onPointerMotion), target);
    g_signal_connect(motion, "leave", G_CALLBACK(onPointerLeave), target);
    gtk_widget_add_controller(area, motion);
    return area;
}

// Controls make their widgets when a window first shows them; made before layout, they
// are measured by GTK from the first pass.
void makeWidgets(const View& view) {
    // Called for its effect, the result is not used. Hidden views are visited as well.
    view.gtkWidget();
    for (const auto& sub : view.subviews()) makeWidgets(*sub);
}

// Rounds the edges, not the size, so that views that touch stay touching. With x 10.4 and width
// 20.3 the edges 10.4 and 30.7 become 10 and 31, a width of 21, and a neighbour that starts at
// 30.7 starts at 31 too. A negative size becomes 0.
GdkRectangle pixelRect(cg::Rect r) {
    const int left = int(std::lround(r.origin.x));
    const int top = int(std::lround(r.origin.y));
    const int right = int(std::lround(r.origin.x + r.size.width));
    const int bottom = int(std::lround(r.origin.y + r.size.height));
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// A view's frame in the window's y-down coordinates, from its parent's.
cg::Rect childRect(const View& view, cg::Rect parent, bool parentFlipped) {
    // In a parent 100 high, a child at y 10 with height 20 lies 100 - 10 - 20 = 70 below the
    // parent's top, or 10 below it when the parent is flipped. The parent's own origin is added,
    // so the result can serve as the parent rectangle for the next level.
    const cg::Rect f = view.frame();
    const cg::Float y = parentFlipped ? f.origin.y : parent.size.height - f.origin.y - f.size.height;
    return {parent.origin.x + f.origin.x, parent.origin.y + y, f.size.width, f.size.height};
}

// Covers the keys whose text on the Mac differs from what GDK would give; nothing is returned for
// the others, and keyText() then asks GDK.
std::optional<std::string> functionKeyText(guint keyval) {
    // NSEvent's function-key characters.
    auto utf8 = [](char32_t c) {
        // Three bytes are enough for the range used here: 0xF700 becomes EF 9C 80.
        std::string s;
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
        return s;
    };
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return std::string("\r");
    case GDK_KEY_Escape: return std::string("\x1b");
    case GDK_KEY_Tab: return std::string("\t");
    // The Mac sends 0x7f for the key that deletes backwards; the forward Delete key has a
    // function-key character of its own below.
    case GDK_KEY_BackSpace: return std::string("\x7f");
    case GDK_KEY_Up: return utf8(0xF700);
    case GDK_KEY_Down: return utf8(0xF701);
    case GDK_KEY_Left: return utf8(0xF702);
    case GDK_KEY_Right: return utf8(0xF703);
    case GDK_KEY_Delete: return utf8(0xF728);
    case GDK_KEY_Home: return utf8(0xF729);
    case GDK_KEY_End: return utf8(0xF72B);
    case GDK_KEY_Page_Up: return utf8(0xF72C);
    case GDK_KEY_Page_Down: return utf8(0xF72D);
    default: break;
    }
    // The key values of F1 to F12 follow one another, and so do the characters: F5 gives 0xF704 +
    // 4 = 0xF708.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return utf8(0xF704 + (keyval - GDK_KEY_F1));
    return std::nullopt;
}

std::optional<std::string> keyText(guint keyval) {
    if (auto f = functionKeyText(keyval)) return f;
    const gunichar c = gdk_keyval_to_unicode(keyval);
    // Zero means that the key makes no character, as with most keys that only act.
    if (c == 0) return std::nullopt;
    char buffer[8] = {};
    const int n = g_unichar_to_utf8(c, buffer);
    // g_unichar_to_utf8() writes no terminator, so the returned length decides how much is taken.
    return std::string(buffer, std::size_t(n));
}

// The flag a modifier key holds.
unsigned modifierFlagForKeyval(guint keyval) {
    // A modifier without a flag of its own gives 0, which leaves the flags in onKey() as they
    // were. The AltGr key counts as option.
    switch (keyval) {
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return ModifierFlags::shift;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return ModifierFlags::control;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
    case GDK_KEY_ISO_Level3_Shift: return ModifierFlags::option;
    case GDK_KEY_Super_L:
    case GDK_KEY_Super_R: return ModifierFlags::command;
    case GDK_KEY_Caps_Lock: return ModifierFlags::capsLock;
    default: return 0;
    }
}

// Lets signal handlers reach the window without keeping it alive. Each handler locks it for the
// length of its call and does nothing once the window is gone.
struct WindowLink {
    std::weak_ptr<Window> window;
};

// Handles presses and releases alike. Because the controller sits on the window in the capture
// phase, this runs before any focused widget, and a TRUE result keeps the key from reaching that
// widget. The order is local monitors, then key equivalents, then either GTK's focused widget or
// the first responder.
gboolean onKey(GtkEventControllerKey* controller, guint keyval, guint keycode, GdkModifierType state, gpointer data,
               bool down) {
    auto window = static_cast<WindowLink*>(data)->window.lock();
    if (!window) return FALSE;
    if (!window->isOnScreen()) return FALSE;
    // Modifier keys alone change flags; they are no key events on the Mac, but flags-changed
    // events, which local monitors see and the first responder gets.
    if (GdkEvent* current = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
        current && gdk_key_event_is_modifier(current)) {
        gboolean swallowed = FALSE;
        guarded(logger(), "A flags change", [&] {
            unsigned flags = gtk::modifierFlagsForGdkState(state);
            // GDK reports the modifiers as they were before the event: pressing Shift arrives
            // without the shift flag and releasing it arrives with it. So the key's own bit is
            // added on a press and taken away on a release.
            const unsigned bit = modifierFlagForKeyval(keyval);
            flags = down ? (flags | bit) : (flags & ~bit);
            const Event e = Event::keyEvent(EventType::flagsChanged, std::string(), std::string(), flags,
                                            virtualKeyCodeForXKeycode(keycode), false,
                                            double(gdk_event_get_time(current)) / 1000.0);
            // A monitor can pass the event on, perhaps changed, or return nothing, which swallows
            // it.
            auto passed = EventMonitors::runLocalMonitors(e);
            if (!passed) {
                swallowed = TRUE;
                return;
            }
            // While a GTK widget has the focus the first responder is not told. The result stays
            // FALSE either way, so GTK also gets the modifier key.
            if (gtk_window_get_focus(GTK_WINDOW(window->gtkWindow())) == nullptr)
                window->firstResponder()->flagsChanged(*passed);
        });
        return swallowed;
    }
    gboolean handled = FALSE;
    guarded(logger(), "A key event", [&] {
        // Shift still applies to the characters that ignore modifiers, as on the Mac.
        guint plain = keyval;
        GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
        if (event) {
            GdkDisplay* display = gdk_event_get_display(event);
            guint translated = 0;
            // Translates the key again with only Shift and Caps Lock in force, in the layout the
            // event came with. On a German layout AltGr+Q types @, while the plain text is q. If
            // there is no event or the translation fails, plain stays the key value that arrived.
            if (gdk_display_translate_key(display, keycode, GdkModifierType(state & (GDK_SHIFT_MASK | GDK_LOCK_MASK)),
                                          int(gdk_key_event_get_layout(event)), &translated, nullptr, nullptr, nullptr))
                plain = translated;
        }
        const unsigned short code = virtualKeyCodeForXKeycode(keycode);
        // Event times come in milliseconds and are passed on in seconds: 3500 becomes 3.5.
        const auto passed = EventMonitors::runLocalMonitors(
            Event::keyEvent(down ? EventType::keyDown : EventType::keyUp, keyText(keyval), keyText(plain),
                            gtk::modifierFlagsForGdkState(state), code, false,
                            event ? double(gdk_event_get_time(event)) / 1000.0 : 0.0));
        if (!passed) {
            handled = TRUE;
            return;
        }
        const Event& e = *passed;
        // Asked before the focus check below, so that a shortcut works while a text field has the
        // focus. Releases never trigger one.
        if (down && window->performKeyEquivalent(e)) {
            handled = TRUE;
            return;
        }
        // A focused widget (a text field, a button) handles its own keys in GTK.
        if (gtk_window_get_focus(GTK_WINDOW(window->gtkWindow())) != nullptr) return;
        auto responder = window->firstResponder();
        if (down) responder->keyDown(e);
        else responder->keyUp(e);
        // Set whether or not the responder had a use for the key, so that GTK does not act on it a
        // second time.
        handled = TRUE;
    });
    return handled;
}

gboolean onKeyPressed(GtkEventControllerKey* c, guint keyval, guint keycode, GdkModifierType state, gpointer data) {
    return onKey(c, keyval, keycode, state, data, true);
}

void onKeyReleased(GtkEventControllerKey* c, guint keyval, guint keycode, GdkModifierType state, gpointer data) {
    // GTK's release signal has no result to return, so the one from onKey() is dropped.
    onKey(c, keyval, keycode, state, data, false);
}

// GTK's active state is the key status: losing it posts NSWindowDidResignKeyNotification.
void onActiveChanged(GObject* object, GParamSpec*, gpointer data) {
    auto window = static_cast<WindowLink*>(data)->window.lock();
    if (!window) return;
    guarded(logger(), "A key-status change", [&] { window->keyStatusChanged(gtk_window_is_active(GTK_WINDOW(object)) != FALSE); });
}

gboolean onCloseRequest(GtkWindow*, gpointer data) {
    if (auto window = static_cast<WindowLink*>(data)->window.lock())
        guarded(logger(), "Closing a window", [&] { window->performClose(); });
    // TRUE stops GTK's default handler, which would destroy the window at once. Closing is left to
    // performClose(), so the GtkWindow goes only when our own window decides so.
    return TRUE;
}

// A press that no widget took, on a window movable by its background, starts a move.
void onBackgroundPressed(GtkGestureClick* gesture, int, double x, double y, gpointer data) {
    auto window = static_cast<WindowLink*>(data)->window.lock();
    if (!window || !window->isMovableByWindowBackground) return;
    GtkWidget* widget = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(gesture));
    // Only the background moves the window: the container itself, or what a view draws.
    GtkWidget* picked = gtk_widget_pick(widget, x, y, GTK_PICK_DEFAULT);
    // The pick passes over widgets that cannot be targets, which displayIfNeeded() sets for views
    // that let clicks through. A press on a label or another control finds that widget and starts
    // no move.
    if (picked != widget && !(picked && GTK_IS_DRAWING_AREA(picked))) return;
    GtkNative* native = gtk_widget_get_native(widget);
    GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
    GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(gesture));
    if (!surface || !GDK_IS_TOPLEVEL(surface) || !event) return;
    // The position is converted from the container to the widget that owns the surface. If GTK
    // cannot convert it, the container's own coordinates are used.
    double nx = x, ny = y;
    graphene_point_t from = GRAPHENE_POINT_INIT(float(x), float(y)), at;
    if (gtk_widget_compute_point(widget, GTK_WIDGET(native), &from, &at)) {
        nx = at.x;
        ny = at.y;
    }
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), gdk_event_get_device(event), int(gdk_button_event_get_button(event)), nx,
                            ny, gdk_event_get_time(event));
}

}  // namespace

// destroy() can run twice, first from closeOnScreen() and then from here. It resets the idle id
// and every pointer and empties the map, so the second run finds nothing left to do.
Window::GtkParts::~GtkParts() { destroy(); }

void Window::GtkParts::unplaceDeepestFirst(std::vector<std::unordered_map<const View*, Placed>::iterator>& entries) {
    // Widgets inside the views' own containers go before those containers can, at any
    // depth: a scroll view's widget may be the only hold on the container inside it (a
    // list in a panel that scrolls).
    std::vector<std::pair<int, Placed*>> order;
    // All depths are taken before the first removal, since removing a widget cuts the chain of
    // parents that is being counted. A widget placed directly in the window's container has depth
    // 3 (itself, the container, the window), and one inside a scroll view has more. Pointers into
    // the map stay valid because its elements do not move.
    for (auto it : entries) {
        int depth = 0;
        for (GtkWidget* w = it->second.widget; w; w = gtk_widget_get_parent(w)) ++depth;
        order.emplace_back(depth, &it->second);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The map entries are left in place; the callers erase them afterwards.
    for (const auto& [depth, p] : order)
        if (p->container) p->container->remove(p->widget);
}

void Window::GtkParts::destroy() {
    if (idle != 0) g_source_remove(idle);
    idle = 0;
    std::vector<std::unordered_map<const View*, Placed>::iterator> all;
    for (auto it = placed.begin(); it != placed.end(); ++it) all.push_back(it);
    // Done while the window still exists, because destroying it takes down the containers that the
    // entries point to.
    unplaceDeepestFirst(all);
    placed.clear();
    if (window) {
        // GTK 4.8 leaves the window's compute-size handler on its surface, which can outlive
        // the window (GDK still holds it while X events or a size pass for it are due): a
        // window closed soon after it was shown, on a busy machine, was then used after
        // it was freed.
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
        // Our own reference keeps the surface alive across gtk_window_destroy(), so that its
        // handlers can be disconnected afterwards. They are found by their data pointer, which is
        // only compared, so it does not matter that the window may be freed by then.
        if (surface) g_object_ref(surface);
        gtk_window_destroy(GTK_WINDOW(window));
        if (surface) {
            g_signal_handlers_disconnect_matched(surface, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, window);
            g_object_unref(surface);
        }
    }
    window = nullptr;
    // Not deleted here: it is a managed widget that went with the GtkWindow.
    container = nullptr;
    if (background) g_object_unref(background);
    background = nullptr;
}

std::shared_ptr<Window> Window::make(cg::Rect contentRect, unsigned styleMask) {
    return makeOnScreen<Window>(contentRect, styleMask);
}

// 0 means that GTK could not be started; 1 is the value for a display without monitors.
double Window::onScreenScale() {
    if (!gtk::start()) return 0;
    double scale = 1;
    if (auto screen = Screen::mainScreen()) scale = screen->backingScaleFactor();
    return scale;
}

// Builds the GTK half of a window that already exists as an object, without showing it. The window
// has to be held by a shared_ptr, since each signal keeps a weak one. The container is made before
// setContentView(), so that the content view finds the place where its widgets will go.
void Window::putOnScreen(const std::shared_ptr<Window>& window, cg::Rect contentRect, unsigned styleMask) {
    window->styleMask_ = styleMask;
    window->gtk_ = std::make_unique<GtkParts>();
    auto& parts = *window->gtk_;
    parts.window = gtk_window_new();
    GtkWindow* gw = GTK_WINDOW(parts.window);
    gtk_window_set_decorated(gw, (styleMask & WindowStyleMask::titled) != 0);
    gtk_window_set_deletable(gw, (styleMask & WindowStyleMask::closable) != 0);
    gtk_window_set_resizable(gw, (styleMask & WindowStyleMask::resizable) != 0);
    gtk_window_set_default_size(gw, int(std::lround(contentRect.size.width)), int(std::lround(contentRect.size.height)));
    // A managed widget belongs to its GTK parent, here the window it is set on in the next line,
    // so parts.container is a plain pointer.
    parts.container = Gtk::make_managed<gtk::FrameContainer>();
    gtk_window_set_child(gw, GTK_WIDGET(parts.container->gobj()));
    parts.container->setContentSize(int(std::lround(contentRect.size.width)), int(std::lround(contentRect.size.height)),
                                    (styleMask & WindowStyleMask::resizable) != 0);
    // The callback is stored in the container, which this window keeps alive through gtk_. A
    // shared_ptr in it would hold the window in a circle and it would never be freed.
    std::weak_ptr<Window> weak = window;
    parts.container->sizeChanged = [weak](int width, int height) {
        auto w = weak.lock();
        // A window with a fixed size keeps its frame even if GTK allocates something else.
        if (!w || !(w->styleMask_ & WindowStyleMask::resizable)) return;
        guarded(logger(), "Resizing a window", [&] {
            w->setFrame({w->frame_.origin, {double(width), double(height)}});
            // Makes the widgets and lays out, with the controller told.
            w->displayIfNeeded();
        });
    };
    GtkEventController* keys = gtk_event_controller_key_new();
    // Capture goes from the window down to the focused widget, so onKey() sees each key first; in
    // the default bubble phase a text field could use up a shortcut.
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    auto* link = new WindowLink{window};
    g_signal_connect_data(keys, "key-pressed", G_CALLBACK(onKeyPressed), link,
                          [](gpointer p, GClosure*) { delete static_cast<WindowLink*>(p); }, GConnectFlags(0));
    // Shares the link of the press signal above, whose closure deletes it. Both signals belong to
    // the same controller, so they end together.
    g_signal_connect(keys, "key-released", G_CALLBACK(onKeyReleased), link);
    gtk_widget_add_controller(parts.window, keys);
    g_signal_connect_data(parts.window, "close-request", G_CALLBACK(onCloseRequest), new WindowLink{window},
                          [](gpointer p, GClosure*) { delete static_cast<WindowLink*>(p); }, GConnectFlags(0));
    g_signal_connect_data(parts.window, "notify::is-active", G_CALLBACK(onActiveChanged), new WindowLink{window},
                          [](gpointer p, GClosure*) { delete static_cast<WindowLink*>(p); }, GConnectFlags(0));
    GtkGesture* press = gtk_gesture_click_new();
    // In the bubble phase the widgets inside the container get the press first, so only one that
    // none of them claimed reaches the background.
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_BUBBLE);
    g_signal_connect_data(press, "pressed", G_CALLBACK(onBackgroundPressed), new WindowLink{window},
                          [](gpointer p, GClosure*) { delete static_cast<WindowLink*>(p); }, GConnectFlags(0));
    gtk_widget_add_controller(GTK_WIDGET(parts.container->gobj()), GTK_EVENT_CONTROLLER(press));
    window->setContentView(View::make({0, 0, contentRect.size.width, contentRect.size.height}));
    window->applyBackgroundColor();
    Application::shared().windowMade(window);
}

// Null before putOnScreen() and again after the window was closed.
_GtkWidget* Window::gtkWindow() const { return gtk_ ? gtk_->window : nullptr; }

void Window::titleChanged() {
    if (gtk_ && gtk_->window) gtk_window_set_title(GTK_WINDOW(gtk_->window), title.c_str());
}

// Works out the centre of the main screen's free area and stores it in frame_; no GTK call is made
// here. On an area 1920 wide starting at 0, a window 800 wide gets x (1920 - 800) / 2 = 560.
void Window::center() {
    auto screen = Screen::mainScreen();
    if (!screen) return;
    const cg::Rect s = screen->visibleFrame();
    frame_.origin = {std::round(s.origin.x + (s.size.width - frame_.size.width) / 2),
                     std::round(s.origin.y + (s.size.height - frame_.size.height) / 2)};
}

// Shows the window with the controller told before and after. Layout runs before
// gtk_window_present(), so that the first frame already has the widgets in place. The controller
// is held in a local variable, so the one that got willAppear also gets didAppear even if the
// window's controller is replaced in between.
void Window::makeKeyAndOrderFront() {
    if (!gtk_ || !gtk_->window) return;
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto controller = contentViewController_;
    // Read before the window is presented, as it would be true afterwards. A window that is
    // already visible comes to the front without the controller being told again.
    const bool appearing = !isVisible();
    if (appearing && controller) controller->tell(ViewController::Stage::willAppear);
    displayIfNeeded();
    gtk_window_present(GTK_WINDOW(gtk_->window));
    // Only the first showing sets the focus; later ones leave it where the user put it. A first
    // responder that belongs to another window is ignored.
    if (!focusedOnce_) {
        focusedOnce_ = true;
        // Controls take the focus in GTK, whether or not they answer to key events here.
        if (auto first = initialFirstResponder(); first && first->window().get() == this) {
            makeFirstResponder(first);
            if (GtkWidget* widget = first->gtkWidget()) gtk_widget_grab_focus(widget);
        }
    }
    Application::shared().windowCameForward(self);
    if (appearing && controller) controller->tell(ViewController::Stage::didAppear);
}

// Hides the GtkWindow but does not destroy it, so makeKeyAndOrderFront() can show it again with
// its widgets still placed.
void Window::orderOut() {
    if (!gtk_ || !gtk_->window) return;
    auto controller = contentViewController_;
    const bool disappearing = isVisible();
    if (disappearing && controller) controller->tell(ViewController::Stage::willDisappear);
    gtk_widget_set_visible(gtk_->window, FALSE);
    Application::shared().windowWentAway(*this);
    if (disappearing && controller) controller->tell(ViewController::Stage::didDisappear);
}

void Window::applyBackgroundColor() {
    if (!gtk_ || !gtk_->window) return;
    // One provider serves the window for its whole life. Later colours are loaded into the same
    // provider and replace the earlier rule; without a colour no rule is written, so the earlier
    // one is gone.
    if (!gtk_->background) gtk_->background = gtk_css_provider_new();
    std::string css;
    if (backgroundColor_) {
        const cg::Color c = *backgroundColor_;
        // Clamps first, so a component outside 0 to 1 still gives a valid byte: 0.5 becomes 127.5,
        // rounded to 128, and 1.2 becomes 255. Alpha stays a fraction, as CSS wants it.
        auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        css = "window { background-color: rgba(" + std::to_string(byte(c.red)) + "," + std::to_string(byte(c.green)) + "," +
              std::to_string(byte(c.blue)) + "," + std::to_string(std::clamp(c.alpha, 0.0, 1.0)) + "); }";
    }
    gtk_css_provider_load_from_data(gtk_->background, css.c_str(), -1);
    // Added to the window's style once. Loading new CSS into a provider already in place is enough
    // to change the colour.
    if (!gtk_->backgroundApplied) {
        gtk_->backgroundApplied = true;
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_style_context_add_provider(gtk_widget_get_style_context(gtk_->window), GTK_STYLE_PROVIDER(gtk_->background),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
}

bool Window::isVisible() const { return gtk_ && gtk_->window && gtk_widget_get_visible(gtk_->window); }

void Window::presentSheet(Window& sheet) {
    // Transient keeps the sheet with this window and modal blocks input to the window behind it.
    // If either has no GTK window, the sheet is still brought forward, only without that tie.
    if (gtk_ && gtk_->window && sheet.gtk_ && sheet.gtk_->window) {
        gtk_window_set_transient_for(GTK_WINDOW(sheet.gtk_->window), GTK_WINDOW(gtk_->window));
        gtk_window_set_modal(GTK_WINDOW(sheet.gtk_->window), TRUE);
    }
    sheet.makeKeyAndOrderFront();
}

// Leaves the GtkParts object in place with a null window, which is why the methods here test both
// gtk_ and gtk_->window.
void Window::closeOnScreen() {
    if (gtk_) gtk_->destroy();
}

void Window::setNeedsDisplay() {
    // A non-zero id means that a pass is already waiting, so many calls in a row lead to one
    // layout.
    if (!gtk_ || !gtk_->window || gtk_->idle != 0) return;
    std::weak_ptr<Window> weak = std::static_pointer_cast<Window>(shared_from_this());
    // This priority is 105, ahead of GDK's redraw at 120, so new rectangles are set before the
    // next frame is drawn. The weak pointer lets the window go while the pass is still waiting.
    gtk_->idle = g_idle_add_full(
        G_PRIORITY_HIGH_IDLE + 5,
        [](gpointer data) -> gboolean {
            if (auto w = static_cast<std::weak_ptr<Window>*>(data)->lock()) {
                // Cleared before the layout: displayIfNeeded() would otherwise try to remove the
                // source that is running, and a change made during the layout could not ask for
                // another pass.
                if (w->gtk_) w->gtk_->idle = 0;
                guarded(logger(), "Laying out a window", [&] { w->displayIfNeeded(); });
            }
            return G_SOURCE_REMOVE;
        },
        new std::weak_ptr<Window>(weak), [](gpointer p) { delete static_cast<std::weak_ptr<Window>*>(p); });
}

// Brings GTK's widgets in line with the view tree: makes missing widgets, lays the views out,
// walks the tree to place each widget, then takes out those that the walk did not reach. It runs
// from the idle pass and also directly, for instance when GTK resizes the window or before a
// snapshot.
void Window::displayIfNeeded() {
    if (!gtk_ || !gtk_->container) return;
    auto& parts = *gtk_;
    if (contentView_) makeWidgets(*contentView_);
    // This pass does the work of the waiting one, so that one is cancelled.
    if (parts.idle != 0) {
        g_source_remove(parts.idle);
        parts.idle = 0;
    }
    // Views that the walk gives a widget in this pass. An entry in placed that is not in here at
    // the end is out of date.
    std::unordered_map<const View*, bool> seen;
    gtk::FrameContainer* const main = parts.container;
    if (contentView_) {
        auto controller = contentViewController_;
        // Asked before the layout runs, so that willLayout and didLayout come as a pair and only
        // when there is something to lay out.
        const bool laying = controller && contentView_->needsLayout();
        if (laying) controller->tell(ViewController::Stage::willLayout);
        contentView_->layoutSubtreeIfNeeded();
        if (laying) controller->tell(ViewController::Stage::didLayout);
        const cg::Size size = contentView_->frame().size;
        // The size after layout becomes the container's own. When GTK then allocates just that
        // size, size_allocate_vfunc() sees no difference and does not call sizeChanged again.
        main->setContentSize(int(std::lround(size.width)), int(std::lround(size.height)),
                             (styleMask_ & WindowStyleMask::resizable) != 0);
        // Places one view and then its subviews. The rectangle is in the y-down coordinates of the
        // given container, and every widget below it goes flat into that same container until a
        // scroll view brings its own. It is a std::function because it calls itself by name.
        std::function<void(const std::shared_ptr<View>&, cg::Rect, gtk::FrameContainer*)> place =
            [&](const std::shared_ptr<View>& view, cg::Rect rect, gtk::FrameContainer* container) {
                GtkWidget* widget = view->gtkWidget();
                bool drawing = false;
                auto it = parts.placed.find(view.get());
                // Sets it to the end after erasing, so that the code below treats the view as not
                // yet placed.
                auto drop = [&] {
                    it->second.container->remove(it->second.widget);
                    parts.placed.erase(it);
                    it = parts.placed.end();
                };
                // The map is keyed by address, and a new view can get the address of a freed one.
                // Comparing the locked pointer finds such an entry and drops the old view's
                // widget.
                if (it != parts.placed.end() && it->second.view.lock() != view) drop();
                // Only a view without a widget of its own that has something to paint gets a
                // drawing area. A view that merely groups others has none, and its subviews are
                // still placed.
                if (!widget && (view->drawsContent() || (view->wantsLayer && view->layerBackgroundColor))) {
                    drawing = true;
                    // Takes the area from an earlier pass again; a new one each time would lose
                    // the pointer state and flicker.
                    widget = it != parts.placed.end() && it->second.drawing ? it->second.widget : makeDrawingArea(view);
                }
                // Also true when the view needs no widget any more, as the new one is then null.
                if (it != parts.placed.end() && (it->second.widget != widget || it->second.container != container)) drop();
                if (widget) {
                    if (it == parts.placed.end()) {
                        container->add(widget);
                        parts.placed.emplace(view.get(), GtkParts::Placed{view, widget, drawing, container});
                    }
                    container->setRect(widget, pixelRect(rect));
                    attachDropTarget(widget, view);
                    // Looks at the ancestors too, because the widgets are siblings in one
                    // container: hiding the parent's widget would not hide those of its subviews.
                    gtk_widget_set_visible(widget, !view->isHiddenOrHasHiddenAncestor());
                    // A view that answers no hit test lets clicks through to what lies behind.
                    const cg::Rect f = view->frame();
                    // The hit test takes a point in the superview's coordinates, so the centre is
                    // that of the frame: a frame at 10, 20 of size 100 by 40 gives 60, 40.
                    const cg::Point centre{f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
                    gtk_widget_set_can_target(widget, view->isHidden() || view->hitTest(centre) != nullptr);
                    // Repainted on each pass, since nothing here records whether the view's
                    // content has changed.
                    if (drawing) gtk_widget_queue_draw(widget);
                    seen[view.get()] = true;
                }
                // A view with an inner container scrolls. Its document starts again at 0, 0 inside
                // that container, and its other subviews are not walked, which is why this branch
                // returns.
                if (gtk::FrameContainer* inner = view->gtkDocumentContainer()) {
                    if (auto document = view->gtkDocumentView()) {
                        const cg::Size ds = document->frame().size;
                        // A short document lies at the bottom of a clip view that is not flipped.
                        cg::Float height = ds.height, top = 0;
                        // With a clip view 300 high and a document of 120, the container is 300
                        // high and the document's top is at 180, or at 0 if the clip view is
                        // flipped. A document of 500 is taller than the clip view and keeps height
                        // 500 and top 0.
                        if (auto clip = document->superview(); clip && clip->frame().size.height > ds.height) {
                            height = clip->frame().size.height;
                            if (!clip->isFlipped()) top = height - ds.height;
                        }
                        // The width may shrink to nothing and follow the scroll view, while the
                        // height is also the minimum, so that GTK scrolls the document instead of
                        // squeezing it.
                        inner->setContentSize(int(std::lround(ds.width)), int(std::lround(height)), true, false);
                        place(document, {0, top, ds.width, ds.height}, inner);
                    }
                    return;
                }
                for (const auto& sub : view->subviews())
                    place(sub, childRect(*sub, rect, view->isFlipped()), container);
            };
        place(contentView_, {0, 0, size.width, size.height}, main);
    }
    std::vector<std::unordered_map<const View*, GtkParts::Placed>::iterator> gone;
    // Without a content view nothing was marked as seen, so every widget goes.
    for (auto it = parts.placed.begin(); it != parts.placed.end(); ++it)
        if (!seen.count(it->first) || it->second.view.expired()) gone.push_back(it);
    parts.unplaceDeepestFirst(gone);
    // Erased only after the removal above, which reads the entries. Erasing one element of an
    // unordered_map leaves the other iterators valid.
    for (auto it : gone) parts.placed.erase(it);
}

void Window::contentSizeFollowsLayout(cg::Size size) {
    setFrame({frame_.origin, size});
    if (gtk_ && gtk_->window)
        gtk_window_set_default_size(GTK_WINDOW(gtk_->window), int(std::lround(size.width)), int(std::lround(size.height)));
}

// Renders the window's content, without its title bar, into an image. It runs the main loop while
// it waits for a frame, so other callbacks can run during the call. The result is null for a
// window that is closed or has no size yet.
cg::ImagePtr Window::snapshot() {
    if (!gtk_ || !gtk_->window || !gtk_->container) return nullptr;
    displayIfNeeded();
    gtk::drain();
    GtkWidget* window = gtk_->window;
    // GTK lays out and paints on its frame clock: wait for one painted frame, so that
    // the picture shows the current allocation.
    if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window)); surface && gtk_widget_get_mapped(window)) {
        GdkFrameClock* clock = gdk_surface_get_frame_clock(surface);
        bool painted = false;
        // The swapped form passes the flag as the first argument, which is all the callback takes.
        const gulong handler = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }),
                                                        &painted);
        gtk_widget_queue_draw(window);
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
        // Each turn may block until something happens. The limit of 500 turns ends the wait if the
        // frame never comes, and the picture is then taken from whatever GTK has.
        for (int i = 0; i < 500 && !painted; ++i) g_main_context_iteration(nullptr, TRUE);
        // Has to come before painted goes out of scope, as the handler writes to it.
        g_signal_handler_disconnect(clock, handler);
    }
    GtkWidget* content = GTK_WIDGET(gtk_->container->gobj());
    const int width = gtk_widget_get_width(window);
    const int height = gtk_widget_get_height(window);
    const int cw = gtk_widget_get_width(content);
    const int ch = gtk_widget_get_height(content);
    if (width <= 0 || height <= 0 || cw <= 0 || ch <= 0) {
        logger().error("☢️ A window that GTK has not laid out yet has no snapshot");
        return nullptr;
    }
    graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0);
    graphene_point_t at;
    if (!gtk_widget_compute_point(content, window, &origin, &at)) at = origin;
    GdkPaintable* paintable = gtk_widget_paintable_new(window);
    GtkSnapshot* snap = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snap, width, height);
    // Frees the snapshot as well. The node is null when nothing was drawn, and the image then
    // stays transparent.
    GskRenderNode* node = gtk_snapshot_free_to_node(snap);
    g_object_unref(paintable);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw, ch);
    cairo_t* cr = cairo_create(surface);
    // The node holds the whole window, so it is shifted until the content's corner lies at 0, 0:
    // content that starts 37 below the window's top is moved up by 37, and the title bar falls
    // outside the image.
    cairo_translate(cr, -at.x, -at.y);
    if (node) gsk_render_node_draw(node, cr);
    cairo_destroy(cr);
    if (node) gsk_render_node_unref(node);
    cairo_surface_flush(surface);
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> bytes(std::size_t(cw) * std::size_t(ch) * 4);
    // Goes row by row because cairo may pad its rows: row y starts at stride * y in the surface
    // but at cw * 4 * y in the packed result.
    for (int y = 0; y < ch; ++y)
        cg::pixels::cairoToRgba(data + std::size_t(stride) * std::size_t(y), bytes.data() + std::size_t(cw) * 4 * std::size_t(y),
                                std::size_t(cw));
    // The pixel data belongs to the surface, so it can go only after the copy.
    cairo_surface_destroy(surface);
    return cg::Image::make(cw, ch, std::move(bytes));
}

// Writes the snapshot as a PNG file with one image. False when there is no snapshot, when the
// destination cannot be made, or when finishing the file fails.
bool Window::writeSnapshot(const std::filesystem::path& file) {
    auto image = snapshot();
    if (!image) {
        logger().error("☢️ No snapshot of the window for %{public}s", file.string());
        return false;
    }
    auto destination = cg::ImageDestination::createWithURL(file, "public.png", 1);
    if (!destination) return false;
    destination->addImage(image);
    return destination->finalize();
}

}  // namespace ns
