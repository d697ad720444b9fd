// GTK windows under a private Xvfb for tests: GTK started on the cairo renderer (GL
// under Xvfb is llvmpipe, slower and not needed for pictures), real key presses and
// clicks through XTest, waiting for the main context, and snapshots written as PNG.
#pragma once

#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

struct _GtkWidget;

namespace ns {
class View;
class Window;
}

namespace gtktest {

// True when GTK runs on a private X server.
bool start();
// A titled window showing the view across most of its width, mapped and settled.
std::shared_ptr<ns::Window> showInWindow(const std::shared_ptr<ns::View>& view, double width = 300);
// True when the Xvfb program is on the PATH: GTK tests must run then, never skip.
bool xvfbInstalled();
// Runs the main context until the condition holds or about five seconds passed.
bool waitUntil(const std::function<bool()>& condition);
// The same with a limit of its own: WebKit starts processes, slow on a loaded machine.
bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit);
// Runs the main context for a short while (windows map, draw and settle).
void settle();
// Presses and releases a key by X keysym name ("Return", "a"), with modifier keysym
// names held ("Control_L"), pointing at the window first so that it has the keyboard.
void pressKey(const ns::Window& window, const std::string& key, const std::string& modifier = {});
// Clicks at a point of the window's content, in its y-down pixels.
void clickAt(const ns::Window& window, int x, int y);
// The same with a modifier key held by its keysym name ("Alt_L").
void clickAt(const ns::Window& window, int x, int y, const std::string& modifier);
// Moves the pointer to a point of the window's content, in its y-down pixels.
void movePointerTo(const ns::Window& window, int x, int y);
// Clicks a widget as the user would, at a fraction of its width and height; it may sit
// in a popover of its own. False when the widget is not on screen.
bool clickWidget(_GtkWidget* widget, double fx = 0.5, double fy = 0.5);
// Turns the mouse wheel over a point of a widget (fractions of its width and height):
// positive notches scroll down, negative ones up. False when the widget is not on screen.
bool turnWheel(_GtkWidget* widget, double fx, double fy, int notches);
// Presses on a widget at one fraction of its width, moves across in small steps to
// another and releases there, at half its height.
bool dragWidget(_GtkWidget* widget, double fromX, double toX);
// The first mapped label under the root that shows the text, or nullptr.
_GtkWidget* labelIn(_GtkWidget* root, const char* text);
// The popover a drop-down opens, or nullptr.
_GtkWidget* popoverOf(_GtkWidget* dropDown);
// Opens the drop-down as the user would and clicks the row with the title; false when
// the list or the row did not show.
bool pickFromDropDown(_GtkWidget* dropDown, const char* title);
// Writes the window's snapshot under the test output folder; the path, or empty.
std::filesystem::path writeSnapshot(ns::Window& window, const std::string& name);
// A view's frame in its window's y-down pixels, as laid out: a scroll view's document
// counts unscrolled.
cg::Rect inWindow(const ns::View& view);
// The content's offset inside the GtkWindow.
void contentOffset(const ns::Window& window, double& x, double& y);

// Where a text was drawn in a picture, in its pixel rows (y down): the first and last
// rows with a dark pixel, and the baseline, the row that the deepest quarter of the
// text's columns reach (only descenders go on below it).
struct TextRows {
    int top = 0;
    int bottom = 0;
    int baseline = 0;
};
// The dark text inside the rectangle (pixels of the picture, y down); none without any.
std::optional<TextRows> textRows(const cg::Image& picture, cg::Rect area);
// Where GTK put a widget, in its window's content pixels (y down); none when unmapped.
std::optional<cg::Rect> shownRect(const ns::Window& window, _GtkWidget* widget);
// The first mapped label in the widget's tree (the widget itself included), popovers
// left out: the text a button, check box or drop-down shows.
_GtkWidget* shownLabel(_GtkWidget* widget);

// The user's choice of GTK theme (GTK_THEME and GTK's theme settings), kept while it
// lives and put back when it goes. Made once GTK has started.
class KeptTheme {
public:
    KeptTheme();
    ~KeptTheme();
    KeptTheme(const KeptTheme&) = delete;
    KeptTheme& operator=(const KeptTheme&) = delete;

private:
    std::optional<std::string> variable_;
    char* name_ = nullptr;
    int prefersDark_ = 0;
};

// Fixture for tests that need GTK: it starts GTK on the private Xvfb and skips only
// when Xvfb is not installed. Fixtures with more set-up call GtkTest::SetUp() first
// and return when it skipped or failed.
class GtkTest : public testing::Test {
protected:
    void SetUp() override {
        if (start()) return;
        ASSERT_FALSE(xvfbInstalled()) << "GTK did not start although Xvfb is installed";
        GTEST_SKIP() << "Xvfb is not installed";
    }
    bool gtkMissing() const { return IsSkipped() || HasFatalFailure(); }
};

}  // namespace gtktest
