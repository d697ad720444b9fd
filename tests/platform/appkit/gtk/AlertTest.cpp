/*
 * Shows alerts in real GTK windows and checks which answer each way out gives: a click, Return,
 * Escape, closing the window, or a sheet's handler. Answers count from 1000 in the order the
 * buttons were added, so the second button gives 1001. An app-modal alert blocks its caller, so a
 * test first queues its click or key press on the main queue and then starts the alert, whose own
 * loop runs the queued step. A sheet on a window does not block, and its test acts on it directly.
 */
#include "GtkTesting.h"

#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "foundation/Dispatch.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>

namespace {

class AlertTest : public gtktest::GtkTest {};

// An ns::Window may have no GTK window, so that is asked first.
bool mapped(const ns::Window& w) { return w.gtkWindow() && gtk_widget_get_mapped(w.gtkWindow()); }

// Every view here is unflipped.
using gtktest::inWindow;

// Clicks the middle of the view. The rectangle's y counts from the top of the window, as the
// click's does.
void click(const ns::Window& window, const ns::View& view) {
    const cg::Rect r = inWindow(view);
    gtktest::clickAt(window, int(r.origin.x + r.size.width / 2), int(r.origin.y + r.size.height / 2));
}

// Runs the step once the alert's window shows: inside the alert's own modal loop.
void whenShown(const std::shared_ptr<ns::Alert>& alert, std::function<void(ns::Window&)> step) {
    // Has to be called before the alert starts, since nothing after a blocking call would run in
    // time. The block shares ownership of the alert; steps may refer to the test's local variables
    // because the alert is answered before the test goes on.
    dispatch::Queue::main().async([alert, step = std::move(step)] {
        auto w = alert->window();
        // An ASSERT leaves only this block, so the step is skipped when the window never shows.
        ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*w); }));
        gtktest::settle();
        step(*w);
    });
}

TEST_F(AlertTest, runModalAnswersWithTheClickedButtonsPlace) {
    auto alert = ns::Alert::make();
    alert->messageText = "Do you want to keep the new emoji set?";
    alert->informativeText = "The set \"Fruit\" replaces the one the saver shows now. You can choose another in the settings.";
    alert->alertStyle = ns::AlertStyle::informational;
    auto keep = alert->addButton("Keep");
    auto other = alert->addButton("Choose Another…");
    auto cancel = alert->addButton("Cancel");
    // The test sets no key itself: the first button gets Return, and the one titled "Cancel" gets
    // Escape although it is third.
    EXPECT_EQ(keep->keyEquivalent(), "\r");
    EXPECT_EQ(cancel->keyEquivalent(), "\x1b");
    std::filesystem::path png;
    whenShown(alert, [&](ns::Window& w) {
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(w.gtkWindow())));
        EXPECT_EQ(ns::Application::shared().modalWindow().get(), &w);
        // The first button is rightmost, the others follow to its left.
        EXPECT_GT(keep->frame().origin.x, other->frame().origin.x);
        EXPECT_GT(other->frame().origin.x, cancel->frame().origin.x);
        // The first button's right edge lies 20 from the window's; half a unit is allowed for
        // rounding.
        EXPECT_NEAR(w.frame().size.width - (keep->frame().origin.x + keep->frame().size.width), 20, 0.5);
        png = gtktest::writeSnapshot(w, "AlertTest-alert");
        click(w, *other);
    });
    // 1000 for the first button plus 1 for the place of the one clicked.
    EXPECT_EQ(alert->runModal(), 1001);
    // The path is filled in by the queued step, so an empty one means that the step did not get
    // that far.
    EXPECT_FALSE(png.empty());
    EXPECT_FALSE(alert->window()->isVisible());
    EXPECT_FALSE(ns::Application::shared().modalWindow());
}

TEST_F(AlertTest, theStyleShowsAsTheThemesIcon) {
    const std::pair<ns::AlertStyle, const char*> cases[] = {{ns::AlertStyle::warning, "dialog-warning-symbolic"},
                                                            {ns::AlertStyle::informational, "dialog-information-symbolic"},
                                                            {ns::AlertStyle::critical, "dialog-error-symbolic"}};
    GtkIconTheme* theme = gtk_icon_theme_get_for_display(gdk_display_get_default());
    for (const auto& [style, name] : cases) {
        SCOPED_TRACE(name);
        auto alert = ns::Alert::make();
        alert->alertStyle = style;
        EXPECT_EQ(alert->iconName(), name);
        // The name alone is not enough: without the icon in the theme, the alert would show a
        // placeholder.
        EXPECT_TRUE(gtk_icon_theme_has_icon(theme, name));
    }
    // A short text: the buttons still sit below the icon.
    auto alert = ns::Alert::make();
    alert->messageText = "Hi";
    auto ok = alert->addButton("OK");
    auto w = alert->window();
    ASSERT_TRUE(w);
    // The window is never shown in this part, so the layout has to be asked for.
    w->contentView()->layoutSubtreeIfNeeded();
    // The sum is 88 and y counts from the top, so the button's upper edge may lie at 87.5 or
    // further down.
    EXPECT_GE(inWindow(*ok).origin.y, 20 + 48 + 20 - 0.5);
}

TEST_F(AlertTest, returnAndEscapeAnswerForTheDefaultAndTheCancelButton) {
    struct Case {
        const char* key;
        long expected;
    };
    // Each key needs a fresh alert, since the first answer ends the one it is given to.
    for (const auto& c : {Case{"Return", 1000}, Case{"Escape", 1001}}) {
        SCOPED_TRACE(c.key);
        auto alert = ns::Alert::make();
        alert->messageText = "Delete the screenshot?";
        alert->addButton("Delete");
        alert->addButton("Cancel");
        whenShown(alert, [&](ns::Window& w) { gtktest::pressKey(w, c.key); });
        EXPECT_EQ(alert->runModal(), c.expected);
    }
}

TEST_F(AlertTest, anAlertWithoutButtonsShowsItsOwnOK) {
    auto alert = ns::Alert::make();
    alert->messageText = "Nothing to choose";
    EXPECT_TRUE(alert->buttons().empty());
    std::string title;
    whenShown(alert, [&](ns::Window& w) {
        std::shared_ptr<ns::Button> ok;
        // The alert's own button is missing from buttons(), so it has to be found among the views.
        for (const auto& v : w.contentView()->subviews())
            if (auto b = std::dynamic_pointer_cast<ns::Button>(v)) ok = b;
        ASSERT_TRUE(ok);
        title = ok->title();
        click(w, *ok);
    });
    EXPECT_EQ(alert->runModal(), 1000);
    EXPECT_EQ(title, "OK");
    EXPECT_TRUE(alert->buttons().empty());
}

TEST_F(AlertTest, closingTheWindowCountsAsCancel) {
    auto alert = ns::Alert::make();
    alert->messageText = "Stop the saver?";
    alert->addButton("Stop");
    alert->addButton("Cancel");
    whenShown(alert, [&](ns::Window& w) {
        // Sends the same close request as the window manager's close button. No button is pressed,
        // yet the answer is that of "Cancel", the second one.
        gtk_window_close(GTK_WINDOW(w.gtkWindow()));
    });
    EXPECT_EQ(alert->runModal(), 1001);
}

TEST_F(AlertTest, aSheetOnAWindowHandsTheAnswerToItsHandler) {
    auto parent = ns::Window::make({0, 0, 480, 300}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(parent);
    parent->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*parent); }));
    auto alert = ns::Alert::make();
    alert->messageText = "Replace the file?";
    alert->addButton("Replace");
    auto cancel = alert->addButton("Cancel");
    // The accessory keeps its size between the text and the buttons.
    auto accessory = ns::TextField::textFieldWithString("BlinkvistaScreenshot-1.png");
    accessory->setFrame({0, 0, 300, 24});
    alert->accessoryView = accessory;
    std::vector<long> answers;
    // Returns while the sheet is still open, so the test waits for the window and clicks it itself
    // instead of queueing a step.
    alert->beginSheetModal(parent, [&](long r) { answers.push_back(r); });
    auto sheet = alert->window();
    EXPECT_EQ(parent->attachedSheet(), sheet);
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(sheet->gtkWindow())), GTK_WINDOW(parent->gtkWindow()));
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*sheet); }));
    gtktest::settle();
    EXPECT_EQ(accessory->frame().size, cg::Size(300, 24));
    // The accessory is 24 high, so its lower edge must lie above the button's upper edge.
    EXPECT_LT(inWindow(*accessory).origin.y + 24, inWindow(*cancel).origin.y);
    // The sheet was shown last, but the window it sits on stays the main one.
    EXPECT_EQ(ns::Application::shared().mainWindow(), parent);
    click(*sheet, *cancel);
    EXPECT_EQ(answers, std::vector<long>{1001});
    EXPECT_FALSE(parent->attachedSheet());
    parent->close();
}

TEST_F(AlertTest, aSheetWithoutAWindowRunsAppModally) {
    auto alert = ns::Alert::make();
    alert->messageText = "No window to sit on";
    alert->addButton("Fine");
    std::vector<long> answers;
    whenShown(alert, [&](ns::Window& w) { gtktest::pressKey(w, "Return"); });
    // Without a parent the call blocks like runModal, so the key press is queued before it and the
    // handler has run by the time it returns.
    alert->beginSheetModal(nullptr, [&](long r) { answers.push_back(r); });
    EXPECT_EQ(answers, std::vector<long>{1000});
}

}  // namespace
