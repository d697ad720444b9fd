// GTK 4 for the AppKit stand-ins: started once, on the main thread, on GLib's default
// main context that ns::RunLoop runs; no Gtk::Application and no loop of its own. GTK
// only draws and takes input: frames come from the layout engine.
#pragma once

namespace ns::gtk {

// False, after one log line that names DISPLAY, when no display can be opened; it is
// tried again once DISPLAY or WAYLAND_DISPLAY names another.
bool start();
bool isStarted();
// Runs the default main context until nothing is pending, at most a number of rounds
// (windows map, lay out and draw in these).
void drain(int rounds = 200);
// NSEvent.ModifierFlags of a GdkModifierType (Alt is option, Super and Meta command).
unsigned modifierFlagsForGdkState(unsigned state);

}  // namespace ns::gtk
