// The platform's virtual key codes (kVK_ANSI_A = 0, kVK_Return = 36, kVK_Escape = 53,
// ...) from X keycodes, and X modifier states as event modifier flags: one table for the
// X11 display back-end and the GTK windows alike. X keycodes are the kernel's evdev codes
// plus 8, the same on every X server that uses evdev or libinput.
#pragma once

namespace ns {

// kVK_ values used by name.
namespace VirtualKey {
inline constexpr unsigned short ansiA = 0x00;
inline constexpr unsigned short returnKey = 0x24;
inline constexpr unsigned short tab = 0x30;
inline constexpr unsigned short space = 0x31;
inline constexpr unsigned short escape = 0x35;
// A key that has no virtual key code.
inline constexpr unsigned short none = 0xFFFF;
}  // namespace VirtualKey

unsigned short virtualKeyCodeForXKeycode(unsigned xKeycode);
// The X keycode of a virtual key code, or 0 for a code that no key of the table has.
unsigned xKeycodeForVirtualKeyCode(unsigned short virtualKeyCode);

// X's ShiftMask, LockMask, ControlMask, Mod1 (Alt) and Mod4 (Super) as shift, caps lock,
// control, option and command.
unsigned modifierFlagsForXState(unsigned state);

}  // namespace ns
