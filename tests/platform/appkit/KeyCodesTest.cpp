#include "appkit/Event.h"
#include "appkit/KeyCodes.h"

#include <gtest/gtest.h>

namespace {

// X keycodes of a US keyboard under evdev; virtual key codes as the Mac numbers them.
TEST(KeyCodesTest, mapsXKeycodesToVirtualKeyCodes) {
    struct Case {
        unsigned x;
        unsigned short expected;
    };
    const Case cases[] = {{38, 0x00} /* a */, {27, 0x0F} /* r */, {10, 0x12} /* 1 */, {36, 0x24} /* Return */,
                          {9, 0x35} /* Escape */, {65, 0x31} /* space */, {23, 0x30} /* Tab */,
                          {113, 0x7B} /* Left */, {111, 0x7E} /* Up */, {67, 0x7A} /* F1 */, {133, 0x37} /* Super */,
                          {0, ns::VirtualKey::none}, {77, ns::VirtualKey::none}, {300, ns::VirtualKey::none}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ns::virtualKeyCodeForXKeycode(c.x), c.expected);
    }
}

TEST(KeyCodesTest, mapsModifiersAsTheX11BackEndDoes) {
    using namespace ns::ModifierFlags;
    EXPECT_EQ(ns::modifierFlagsForXState(0), 0u);
    EXPECT_EQ(ns::modifierFlagsForXState(1), shift);
    EXPECT_EQ(ns::modifierFlagsForXState(2), capsLock);
    EXPECT_EQ(ns::modifierFlagsForXState(4), control);
    EXPECT_EQ(ns::modifierFlagsForXState(8), option);
    EXPECT_EQ(ns::modifierFlagsForXState(64), command);
    EXPECT_EQ(ns::modifierFlagsForXState(1 | 4 | 64 | 16), shift | control | command);
}

}  // namespace
