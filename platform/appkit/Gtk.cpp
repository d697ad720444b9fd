#include "appkit/Gtk.h"

#include "appkit/Event.h"
#include "appkit/XConnectionLoss.h"
#include "appkit/XErrorTrap.h"

#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <cstdlib>
#include <string>

namespace ns::gtk {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "GTK");
    return l;
}

enum class State { notTried, started, failed };
State state = State::notTried;
// The display names a failed start saw: a start is tried again only once they change,
// so that controls made without a display do not each try and log.
std::string failedFor;

std::string displayNames() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return std::string(display ? display : "") + '\n' + (wayland ? wayland : "");
}

}  // namespace

bool start() {
    if (state == State::started) return true;
    if (state == State::failed && displayNames() == failedFor) return false;
    if (!ns::isMainThread()) {
        logger().error("☢️ GTK can only be started on the main thread");
        return false;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        logger().error("No display for windows: DISPLAY is not set (it names the X server to show them on)");
        state = State::failed;
        failedFor = displayNames();
        return false;
    }
    // After a failed first try gtk_init_check() reports success without a display, so the
    // display itself is what counts.
    if (!gtk_init_check() || (!gdk_display_get_default() && !gdk_display_open(nullptr))) {
        logger().error("Cannot open the display that DISPLAY names (%{public}s) for windows",
                       display ? display : "");
        state = State::failed;
        failedFor = displayNames();
        return false;
    }
    // GDK put its own X error handlers in place as it opened its connection.
    if (GdkDisplay* opened = gdk_display_get_default(); opened && GDK_IS_X11_DISPLAY(opened)) {
        XErrorTrap::takeBackFrom(gdk_x11_display_get_xdisplay(opened));
        XConnectionLoss::install();
    }
    Gtk::init_gtkmm_internals();
    // A selectable label that gets the focus when its window opens would show all its
    // text selected; AppKit selects only what the user drags over.
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-label-select-on-focus", FALSE, nullptr);
    state = State::started;
    return true;
}

bool isStarted() { return state == State::started; }

void drain(int rounds) {
    if (!isStarted()) return;
    for (int i = 0; i < rounds && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

unsigned modifierFlagsForGdkState(unsigned state) {
    unsigned flags = 0;
    if (state & GDK_LOCK_MASK) flags |= ModifierFlags::capsLock;
    if (state & GDK_SHIFT_MASK) flags |= ModifierFlags::shift;
    if (state & GDK_CONTROL_MASK) flags |= ModifierFlags::control;
    if (state & GDK_ALT_MASK) flags |= ModifierFlags::option;
    if (state & (GDK_SUPER_MASK | GDK_META_MASK)) flags |= ModifierFlags::command;
    return flags;
}

}  // namespace ns::gtk
