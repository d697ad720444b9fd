/*
 * Checks which appearances count as dark, and builds and shows alerts as sheets and in the
 * application-modal loop, clicking them through real GTK widgets. A sheet test shows a parent
 * window, starts the alert, takes the sheet from the parent and waits until GTK has mapped it
 * before clicking. A sheet call returns at once, while an application-modal call blocks until a
 * button ends it. A click for a modal alert must therefore be queued before the alert is shown.
 * Handlers count their calls in locals of the test, which are read after the click.
 */
#include "GtkTesting.h"

#include "QuillmarkMacOS/AppKit/NSAlert+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSAppearance+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSApplication+Quillmark.h"
#include "appkit/Application.h"
#include "appkit/Button.h"
#include "appkit/View.h"
#include "foundation/Dispatch.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

using namespace qmmac;

TEST(AppearanceExtensionsTest, onlyAnAppearanceThatMatchesDarkAquaIsDark) {
    using namespace ns::AppearanceName;
    // The last name belongs to no known appearance. It must still give an object that can be
    // dereferenced, and count as light.
    const std::pair<const char*, bool> cases[] = {
        {aqua, false}, {vibrantLight, false}, {darkAqua, true}, {vibrantDark, true}, {"BlinkvistaTestAppearance", false}};
    for (const auto& [name, dark] : cases) {
        // Adds the appearance name to a failure message, since all cases share one expectation.
        SCOPED_TRACE(name);
        EXPECT_EQ(isDarkMode(*ns::Appearance::named(name)), dark);
    }
}

class AlertSheetsTest : public gtktest::GtkTest {
protected:
    // Returns a titled window that GTK has already mapped. It uses EXPECT, not ASSERT, because a
    // fatal assertion can't return from a function with a result, so the window comes back even
    // after a timeout.
    std::shared_ptr<ns::Window> shownParent() {
        auto parent = ns::Window::make({0, 0, 500, 320}, ns::WindowStyleMask::titled);
        parent->makeKeyAndOrderFront();
        EXPECT_TRUE(gtktest::waitUntil([&] { return mapped(*parent); }));
        return parent;
    }
    // The null check comes first because the wait may poll before the window has its GTK widget.
    static bool mapped(const ns::Window& w) { return w.gtkWindow() && gtk_widget_get_mapped(w.gtkWindow()); }
};

// Buttons are GTK widgets, so the constructors need GTK too.
TEST_F(AlertSheetsTest, constructorsSetOnlyWhatTheyAreGiven) {
    auto plain = makeAlert("Title", std::nullopt, std::nullopt, {});
    EXPECT_EQ(plain->messageText, "Title");
    // With no style given the alert stays at warning, and with no informative text it stays at the
    // empty string.
    EXPECT_EQ(plain->alertStyle, ns::AlertStyle::warning);
    EXPECT_EQ(plain->informativeText, "");
    EXPECT_TRUE(plain->buttons().empty());
    auto full = makeAlert("Title", ns::AlertStyle::critical, std::string("More"), {"One", "Two"});
    EXPECT_EQ(full->alertStyle, ns::AlertStyle::critical);
    EXPECT_EQ(full->informativeText, "More");
    ASSERT_EQ(full->buttons().size(), 2u);
    EXPECT_EQ(full->buttons()[0]->title(), "One");
    EXPECT_EQ(full->buttons()[1]->title(), "Two");
    auto two = makeAlert("Title", "Info");
    EXPECT_EQ(two->informativeText, "Info");
    auto error = makeErrorAlert("The disk is full");
    EXPECT_EQ(error->messageText, "Error");
    EXPECT_EQ(error->informativeText, "The disk is full");
    // Compares the raw number of the style, not a named constant.
    EXPECT_EQ(long(error->alertStyle), 0);
}

using gtktest::inWindow;

// Looks only at the direct subviews of the content view and returns the first button with that
// title, or null when there is none.
std::shared_ptr<ns::Button> buttonTitled(const ns::Window& window, const std::string& title) {
    for (const auto& v : window.contentView()->subviews())
        if (auto b = std::dynamic_pointer_cast<ns::Button>(v); b && b->title() == title) return b;
    return nullptr;
}

// Clicks the button with the title where GTK shows it.
void clickButton(const ns::Window& window, const std::string& title) {
    auto b = buttonTitled(window, title);
    // A failed ASSERT leaves only this helper. The calling test runs on, and its own checks on
    // counters or sheets then fail too.
    ASSERT_TRUE(b) << title;
    const cg::Rect r = inWindow(*b);
    // Aims at the middle of the button in window coordinates, cut to whole points.
    gtktest::clickAt(window, int(r.origin.x + r.size.width / 2), int(r.origin.y + r.size.height / 2));
}

// Runs the step inside the modal loop of the alert that shows app-modally.
void whenModalShows(std::function<void(ns::Window&)> step) {
    // Only queues the block and returns, so the step is moved into it. The modal loop started by
    // the caller's next statement runs the block. Locals that the step captures by reference stay
    // alive because that statement returns only after the step has clicked.
    dispatch::Queue::main().async([step = std::move(step)] {
        std::shared_ptr<ns::Window> w;
        // The modal window must exist and be mapped before a click can hit it. The null test
        // guards the GTK call while the loop is still starting.
        ASSERT_TRUE(gtktest::waitUntil([&] {
            w = ns::Application::shared().modalWindow();
            return w && gtk_widget_get_mapped(w->gtkWindow());
        }));
        gtktest::settle();
        step(*w);
    });
}

TEST_F(AlertSheetsTest, gtksDarkSettingMakesTheApplicationDark) {
    GtkSettings* settings = gtk_settings_get_default();
    // The settings object is shared by the whole process, so the last write puts the preference
    // back to light for the tests that follow.
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    EXPECT_TRUE(isDarkMode(ns::Application::shared()));
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    EXPECT_FALSE(isDarkMode(ns::Application::shared()));
}

TEST_F(AlertSheetsTest, requestStringShowsOKCancelAndTheValueAndCancelCallsOnCancel) {
    auto parent = shownParent();
    int cancels = 0, completions = 0;
    // After the parent come title, explanation, first and second button titles, placeholder and
    // initial text, then the cancel and completion handlers. The two missing button titles fall
    // back to OK and Cancel.
    auto alert = requestString(parent, std::string("Name the emoji set"), std::string("The name shows in the settings."),
                               std::nullopt, std::nullopt, std::string("A name"), std::string("Fruit"),
                               [&] { ++cancels; }, [&](const std::string&) { ++completions; });
    // The sheet is attached as soon as the call returns, though GTK maps it later.
    auto sheet = parent->attachedSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*sheet); }));
    gtktest::settle();
    ASSERT_EQ(alert->buttons().size(), 2u);
    EXPECT_EQ(alert->buttons()[0]->title(), "OK");
    EXPECT_EQ(alert->buttons()[1]->title(), "Cancel");
    auto field = std::dynamic_pointer_cast<ns::TextField>(alert->accessoryView);
    ASSERT_TRUE(field);
    // Reads the text from the GTK entry itself, which shows that the initial value reached the
    // widget.
    EXPECT_EQ(std::string(gtk_editable_get_text(GTK_EDITABLE(field->gtkWidget()))), "Fruit");
    EXPECT_EQ(field->placeholderString(), "A name");
    EXPECT_EQ(field->frame().size.width, 300);
    // The width is fixed at 300, but the height is only held between 10 and 50.
    EXPECT_GT(field->frame().size.height, 10);
    EXPECT_LT(field->frame().size.height, 50);
    EXPECT_FALSE(gtktest::writeSnapshot(*sheet, "AlertExtensionsTest-requestString").empty());
    clickButton(*sheet, "Cancel");
    // Read without another wait, so the click must have run the handler and detached the sheet by
    // the time the helper returns.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(parent->attachedSheet());
    parent->close();
}

TEST_F(AlertSheetsTest, requestStringHandsTheEditedTextToOnCompletion) {
    auto parent = shownParent();
    std::vector<std::string> texts;
    requestString(parent, std::nullopt, std::nullopt, std::string("Save"), std::string("Keep"), std::nullopt,
                  std::string("Fruit"), nullptr, [&](const std::string& t) { texts.push_back(t); });
    auto sheet = parent->attachedSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*sheet); }));
    EXPECT_TRUE(buttonTitled(*sheet, "Save"));
    // The field has the focus: the typed letter goes to its end, Return is the first button.
    gtktest::pressKey(*sheet, "End");
    gtktest::pressKey(*sheet, "s");
    gtktest::pressKey(*sheet, "Return");
    // Comparing the whole list checks the text and also that completion ran exactly once.
    EXPECT_EQ(texts, std::vector<std::string>{"Fruits"});
    parent->close();
}

TEST_F(AlertSheetsTest, cancelWithoutOnCancelCallsNothing) {
    auto parent = shownParent();
    int completions = 0;
    // The cancel handler is null here, so Cancel must end the sheet without trying to call it.
    requestString(parent, std::string("Title"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                  nullptr, [&](const std::string&) { ++completions; });
    auto sheet = parent->attachedSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*sheet); }));
    clickButton(*sheet, "Cancel");
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(parent->attachedSheet());
    parent->close();
}

TEST_F(AlertSheetsTest, theFirstButtonHandlerRunsOnlyForTheFirstButton) {
    auto parent = shownParent();
    int calls = 0;
    // Both rounds share one counter, and the total of 1 at the end means that just one of the two
    // clicks ran the handler. Now is the first button because it comes first in the title list.
    for (const char* title : {"Later", "Now"}) {
        SCOPED_TRACE(title);
        beginSheetModalForWindowOnFirstButton(makeAlert("Update now?", std::nullopt, std::nullopt, {"Now", "Later"}), parent,
                                              [&] { ++calls; });
        auto sheet = parent->attachedSheet();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*sheet); }));
        clickButton(*sheet, title);
        // The sheet must be gone before the next round, which attaches a new one to the same
        // parent.
        EXPECT_FALSE(parent->attachedSheet());
    }
    EXPECT_EQ(calls, 1);
    parent->close();
}

TEST_F(AlertSheetsTest, showAsSheetWithoutAMainWindowRunsAppModallyWithTheSameHandlers) {
    // With a main window the alert would become a sheet and the call would not block, so a window
    // left open by an earlier test would spoil this one.
    ASSERT_FALSE(ns::Application::shared().mainWindow());
    int oks = 0, cancels = 0;
    whenModalShows([](ns::Window& w) { clickButton(w, "OK"); });
    // The cancel handler comes before the OK handler. The call returns after the queued click, so
    // the counters can be read at once.
    showAsSheet("Reset all settings?", [&] { ++cancels; }, [&] { ++oks; });
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 0);
    whenModalShows([](ns::Window& w) { clickButton(w, "Cancel"); });
    showAsSheet("Reset all settings?", [&] { ++cancels; }, [&] { ++oks; });
    // The counters run on from the first alert: OK stays at 1 while Cancel rises to 1.
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 1);
    // The plain form shows its own OK.
    bool shown = false;
    // The flag proves that the alert really appeared, as this form has no handler to count.
    whenModalShows([&](ns::Window& w) {
        shown = true;
        clickButton(w, "OK");
    });
    showAsSheet("Saved.");
    EXPECT_TRUE(shown);
}

TEST_F(AlertSheetsTest, showAsSheetSitsOnTheMainWindow) {
    auto parent = shownParent();
    // Bringing the parent to the front has also made it the main window, which is where the alert
    // looks for its place.
    ASSERT_EQ(ns::Application::shared().mainWindow(), parent);
    int oks = 0;
    showAsSheet("Reset all settings?", nullptr, [&] { ++oks; });
    auto sheet = parent->attachedSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*sheet); }));
    clickButton(*sheet, "OK");
    EXPECT_EQ(oks, 1);
    showAsSheet("Saved.");
    // The pointer must be fetched again, since it still holds the first alert's closed sheet.
    sheet = parent->attachedSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*sheet); }));
    clickButton(*sheet, "OK");
    EXPECT_FALSE(parent->attachedSheet());
    parent->close();
}

}  // namespace
