/*
 * Drives controls through their ns:: interface and checks that the GTK widget behind each one
 * follows, or that the right action is sent. The first three tests need no window: a control's
 * widget can be read before it is shown anywhere. The last test shows a window and judges a styled
 * title by the pixels of its snapshot. Within a test the steps build on each other, since counters
 * and control state carry over from one expectation to the next.
 */
#include "GtkTesting.h"

#include "appkit/Box.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "appkit/Window.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

class ControlsTest : public gtktest::GtkTest {};

TEST_F(ControlsTest, actionsKeepTheirSelectorAndTargetsAreWeak) {
    oslog::Capture capture;
    int calls = 0;
    auto button = ns::Button::make("Go", ns::Control::Action{"goPressed:", [&](auto&) { ++calls; }});
    EXPECT_TRUE(button->sendAction());
    auto target = std::make_shared<int>(1);
    // The shared pointer in this test is the only owner of the target, so the reset below makes it
    // expire while the button still refers to it.
    button->setTarget(target);
    EXPECT_TRUE(button->sendAction());
    target.reset();
    // A target that has died is not the same as none set: the first send succeeded without a
    // target, this one fails and leaves the counter at 2.
    EXPECT_FALSE(button->sendAction());
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(capture.contains("goPressed:"));
    button->setEnabled(false);
    EXPECT_FALSE(gtk_widget_get_sensitive(button->gtkWidget()));
}

TEST_F(ControlsTest, valuesReadAsStringsNumbersAndStates) {
    auto field = ns::TextField::textFieldWithString("42");
    EXPECT_EQ(field->integerValue(), 42);
    field->setDoubleValue(2.5);
    EXPECT_EQ(field->stringValue(), "2.5");
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(field->gtkWidget())), "2.5");
    field->setPlaceholderString("Speed");
    EXPECT_STREQ(gtk_entry_get_placeholder_text(GTK_ENTRY(field->gtkWidget())), "Speed");
    // An editable field has no natural width, so a layout has to supply one; its height still
    // comes from the widget.
    EXPECT_EQ(field->intrinsicContentSize().width, ns::View::noIntrinsicMetric);
    EXPECT_GT(field->intrinsicContentSize().height, 10);

    auto label = ns::TextField::labelWithString("Label");
    EXPECT_TRUE(GTK_IS_LABEL(label->gtkWidget()));
    // Editability decides the widget class, so this call replaces the GtkLabel with a GtkEntry.
    // Fetch gtkWidget() again after such a change; the text is carried over.
    label->setEditable(true);
    EXPECT_TRUE(GTK_IS_ENTRY(label->gtkWidget()));
    EXPECT_EQ(label->stringValue(), "Label");
    label->setEditable(false);
    label->setLineBreakMode(ns::LineBreakMode::byTruncatingTail);
    EXPECT_EQ(gtk_label_get_ellipsize(GTK_LABEL(label->gtkWidget())), PANGO_ELLIPSIZE_END);
    ns::AttributedString styled("Bold", {ct::Font::boldSystemFont(20), std::nullopt, cg::Color(1, 0, 0)});
    label->setAttributedStringValue(styled);
    EXPECT_EQ(label->stringValue(), "Bold");
    // The label takes its font from the styled string, and a line set at 20 points needs more than
    // 20 in height.
    EXPECT_EQ(label->font().pointSize(), 20);
    EXPECT_GT(label->intrinsicContentSize().height, 20);

    auto check = ns::Button::checkbox("Mixed");
    check->allowsMixedState = true;
    check->setState(ns::ControlState::mixed);
    EXPECT_TRUE(gtk_check_button_get_inconsistent(GTK_CHECK_BUTTON(check->gtkWidget())));
    check->setState(ns::ControlState::on);
    EXPECT_TRUE(gtk_check_button_get_active(GTK_CHECK_BUTTON(check->gtkWidget())));
    // GTK keeps inconsistent and active as two separate flags, so leaving the mixed state has to
    // clear the first as well as set the second.
    EXPECT_FALSE(gtk_check_button_get_inconsistent(GTK_CHECK_BUTTON(check->gtkWidget())));
    check->setButtonType(ns::ButtonType::momentaryPushIn);
    EXPECT_TRUE(GTK_IS_BUTTON(check->gtkWidget()));
    EXPECT_EQ(check->title(), "Mixed");

    auto separator = ns::Box::separator();
    // The orientation follows the frame's shape: 40 high against 1 wide gives a vertical line.
    separator->setFrame({0, 0, 1, 40});
    EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(separator->gtkWidget())), GTK_ORIENTATION_VERTICAL);
}

TEST_F(ControlsTest, keyEquivalentsMatchCharactersAndModifiers) {
    int clicks = 0;
    auto button = ns::Button::make("Quit", ns::Control::Action{"quit:", [&](auto&) { ++clicks; }});
    button->setKeyEquivalent("q");
    button->keyEquivalentModifierMask = ns::ModifierFlags::command;
    using ns::Event;
    using ns::EventType;
    EXPECT_FALSE(button->performKeyEquivalent(Event::keyEvent(EventType::keyDown, "q", "q", 0, 12)));
    EXPECT_TRUE(button->performKeyEquivalent(Event::keyEvent(EventType::keyDown, "q", "q", ns::ModifierFlags::command, 12)));
    EXPECT_FALSE(button->performKeyEquivalent(Event::keyEvent(EventType::keyDown, "w", "w", ns::ModifierFlags::command, 13)));
    button->setHidden(true);
    EXPECT_FALSE(button->performKeyEquivalent(Event::keyEvent(EventType::keyDown, "q", "q", ns::ModifierFlags::command, 12)));
    // Of the four key events only Command-q on the visible button clicked; the missing modifier,
    // the other letter and the hidden button each refused.
    EXPECT_EQ(clicks, 1);
}

// An attributed title shows all it was given, in the picture: the second run in its own
// colour, standing at the tab stop, however short the first run is.
TEST_F(ControlsTest, attributedTitlesKeepEveryRunAndTheirTabStops) {
    auto window = ns::Window::make({0, 0, 320, 60}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    ns::ParagraphStyle style;
    style.tabStops = {ns::TextTab{ns::TextTab::Alignment::left, 120}};
    ns::StringAttributes plain;
    plain.font = ct::Font::systemFont(14);
    plain.paragraphStyle = style;
    // Copying the plain attributes keeps font and tab stops equal in both runs, leaving colour as
    // the only difference.
    ns::StringAttributes red = plain;
    red.foregroundColor = cg::Color(0.9, 0, 0);
    ns::AttributedString title("ab", plain);
    title.append(ns::AttributedString("\tRed", red));
    auto box = ns::Button::checkbox("");
    box->setAttributedTitle(title);
    box->setFrame({10, 10, 300, 40});
    window->contentView()->addSubview(box);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window->gtkWindow()); }));
    gtktest::settle();
    const auto picture = window->snapshot();
    ASSERT_TRUE(picture);
    EXPECT_FALSE(gtktest::writeSnapshot(*window, "attributed-check-box").empty());
    const auto label = gtktest::shownRect(*window, gtktest::shownLabel(box->gtkWidget()));
    ASSERT_TRUE(label);
    int firstRed = -1, lastGrey = -1;
    for (int y = int(label->minY()); y < int(label->maxY()); ++y)
        for (int x = int(label->minX()); x < int(label->maxX()) && x < picture->width(); ++x) {
            const std::uint8_t* p = picture->row(y).data() + std::size_t(x) * 4;
            // Red at 0.9 gives about 229, well above 150, and pale edge pixels fail the limits on
            // green and blue. The scan goes row by row, so the smallest x over all rows has to be
            // kept.
            if (p[0] > 150 && p[1] < 90 && p[2] < 90 && (firstRed < 0 || x < firstRed)) firstRed = x;
            if (p[0] < 110 && p[1] < 110 && p[2] < 110) lastGrey = std::max(lastGrey, x);
        }
    ASSERT_GE(firstRed, 0) << "the second run lost its colour";
    ASSERT_GE(lastGrey, 0);
    // The margin of 3 leaves room for the space beside the glyph. With "ab" ending before 40, only
    // the tab stop can account for the gap.
    EXPECT_NEAR(firstRed - label->minX(), 120, 3);
    EXPECT_LT(lastGrey - label->minX(), 40);
    window->close();
}

}  // namespace
