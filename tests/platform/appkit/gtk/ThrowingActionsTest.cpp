// Actions run inside GTK's signal emission: one that throws is a Fault line naming the
// handler, and the control goes on taking clicks and picks.
#include "GtkTesting.h"
#include "TestSupport.h"

#include "appkit/Button.h"
#include "appkit/PopUpButton.h"
#include "appkit/Window.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ThrowingActionsTest : public gtktest::GtkTest {
};

// Both of the pop-up's signals: the selection that changes, and the list's activation
// of the item already shown.
TEST_F(ThrowingActionsTest, aPopUpWhoseActionThrowsGoesOnTakingPicks) {
    auto popUp = ns::PopUpButton::make();
    popUp->addItems({"Bag", "Drama", "Rain"});
    std::vector<std::string> picks;
    popUp->action = ns::Control::Action{"picked:", [&](const std::shared_ptr<ns::Control>& sender) {
                                            const auto title = std::static_pointer_cast<ns::PopUpButton>(sender)->titleOfSelectedItem();
                                            picks.push_back(title);
                                            // The title is recorded before the throw, so a failed
                                            // pick still counts: the action throws at sizes 1 and
                                            // 2, and the third pick returns normally.
                                            if (picks.size() <= 2) throw std::runtime_error("no action for " + title);
                                        }};
    auto window = gtktest::showInWindow(popUp);
    oslog::Capture capture;
    ASSERT_TRUE(gtktest::pickFromDropDown(popUp->gtkWidget(), "Drama"));
    EXPECT_EQ(bvtest::faultLines(capture), std::vector<std::string>{"☢️ A pop-up button's action failed: no action for Drama"});
    // Faults are compared as a whole list, so the first line has to go before the second pick or
    // the next comparison would see both.
    capture.clear();
    ASSERT_TRUE(gtktest::pickFromDropDown(popUp->gtkWidget(), "Drama"));
    // Drama is already selected, so this pick arrives through the list's activation, and the fault
    // line names that handler instead.
    EXPECT_EQ(bvtest::faultLines(capture), std::vector<std::string>{"☢️ A pop-up list's activation failed: no action for Drama"});
    ASSERT_TRUE(gtktest::pickFromDropDown(popUp->gtkWidget(), "Rain"));
    // Three entries for three picks: neither exception kept a later pick from arriving, and no
    // pick ran the action twice.
    EXPECT_EQ(picks, (std::vector<std::string>{"Drama", "Drama", "Rain"}));
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
    window->close();
}

TEST_F(ThrowingActionsTest, aButtonWhoseActionThrowsGoesOnTakingClicks) {
    auto button = ns::Button::make("Press");
    int clicks = 0;
    button->action = ns::Control::Action{"pressed:", [&](const std::shared_ptr<ns::Control>&) {
                                             // The count goes up before the throw, so the first
                                             // press throws at 1 and the second passes at 2.
                                             if (++clicks == 1) throw std::runtime_error("the first press broke");
                                         }};
    auto window = gtktest::showInWindow(button);
    oslog::Capture capture;
    ASSERT_TRUE(gtktest::clickWidget(button->gtkWidget()));
    // The fault line carries the exception's own text after the name of the handler that failed.
    EXPECT_EQ(bvtest::faultLines(capture), std::vector<std::string>{"☢️ A button's action failed: the first press broke"});
    ASSERT_TRUE(gtktest::clickWidget(button->gtkWidget()));
    EXPECT_EQ(clicks, 2);
    window->close();
}

}  // namespace
