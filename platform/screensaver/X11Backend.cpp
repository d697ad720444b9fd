// X11 displays. Windowed: one window per monitor that XRandR reports (the whole screen
// when it reports none), covering the monitor or half its size in its middle, and a
// preview window when asked. XScreenSaver: the window it names in XSCREENSAVER_WINDOW
// (or --window-id, or with --root the virtual root: that window, else the child of the
// root carrying __SWM_VROOT, else the root), which the host only draws into. Key presses
// become key events with AppKit's characters, exposures show the last picture again;
// closing a window or losing the XScreenSaver window ends the run, quietly: the errors
// of requests still on their way to a given window that is gone are not logged, nor
// those to our own windows once they are destroyed. Other X errors are logged instead of
// ending the process.
#include "screensaver/DisplayBackend.h"

#include "appkit/KeyCodes.h"
#include "appkit/XErrorTrap.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <glib.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace ss {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "ScreenSaverHost");
    return l;
}

// XLookupString gives ISO Latin-1.
std::string latin1ToUtf8(const char* bytes, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test
        // below.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) text += char(c);
        else {
            // Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough: 0xE9
            // (é) becomes 0xC3 0xA9.
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

unsigned modifierFlags(unsigned state) { return ns::modifierFlagsForXState(state); }

struct Monitor {
    int x, y, width, height;
};

class X11Backend;

// GLib allocates this whole struct and passes back a GSource pointer, so source must stay the
// first member for the casts to hold.
struct XSource {
    GSource source;
    GPollFD fd;
    X11Backend* backend;
};

// open() connects and fills slotWindows_ in the same order as the slots it returns, so a position
// in one is valid in the other. startEvents() then hooks the connection into the main run loop,
// whose dispatch calls drain() and, through it, handle(), which turns X events into the callbacks
// of events_. close() undoes all of it.
class X11Backend : public DisplayBackend {
public:
    explicit X11Backend(const HostOptions& options) : options_(options) {}
    // close() checks what is still open, so it does no harm if the host has called it already.
    ~X11Backend() override { close(); }

    // An empty result means failure. The connection may still be open then, and close() ends it.
    std::vector<DisplaySlot> open() override {
        display_ = XOpenDisplay(nullptr);
        if (!display_) {
            const char* name = std::getenv("DISPLAY");
            logger().error("☢️ Cannot open the X display %{public}s", name ? name : "(DISPLAY is not set)");
            return {};
        }
        wmDelete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        // A held key now sends repeated KeyPress events without a KeyRelease between them; the
        // repeat test in handle() depends on this.
        XkbSetDetectableAutoRepeat(display_, True, nullptr);
        auto slots = options_.backend == Backend::xscreensaver ? openGiven() : openWindows();
        // Sends the queued requests and waits for the server, so errors from opening arrive now
        // instead of during the run.
        XSync(display_, False);
        return slots;
    }

    void startEvents(BackendEvents events) override {
        events_ = std::move(events);
        // A second call replaces the callbacks but keeps the source. Without a connection there is
        // nothing to watch.
        if (!display_ || source_) return;
        // GLib keeps a pointer to this table for as long as the source lives, so it must be
        // static.
        static GSourceFuncs funcs = {
            [](GSource* s, gint* timeout) -> gboolean {
                *timeout = -1;
                // Xlib may already have read events into its own queue while waiting for a reply.
                // The socket then shows nothing to read, and polling it alone would leave those
                // events waiting.
                return XPending(reinterpret_cast<XSource*>(s)->backend->display_) > 0;
            },
            [](GSource* s) -> gboolean {
                auto* x = reinterpret_cast<XSource*>(s);
                return (x->fd.revents & G_IO_IN) || XPending(x->backend->display_) > 0;
            },
            [](GSource* s, GSourceFunc, gpointer) -> gboolean {
                reinterpret_cast<XSource*>(s)->backend->drain();
                return G_SOURCE_CONTINUE;
            },
            nullptr, nullptr, nullptr};
        // The size of XSource makes room for the descriptor and the backend pointer after GLib's
        // own part.
        source_ = g_source_new(&funcs, sizeof(XSource));
        auto* x = reinterpret_cast<XSource*>(source_);
        x->backend = this;
        x->fd.fd = ConnectionNumber(display_);
        x->fd.events = G_IO_IN | G_IO_HUP | G_IO_ERR;
        // The poll record lies inside the source itself, so it lives as long as GLib polls it.
        g_source_add_poll(source_, &x->fd);
        g_source_attach(source_, ns::RunLoop::main().context());
    }

    void close() override {
        if (source_) {
            // Goes before the connection is closed, because the source's callbacks use display_.
            // Destroying takes the source out of the run loop; the unref gives up the reference
            // from g_source_new.
            g_source_destroy(source_);
            g_source_unref(source_);
            source_ = nullptr;
        }
        if (!display_) return;
        // Frames may still be on their way to them.
        for (Window w : created_) {
            ns::XErrorTrap::expectGone(w);
            XDestroyWindow(display_, w);
        }
        created_.clear();
        // A given window belongs to another program, so it is not destroyed: this client just
        // stops listening to it.
        if (options_.backend == Backend::xscreensaver)
            for (Window w : slotWindows_) XSelectInput(display_, w, NoEventMask);
        XSync(display_, False);
        XCloseDisplay(display_);
        display_ = nullptr;
        slotWindows_.clear();
    }

    bool unhandledKeyEnds() const override { return options_.backend == Backend::windowed; }

    // Every key's action runs here, inside GLib's dispatch: a failing one is logged and
    // the next event is handled.
    void drain() {
        // display_ is tested again each round, so a callback that calls close() ends the loop
        // instead of reading from a closed connection.
        while (display_ && XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            ns::guarded(logger(), "The X11 event source", [&] { handle(event); });
        }
    }

private:
    std::vector<DisplaySlot> openGiven() {
        // Without the root option, windowId must hold a value.
        const Window window = options_.root ? virtualRoot() : Window(*options_.windowId);
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, window, &attributes)) {
            logger().error("☢️ No X window 0x%lx to draw into", static_cast<unsigned long>(window));
            return {};
        }
        // Button presses are left out: X lets one client at a time select them on a window, and a
        // second one gets an error.
        XSelectInput(display_, window, StructureNotifyMask | KeyPressMask | KeyReleaseMask | ExposureMask);
        slotWindows_.push_back(window);
        // When the daemon destroys it, requests already sent to it fail: the ordinary
        // end of a hack, not an error.
        ns::XErrorTrap::expectGone(static_cast<unsigned long>(window));
        const HostedDisplay hosted = coveredDisplay(window, attributes);
        logger().info("Drawing into X window 0x%lx of %d x %d, display %d of %{public}s",
                      static_cast<unsigned long>(window), attributes.width, attributes.height, hosted.index,
                      hosted.xDisplay);
        // The frame starts at 0,0 whatever the window's place on the screen; that place shows in
        // the hosted index alone.
        DisplaySlot slot{"display-0", {0, 0, double(attributes.width), double(attributes.height)}, options_.scale,
                         false, 0, static_cast<unsigned long>(window)};
        slot.hosted = hosted;
        return {slot};
    }

    // The daemon starts one hack per monitor and per X screen: the monitor under the
    // window's centre, counted over all screens, is the display this process serves.
    HostedDisplay coveredDisplay(Window window, const XWindowAttributes& attributes) {
        std::vector<std::vector<MonitorArea>> screens;
        for (int s = 0; s < ScreenCount(display_); ++s) screens.push_back(monitorsOf(s));
        // Falls back to the default screen if the attributes carry none.
        const int screen = attributes.screen ? XScreenNumberOfScreen(attributes.screen) : DefaultScreen(display_);
        int x = 0, y = 0;
        Window child = 0;
        // The position in the attributes is relative to the parent window, so the window's corner
        // is translated to root coordinates, in which the monitors are given. If that fails, the
        // root's origin stands in.
        if (!XTranslateCoordinates(display_, window, RootWindow(display_, screen), 0, 0, &x, &y, &child)) x = y = 0;
        // A 1920 x 1080 window at 1920,0 has its centre at 2880,540, which picks the right one of
        // two such monitors side by side.
        int index = displayIndexFor(screens, screen, x + attributes.width / 2, y + attributes.height / 2);
        // A whole screen's root covers all its monitors: it counts as the screen's first.
        if (window == attributes.root) {
            // The centre would mislead here: on a root spanning two 1920-wide monitors it is x
            // 1920, the first column of the second one.
            index = 0;
            // Counts as displayIndexFor does, a screen without monitors being one display. With
            // two monitors on screen 0, the root of screen 1 gets index 2.
            for (int s = 0; s < screen; ++s) index += std::max<int>(1, int(screens[std::size_t(s)].size()));
        }
        return {index, xDisplayWithoutScreen(DisplayString(display_))};
    }

    // Stays empty without XRandR or usable monitors, unlike monitors(), which then gives the whole
    // screen. The display count takes an empty list as one display.
    std::vector<MonitorArea> monitorsOf(int screen) {
        std::vector<MonitorArea> list;
        int eventBase = 0, errorBase = 0;
        if (!XRRQueryExtension(display_, &eventBase, &errorBase)) return list;
        int count = 0;
        // True asks for active monitors alone.
        XRRMonitorInfo* info = XRRGetMonitors(display_, RootWindow(display_, screen), True, &count);
        for (int i = 0; info && i < count; ++i)
            if (info[i].width > 0 && info[i].height > 0)
                list.push_back({info[i].x, info[i].y, info[i].width, info[i].height, info[i].primary != 0});
        if (info) XRRFreeMonitors(info);
        return list;
    }

    // As vroot.h has every hack find it: XSCREENSAVER_WINDOW, else a child of the root
    // whose __SWM_VROOT names the virtual root (virtual desktops), else the root.
    Window virtualRoot() {
        const Window root = DefaultRootWindow(display_);
        if (const auto& given = options_.xscreensaverWindow) return Window(*given);
        const Atom vroot = XInternAtom(display_, "__SWM_VROOT", False);
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = root;
        if (XQueryTree(display_, root, &rootReturn, &parent, &children, &count)) {
            // Stops at the first child that names a window other than the root.
            for (unsigned i = 0; i < count && found == root; ++i) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                // Asks for a single item. Xlib hands out 32-bit items as longs, the width of a
                // Window, so the cast below reads one whole id; type, format and count are checked
                // before it.
                if (XGetWindowProperty(display_, children[i], vroot, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                       &after, &data) == Success &&
                    type == XA_WINDOW && format == 32 && items == 1 && data)
                    found = *reinterpret_cast<Window*>(data);
                // Freed whether or not the checks passed, since Xlib allocates it for the caller.
                if (data) XFree(data);
            }
            if (children) XFree(children);
        }
        return found;
    }

    // Looks at the default screen alone and gives at least one entry, which openWindows() relies
    // on when it takes the front one for the preview.
    std::vector<Monitor> monitors() {
        std::vector<Monitor> list;
        int eventBase = 0, errorBase = 0;
        if (XRRQueryExtension(display_, &eventBase, &errorBase)) {
            int count = 0;
            XRRMonitorInfo* info = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
            for (int i = 0; info && i < count; ++i)
                if (info[i].width > 0 && info[i].height > 0)
                    list.push_back({info[i].x, info[i].y, info[i].width, info[i].height});
            if (info) XRRFreeMonitors(info);
        }
        if (list.empty()) {
            const int screen = DefaultScreen(display_);
            list.push_back({0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)});
        }
        return list;
    }

    // The window is set up completely before it is mapped, so the window manager finds its hints,
    // protocols and state when it first sees it.
    Window makeWindow(int x, int y, int width, int height, bool fullScreen, const std::string& title) {
        const int screen = DefaultScreen(display_);
        Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, unsigned(width), unsigned(height),
                                       0, BlackPixel(display_, screen), BlackPixel(display_, screen));
        // Being listed here makes close() destroy the window, and keeps its DestroyNotify from
        // counting as the loss of a given window.
        created_.push_back(w);
        XStoreName(display_, w, title.c_str());
        XClassHint hint{const_cast<char*>("blinkvista"), const_cast<char*>("Blinkvista")};
        XSetClassHint(display_, w, &hint);
        XSizeHints size{};
        // Marks place and size as the user's choice, which asks the window manager to keep them,
        // so the window opens on its own monitor.
        size.flags = USPosition | USSize;
        size.x = x;
        size.y = y;
        size.width = width;
        size.height = height;
        XSetWMNormalHints(display_, w, &size);
        // Without this protocol a window manager may cut the whole connection when the user closes
        // the window, instead of sending the message that handle() turns into quit.
        XSetWMProtocols(display_, w, &wmDelete_, 1);
        if (fullScreen) {
            Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
            Atom full = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
            // The property works like this before mapping; for a mapped window the state is
            // changed by a message to the root window instead.
            XChangeProperty(display_, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&full),
                            1);
        }
        // Selected before mapping, so the first exposure and size change are not missed.
        XSelectInput(display_, w,
                     StructureNotifyMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | ButtonPressMask |
                         ExposureMask);
        XMapRaised(display_, w);
        return w;
    }

    std::vector<DisplaySlot> openWindows() {
        std::vector<DisplaySlot> slots;
        const auto list = monitors();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Monitor& m = list[i];
            int w = m.width, h = m.height, x = m.x, y = m.y;
            if (!options_.fullScreen) {
                // Half the monitor, but at least 320 x 200 and no larger than the monitor: 1920 x
                // 1080 gives 960 x 540, placed 480 and 270 in from its corner. On a 500-wide
                // monitor the width is 320, not 250.
                w = std::min(m.width, std::max(320, m.width / 2));
                h = std::min(m.height, std::max(200, m.height / 2));
                x = m.x + (m.width - w) / 2;
                y = m.y + (m.height - h) / 2;
            }
            const Window window = makeWindow(x, y, w, h, options_.fullScreen, "Blinkvista");
            slotWindows_.push_back(window);
            // Pushed together with the window above; the order of both lists must stay the same,
            // since events find their slot by position.
            slots.push_back({fmt::format("display-{}", i), {double(x), double(y), double(w), double(h)}, options_.scale,
                             false, int(i), static_cast<unsigned long>(window)});
        }
        if (const auto& p = options_.preview) {
            const Monitor& m = list.front();
            const Window window = makeWindow(m.x + 40, m.y + 40, p->width, p->height, false, "Blinkvista Preview");
            slotWindows_.push_back(window);
            // The preview takes the number after the last monitor's, so with two monitors it gets
            // 2.
            slots.push_back({"preview", {double(m.x + 40), double(m.y + 40), double(p->width), double(p->height)},
                             p->scale, true, int(list.size()), static_cast<unsigned long>(window)});
        }
        logger().info("Opened %lu X11 window(s) on %lu monitor(s)", static_cast<unsigned long>(slots.size()),
                      static_cast<unsigned long>(list.size()));
        return slots;
    }

    // With a single slot, any unknown window gives slot 0. Handlers for which the window itself
    // matters therefore compare it again with slotWindows_.
    std::optional<std::size_t> slotOf(Window window) const {
        for (std::size_t i = 0; i < slotWindows_.size(); ++i)
            if (slotWindows_[i] == window) return i;
        // Keys on the root window reach the one slot there is.
        if (slotWindows_.size() == 1) return 0;
        return std::nullopt;
    }

    void handle(XEvent& event) {
        switch (event.type) {
            case KeyPress:
            case KeyRelease: {
                auto slot = slotOf(event.xkey.window);
                // A missing callback drops the event before keysDown_ changes.
                if (!slot || !events_.key) return;
                char bytes[32] = {};
                KeySym symbol = NoSymbol;
                const int n = XLookupString(&event.xkey, bytes, sizeof bytes, &symbol, nullptr);
                // Modifiers pressed alone send no event and stay out of keysDown_; their effect
                // arrives in the state of the keys pressed with them.
                if (IsModifierKey(symbol)) return;
                XKeyEvent plain = event.xkey;
                // The second lookup gives the characters without Control and the like, keeping
                // Shift and Caps Lock: Control-C yields the control character 0x03 above and "c"
                // here.
                plain.state &= ShiftMask | LockMask;
                char plainBytes[32] = {};
                const int m = XLookupString(&plain, plainBytes, sizeof plainBytes, nullptr, nullptr);
                const bool down = event.type == KeyPress;
                const unsigned code = event.xkey.keycode;
                // A press of a key that has not been released since its last press is a repeat.
                // The test must come before the insert, or each press would count as one.
                const bool repeat = down && keysDown_.count(code) > 0;
                if (down) keysDown_.insert(code);
                else keysDown_.erase(code);
                // X gives the time in milliseconds, the event takes seconds: 1500 becomes 1.5.
                events_.key(*slot, ns::Event::keyEvent(down ? ns::EventType::keyDown : ns::EventType::keyUp,
                                                       latin1ToUtf8(bytes, n), latin1ToUtf8(plainBytes, m),
                                                       modifierFlags(event.xkey.state), ns::virtualKeyCodeForXKeycode(code),
                                                       repeat, double(event.xkey.time) / 1000.0));
                return;
            }
            case ButtonPress: {
                // Only windowed runs take clicks; a hack's window belongs to XScreenSaver.
                if (event.xbutton.button != Button1 || options_.backend != Backend::windowed) return;
                auto slot = slotOf(event.xbutton.window);
                // The position is relative to the window that was hit, so the single-slot fallback
                // of slotOf() must not apply here.
                if (!slot || !events_.click || slotWindows_[*slot] != event.xbutton.window) return;
                XWindowAttributes attributes{};
                // Asks for the current height, as the window may have been resized since it was
                // opened.
                if (!XGetWindowAttributes(display_, event.xbutton.window, &attributes)) return;
                // X counts y down from the top, AppKit up from the bottom: in a window 540 high, y
                // 40 becomes 500.
                const cg::Point location{double(event.xbutton.x), double(attributes.height - event.xbutton.y)};
                events_.click(*slot, ns::Event::mouseEvent(ns::EventType::leftMouseDown, location, 1,
                                                          modifierFlags(event.xbutton.state),
                                                          double(event.xbutton.time) / 1000.0));
                return;
            }
            case ConfigureNotify: {
                auto slot = slotOf(event.xconfigure.window);
                // Size changes of a window that is no slot's own must not resize the slot that the
                // fallback would give.
                if (slot && events_.resized && slotWindows_[*slot] == event.xconfigure.window)
                    events_.resized(*slot, {double(event.xconfigure.width), double(event.xconfigure.height)});
                return;
            }
            case Expose: {
                // The server keeps no picture of the window: the last one is shown again,
                // once the last rectangle of this exposure has come.
                if (event.xexpose.count != 0) return;
                auto slot = slotOf(event.xexpose.window);
                if (slot && events_.exposed && slotWindows_[*slot] == event.xexpose.window) events_.exposed(*slot);
                return;
            }
            case ClientMessage:
                // The window manager just asks: the window stays until close() destroys it.
                // Closing any one of the windows, the preview included, ends the run.
                if (Atom(event.xclient.data.l[0]) == wmDelete_ && events_.quit) {
                    logger().info("A window was closed");
                    events_.quit();
                }
                return;
            case DestroyNotify:
                // Counts for given windows alone; those made here go away by close().
                if (std::find(slotWindows_.begin(), slotWindows_.end(), event.xdestroywindow.window) !=
                        slotWindows_.end() &&
                    std::find(created_.begin(), created_.end(), event.xdestroywindow.window) == created_.end()) {
                    logger().info("The X window 0x%lx went away",
                                  static_cast<unsigned long>(event.xdestroywindow.window));
                    // Taken out before quit, so that close() sends no further request to a window
                    // that is gone.
                    std::erase(slotWindows_, event.xdestroywindow.window);
                    if (events_.quit) events_.quit();
                }
                return;
            default:
                return;
        }
    }

    HostOptions options_;
    ::Display* display_ = nullptr;
    Atom wmDelete_ = 0;
    // Windows made by this process, which close() must destroy.
    std::vector<Window> created_;
    // One window per slot, in slot order; given windows are here but not in created_.
    std::vector<Window> slotWindows_;
    // X keycodes of the keys now held, used to tell repeats from first presses.
    std::set<unsigned> keysDown_;
    BackendEvents events_;
    // Holds one reference of its own; null until startEvents() and again after close().
    GSource* source_ = nullptr;
};

}  // namespace

// Makes the object without connecting; a missing X server shows when open() returns no slots.
std::unique_ptr<DisplayBackend> makeX11Backend(const HostOptions& options) {
    return std::make_unique<X11Backend>(options);
}

}  // namespace ss
