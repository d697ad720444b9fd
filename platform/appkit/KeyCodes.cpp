/*
 * Translates key codes in both directions through arrays built at compile time from one table of
 * pairs, and maps X modifier bits to event flags. Each direction has its own mark for an unknown
 * key: VirtualKey::none towards virtual codes, 0 towards X keycodes.
 */
#include "appkit/KeyCodes.h"

#include "appkit/Event.h"

#include <array>
#include <utility>

namespace ns {

namespace {

// (X keycode, virtual key code), from the US layout's key positions.
constexpr std::pair<unsigned char, unsigned char> table[] = {
    {9, 0x35},   {10, 0x12},  {11, 0x13},  {12, 0x14},  {13, 0x15},  {14, 0x17},  {15, 0x16},  {16, 0x1A},
    {17, 0x1C},  {18, 0x19},  {19, 0x1D},  {20, 0x1B},  {21, 0x18},  {22, 0x33},  {23, 0x30},  {24, 0x0C},
    {25, 0x0D},  {26, 0x0E},  {27, 0x0F},  {28, 0x11},  {29, 0x10},  {30, 0x20},  {31, 0x22},  {32, 0x1F},
    {33, 0x23},  {34, 0x21},  {35, 0x1E},  {36, 0x24},  {37, 0x3B},  {38, 0x00},  {39, 0x01},  {40, 0x02},
    {41, 0x03},  {42, 0x05},  {43, 0x04},  {44, 0x26},  {45, 0x28},  {46, 0x25},  {47, 0x29},  {48, 0x27},
    {49, 0x32},  {50, 0x38},  {51, 0x2A},  {52, 0x06},  {53, 0x07},  {54, 0x08},  {55, 0x09},  {56, 0x0B},
    {57, 0x2D},  {58, 0x2E},  {59, 0x2B},  {60, 0x2F},  {61, 0x2C},  {62, 0x3C},  {63, 0x43},  {64, 0x3A},
    {65, 0x31},  {66, 0x39},  {67, 0x7A},  {68, 0x78},  {69, 0x63},  {70, 0x76},  {71, 0x60},  {72, 0x61},
    {73, 0x62},  {74, 0x64},  {75, 0x65},  {76, 0x6D},  {79, 0x59},  {80, 0x5B},  {81, 0x5C},  {82, 0x4E},
    {83, 0x56},  {84, 0x57},  {85, 0x58},  {86, 0x45},  {87, 0x53},  {88, 0x54},  {89, 0x55},  {90, 0x52},
    {91, 0x41},  {94, 0x0A},  {95, 0x67},  {96, 0x6F},  {104, 0x4C}, {105, 0x3E}, {106, 0x4B}, {108, 0x3D},
    {110, 0x73}, {111, 0x7E}, {112, 0x74}, {113, 0x7B}, {114, 0x7C}, {115, 0x77}, {116, 0x7D}, {117, 0x79},
    {118, 0x72}, {119, 0x75}, {121, 0x4A}, {122, 0x49}, {123, 0x48}, {125, 0x51}, {133, 0x37}, {134, 0x36},
    {191, 0x69}, {192, 0x6B}, {193, 0x71}, {194, 0x6A}, {195, 0x40}, {196, 0x4F}, {197, 0x50}, {198, 0x5A},
};

constexpr std::array<unsigned short, 256> makeLookup() {
    std::array<unsigned short, 256> lookup{};
    // Zero cannot mark a gap here because it is the virtual code of the A key, so each slot starts
    // as none.
    for (auto& v : lookup) v = VirtualKey::none;
    for (const auto& [x, mac] : table) lookup[x] = mac;
    return lookup;
}

constexpr auto lookup = makeLookup();

// Zero can mark a gap here, as no keycode in the table is 0. The 128 slots cover the table's
// highest virtual code, 0x7E; a code of 128 or more needs a larger array.
constexpr std::array<unsigned char, 128> makeReverse() {
    std::array<unsigned char, 128> reverse{};
    for (const auto& [x, mac] : table) reverse[mac] = x;
    return reverse;
}

constexpr auto reverse = makeReverse();

}  // namespace

unsigned short virtualKeyCodeForXKeycode(unsigned xKeycode) {
    // Keycode 38 gives 0x00, while 77, which the table lacks, and anything from 256 up give none.
    return xKeycode < lookup.size() ? lookup[xKeycode] : VirtualKey::none;
}

unsigned xKeycodeForVirtualKeyCode(unsigned short virtualKeyCode) {
    // 0x24 gives 36; VirtualKey::none lies past the array and gives 0.
    return virtualKeyCode < reverse.size() ? reverse[virtualKeyCode] : 0;
}

unsigned modifierFlagsForXState(unsigned state) {
    // X11's core masks: Shift 1, Lock 2, Control 4, Mod1 8, Mod4 64.
    unsigned flags = 0;
    // Other bits are ignored: state 21 (1 + 4 + 16) gives shift and control.
    if (state & 1u) flags |= ModifierFlags::shift;
    if (state & 2u) flags |= ModifierFlags::capsLock;
    if (state & 4u) flags |= ModifierFlags::control;
    if (state & 8u) flags |= ModifierFlags::option;
    if (state & 64u) flags |= ModifierFlags::command;
    return flags;
}

}  // namespace ns
