/*
 * Checks an ns::Slider and an ns::PopUpButton against the GTK widgets behind them, through calls
 * from code and through simulated input. The tests with input hang an action on the control, show
 * it in a window, drive the GTK widget with clicks, a key or a drag, and compare what the action
 * recorded with the control's own state. A value or selection set from code must reach the GTK
 * widget without running the action, while a user's move runs it. The drop-down's list sits in a
 * popover, so it has to be opened and waited for before its rows can be clicked.
 */
#include "GtkTesting.h"

#include "appkit/PopUpButton.h"
#include "appkit/Slider.h"
#include "appkit/Window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

namespace {

class SliderPopUpTest : public gtktest::GtkTest {
};

TEST_F(SliderPopUpTest, ticksBoundTheValueAndShowBelowTheBar) {
    auto slider = ns::Slider::make();
    EXPECT_EQ(slider->minValue(), 0);
    EXPECT_EQ(slider->maxValue(), 1);
    slider->setMaxValue(4);
    slider->setDoubleValue(2.6);
    // Reading the value as an integer drops the fraction, 2.6 to 2, while the slider goes on
    // holding 2.6.
    EXPECT_EQ(slider->integerValue(), 2);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 2.6);
    // Five ticks over 0 to 4 stand one apart. Turning on ticks-only snaps the value already held,
    // so 2.6 becomes 3 without a new value being set.
    slider->setNumberOfTickMarks(5);
    slider->setAllowsTickMarkValuesOnly(true);
    EXPECT_EQ(slider->doubleValue(), 3);
    // Values outside the range are held to its ends: 9 becomes 4 and -1 becomes 0.
    slider->setDoubleValue(9);
    EXPECT_EQ(slider->integerValue(), 4);
    slider->setDoubleValue(-1);
    EXPECT_EQ(slider->integerValue(), 0);
    // Ticks count from zero, so index 2 is the third one.
    EXPECT_EQ(slider->tickMarkValue(2), 2);

    // One tick sits in the middle; a range of one value holds it there.
    auto single = ns::Slider::make();
    // The default maximum is still 1 here, so the bounds arrive out of order until the next line.
    // With both at 5 there is no width to divide, yet the tick's value must come out as 5.
    single->setMinValue(5);
    single->setMaxValue(5);
    single->setNumberOfTickMarks(1);
    single->setAllowsTickMarkValuesOnly(true);
    EXPECT_EQ(single->doubleValue(), 5);
    EXPECT_EQ(single->closestTickMarkValue(7), 5);

    EXPECT_EQ(slider->tickMarkPosition(), ns::TickMarkPosition::below);
    ASSERT_TRUE(slider->gtkWidget());
    // The last value set was -1, so the GTK range must hold the clamped 0 as well.
    EXPECT_DOUBLE_EQ(gtk_range_get_value(GTK_RANGE(slider->gtkWidget())), 0);
    EXPECT_EQ(slider->intrinsicContentSize().width, ns::View::noIntrinsicMetric);
    EXPECT_GT(slider->intrinsicContentSize().height, 10);
}

TEST_F(SliderPopUpTest, userMovesSendTheActionAndCodeSendsNone) {
    auto slider = ns::Slider::make();
    slider->setMaxValue(4);
    slider->setNumberOfTickMarks(5);
    slider->setAllowsTickMarkValuesOnly(true);
    std::vector<double> seen;
    slider->action = ns::Control::Action{"moved:", [&](const std::shared_ptr<ns::Control>& sender) {
                                             seen.push_back(std::static_pointer_cast<ns::Slider>(sender)->doubleValue());
                                         }};
    auto window = gtktest::showInWindow(slider);
    slider->setIntegerValue(1);
    EXPECT_TRUE(seen.empty());
    EXPECT_DOUBLE_EQ(gtk_range_get_value(GTK_RANGE(slider->gtkWidget())), 1);
    EXPECT_FALSE(gtktest::writeSnapshot(*window, "slider-ticks").empty());

    // A click near three quarters of the bar lands on the tick there.
    ASSERT_TRUE(gtktest::clickWidget(slider->gtkWidget(), 0.76, 0.5));
    // 0.76 of a range of 4 is about 3.04, which snaps to 3. The action reads the sender, so it
    // must run after the snap.
    ASSERT_EQ(seen, std::vector<double>{3});
    EXPECT_DOUBLE_EQ(gtk_range_get_value(GTK_RANGE(slider->gtkWidget())), 3);
    // The arrow key goes one tick on.
    gtktest::pressKey(*window, "Right");
    EXPECT_EQ(seen, (std::vector<double>{3, 4}));
    // A drag back to the start passes every tick, each once.
    ASSERT_TRUE(gtktest::dragWidget(slider->gtkWidget(), 0.98, 0.02));
    // The press at 0.98 falls nearest to tick 4, where the slider already stands, so no second 4
    // is recorded. The list is not cleared between steps, which is why the click and the key press
    // still lead it.
    EXPECT_EQ(seen, (std::vector<double>{3, 4, 3, 2, 1, 0}));
    EXPECT_EQ(slider->integerValue(), 0);
    window->close();
}

TEST_F(SliderPopUpTest, doubleSlidersMoveFreely) {
    auto slider = ns::Slider::make();
    slider->setMinValue(1);
    slider->setMaxValue(3);
    int actions = 0;
    slider->action = ns::Control::Action{"moved:", [&](auto&) { ++actions; }};
    auto window = gtktest::showInWindow(slider);
    // Without ticks a click a quarter along lands between the whole numbers.
    ASSERT_TRUE(gtktest::clickWidget(slider->gtkWidget(), 0.25, 0.5));
    EXPECT_EQ(actions, 1);
    // A quarter of the way from 1 to 3 is 1.5. The wide bounds accept a bar that does not quite
    // fill its widget, while still ruling out a snap to 1 or 2.
    EXPECT_GT(slider->doubleValue(), 1.1);
    EXPECT_LT(slider->doubleValue(), 1.9);
    EXPECT_EQ(slider->integerValue(), 1);
    window->close();
}

TEST_F(SliderPopUpTest, popUpsSendTheActionOnlyForTheUsersPick) {
    auto popUp = ns::PopUpButton::make();
    popUp->addItems({"Bag", "Drama", "Rain"});
    // Adding items to an empty pop-up selects the first one without a call to selectItem.
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_TRUE(popUp->autoenablesItems());
    std::vector<std::string> picks;
    popUp->action = ns::Control::Action{"picked:", [&](const std::shared_ptr<ns::Control>& sender) {
                                            picks.push_back(std::static_pointer_cast<ns::PopUpButton>(sender)->titleOfSelectedItem());
                                        }};
    auto window = gtktest::showInWindow(popUp, 160);
    popUp->selectItem(2);
    EXPECT_EQ(gtk_drop_down_get_selected(GTK_DROP_DOWN(popUp->gtkWidget())), 2u);
    EXPECT_TRUE(picks.empty());

    ASSERT_TRUE(gtktest::clickWidget(popUp->gtkWidget()));
    GtkWidget* list = gtktest::popoverOf(popUp->gtkWidget());
    ASSERT_TRUE(list);
    // The rows may not exist right after the click, so the test waits for the label and then lets
    // the popover settle before clicking inside it.
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtktest::labelIn(list, "Drama") != nullptr; }));
    gtktest::settle();
    ASSERT_TRUE(gtktest::clickWidget(gtktest::labelIn(list, "Drama")));
    EXPECT_EQ(picks, std::vector<std::string>{"Drama"});
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
    // Choosing the item already shown is a pick too.
    ASSERT_TRUE(gtktest::pickFromDropDown(popUp->gtkWidget(), "Drama"));
    // The selected index stays at 1 here, so a change of selection cannot report this pick; the
    // list's own activation has to.
    EXPECT_EQ(picks, (std::vector<std::string>{"Drama", "Drama"}));
    window->close();
}

TEST_F(SliderPopUpTest, disabledItemsShowGreyedAndCannotBeChosen) {
    auto popUp = ns::PopUpButton::make();
    popUp->addItems({"One", "Two", "Three"});
    // An item's isEnabled counts while autoenabling is off, so this must be off for the flag on
    // Two to have an effect.
    popUp->setAutoenablesItems(false);
    popUp->item(1)->isEnabled = false;
    EXPECT_FALSE(popUp->canChooseItem(1));
    int actions = 0;
    popUp->action = ns::Control::Action{"picked:", [&](auto&) { ++actions; }};
    auto window = gtktest::showInWindow(popUp, 160);

    ASSERT_TRUE(gtktest::clickWidget(popUp->gtkWidget()));
    GtkWidget* list = gtktest::popoverOf(popUp->gtkWidget());
    ASSERT_TRUE(list);
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtktest::labelIn(list, "Two") != nullptr; }));
    gtktest::settle();
    GtkWidget* two = gtktest::labelIn(list, "Two");
    EXPECT_FALSE(gtk_widget_is_sensitive(two));
    EXPECT_TRUE(gtk_widget_is_sensitive(gtktest::labelIn(list, "Three")));
    gtktest::clickWidget(two);
    // A click on a greyed row must leave the action count, the control's index and GTK's selected
    // index as they were. Whether the click was delivered is not asserted.
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_EQ(gtk_drop_down_get_selected(GTK_DROP_DOWN(popUp->gtkWidget())), 0u);
    // Three can be chosen, even while the list is still open.
    if (!gtktest::labelIn(list, "Three")) {
        // If the click on Two closed the list and its rows are gone, the drop-down has to be
        // opened again.
        ASSERT_TRUE(gtktest::clickWidget(popUp->gtkWidget()));
    }
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtktest::labelIn(list, "Three") != nullptr; }));
    gtktest::settle();
    ASSERT_TRUE(gtktest::clickWidget(gtktest::labelIn(list, "Three")));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);

    // With autoenabling on, the item's own flag is not asked.
    popUp->setAutoenablesItems(true);
    EXPECT_TRUE(popUp->canChooseItem(1));
    popUp->removeItem(0);
    // Three was chosen at index 2. Removing the item before it moves the index to 1, so the same
    // item stays chosen.
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
    EXPECT_EQ(popUp->itemTitles(), (std::vector<std::string>{"Two", "Three"}));
    // An index past the end gives false, even with autoenabling on.
    EXPECT_FALSE(popUp->canChooseItem(5));
    window->close();
}

}  // namespace
