// The modifier flags of a click reach the action of the check box it toggles, and only
// while that action runs.
#include "GtkTesting.h"

#include "appkit/Button.h"
#include "appkit/Event.h"
#include "appkit/Window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

class ClickModifiersTest : public gtktest::GtkTest {};

TEST_F(ClickModifiersTest, theActionSeesTheFlagsOfTheClickThatToggledTheBox) {
    auto window = ns::Window::make({0, 0, 200, 80}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    std::vector<unsigned> seen;
    auto box = ns::Button::checkbox("Tick", ns::Control::Action{"tick:", [&](auto&) {
                                        seen.push_back(ns::Event::currentModifierFlags());
                                    }});
    box->setFrame({20, 20, 120, 30});
    window->contentView()->addSubview(box);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(box->gtkWidget()); }));
    gtktest::settle();
    // The box sits at the left end of the button, 20 + 15 from the top.
    gtktest::clickAt(*window, 30, 35, "Alt_L");
    gtktest::clickAt(*window, 30, 35, "Shift_L");
    gtktest::clickAt(*window, 30, 35);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0] & ns::ModifierFlags::option, ns::ModifierFlags::option);
    EXPECT_EQ(seen[1] & (ns::ModifierFlags::shift | ns::ModifierFlags::option), ns::ModifierFlags::shift);
    EXPECT_EQ(seen[2] & (ns::ModifierFlags::shift | ns::ModifierFlags::option), 0u);
    EXPECT_EQ(box->state(), ns::ControlState::on);
    // Outside an event there are none.
    EXPECT_EQ(ns::Event::currentModifierFlags(), 0u);
    // Activated without an event, the action sees none either.
    ASSERT_TRUE(gtk_widget_activate(box->gtkWidget()));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3], 0u);
    window->close();
}

TEST(ModifierScopeTest, scopesNestAndRestoreTheFlags) {
    EXPECT_EQ(ns::Event::currentModifierFlags(), 0u);
    {
        ns::Event::CurrentModifierScope outer(ns::ModifierFlags::shift);
        {
            ns::Event::CurrentModifierScope inner(ns::ModifierFlags::option);
            EXPECT_EQ(ns::Event::currentModifierFlags(), ns::ModifierFlags::option);
        }
        EXPECT_EQ(ns::Event::currentModifierFlags(), ns::ModifierFlags::shift);
    }
    EXPECT_EQ(ns::Event::currentModifierFlags(), 0u);
}

}  // namespace
