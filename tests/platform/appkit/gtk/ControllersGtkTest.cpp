/*
 * Checks windows and their controllers against real GTK and X11: the order of appearance and
 * layout callbacks, closing, focus, background, dragging, the main window, and light or dark
 * appearance. Tests show a window, wait until GTK has mapped it and let pending events settle
 * before they look at it or send input. Input goes through X where the window manager has to take
 * part. The theme settings belong to the whole process, so tests that change them put the earlier
 * state back.
 */
#include "GtkTesting.h"

#include "appkit/Appearance.h"
#include "appkit/Application.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "appkit/View.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"
#include "appkit/WindowController.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>

// Last: X11's macros would change the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/x11/gdkx.h>

namespace {

class ControllersGtkTest : public gtktest::GtkTest {};

// Keeps the callbacks in the order they came, so a test can compare whole sequences. It builds its
// own view, with no size of its own.
struct Recorder : ns::ViewController {
    std::vector<std::string> log;
    void loadView() override {
        auto v = ns::View::make({});
        v->wantsLayer = true;
        v->layerBackgroundColor = cg::Color(0.2, 0.4, 0.8);
        setView(v);
    }
    void viewWillAppear() override { log.push_back("willAppear"); }
    void viewDidAppear() override { log.push_back("didAppear"); }
    void viewWillDisappear() override { log.push_back("willDisappear"); }
    void viewDidDisappear() override { log.push_back("didDisappear"); }
    void viewWillLayout() override { log.push_back("willLayout"); }
    void viewDidLayout() override { log.push_back("didLayout"); }
};

// False also while there is no GTK window, so it can be polled at any time.
bool mapped(const ns::Window& w) { return w.gtkWindow() && gtk_widget_get_mapped(w.gtkWindow()); }

TEST_F(ControllersGtkTest, aContentViewControllerFollowsItsWindowOnScreen) {
    auto window = ns::Window::make({0, 0, 240, 160}, ns::WindowStyleMask::titled | ns::WindowStyleMask::resizable);
    ASSERT_TRUE(window);
    auto controller = std::make_shared<Recorder>();
    window->setContentViewController(controller);
    // Giving a hidden window its controller announces nothing; the callbacks begin when the window
    // is shown.
    EXPECT_TRUE(controller->log.empty());
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*window); }));
    gtktest::settle();
    // The four are willAppear, at least one willLayout and didLayout pair, and didAppear. Showing
    // may take several layout passes, so only the two ends are compared exactly.
    ASSERT_GE(controller->log.size(), 4u);
    EXPECT_EQ(controller->log.front(), "willAppear");
    EXPECT_EQ(controller->log.back(), "didAppear");
    EXPECT_NE(std::find(controller->log.begin(), controller->log.end(), "willLayout"), controller->log.end());
    EXPECT_TRUE(controller->isAppeared());
    // A new layout pass, when the size changes, is announced around the pass.
    controller->log.clear();
    // In GTK 4 this also resizes a window that is already on screen.
    gtk_window_set_default_size(GTK_WINDOW(window->gtkWindow()), 300, 200);
    ASSERT_TRUE(gtktest::waitUntil([&] { return window->frame().size.width == 300; }));
    gtktest::settle();
    // Exactly one pass and no appearance callbacks: a change of size must not look like showing
    // the window again.
    EXPECT_EQ(controller->log, (std::vector<std::string>{"willLayout", "didLayout"}));
    controller->log.clear();
    window->orderOut();
    EXPECT_EQ(controller->log, (std::vector<std::string>{"willDisappear", "didDisappear"}));
    controller->log.clear();
    // Closed without waiting for it to be mapped. How many layout passes fit in between is open,
    // so only the first and last entries count.
    window->makeKeyAndOrderFront();
    window->close();
    EXPECT_EQ(controller->log.front(), "willAppear");
    EXPECT_EQ(controller->log.back(), "didDisappear");
    // Closing also makes the window let go of its controller.
    EXPECT_FALSE(window->contentViewController());
}

TEST_F(ControllersGtkTest, theCloseRequestAsksTheDelegateAndTheControllerShowsTheWindowAgain) {
    // Refuses the first close request and later allows it, counting how often it is asked and how
    // often it is told that the window closes.
    struct Delegate : ns::WindowDelegate {
        bool allow = false;
        int asked = 0, told = 0;
        // The comma counts the question first and then returns the answer.
        bool windowShouldClose(ns::Window&) override { return ++asked, allow; }
        void windowWillClose(ns::Window&) override { ++told; }
    };
    auto window = ns::Window::make({0, 0, 200, 120}, ns::WindowStyleMask::titled | ns::WindowStyleMask::closable);
    ASSERT_TRUE(window);
    auto label = ns::TextField::labelWithString("Still here");
    window->contentView()->addSubview(label);
    auto controller = std::make_shared<ns::WindowController>(window);
    auto delegate = std::make_shared<Delegate>();
    window->delegate = delegate;
    controller->showWindow();
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*window); }));
    // What the window manager's close button sends.
    gtk_window_close(GTK_WINDOW(window->gtkWindow()));
    // The request is handled before the counts are read.
    gtktest::settle();
    EXPECT_EQ(delegate->asked, 1);
    EXPECT_TRUE(window->isVisible());
    delegate->allow = true;
    gtk_window_close(GTK_WINDOW(window->gtkWindow()));
    gtktest::settle();
    // One in total over both requests, so the refused one did not announce a closing.
    EXPECT_EQ(delegate->told, 1);
    EXPECT_FALSE(window->isVisible());
    controller->showWindow();
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*window); }));
    // The closed window kept its content, and the controller shows that same window again.
    EXPECT_EQ(label->window(), window);
    window->isReleasedWhenClosed = true;
    window->close();
}

TEST_F(ControllersGtkTest, theInitialFirstResponderHasTheFocusWhenTheWindowFirstShows) {
    auto window = ns::Window::make({0, 0, 260, 100}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    auto first = ns::TextField::textFieldWithString("one");
    auto second = ns::TextField::textFieldWithString("two");
    first->setFrame({10, 60, 240, 24});
    second->setFrame({10, 20, 240, 24});
    window->contentView()->addSubview(first);
    window->contentView()->addSubview(second);
    // The second field is chosen because the first would be the natural place for the focus; only
    // the setting can explain the result.
    window->setInitialFirstResponder(second);
    EXPECT_EQ(window->initialFirstResponder(), second);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*window); }));
    gtktest::settle();
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window->gtkWindow()));
    ASSERT_TRUE(focus);
    // GTK may give the focus to a widget inside the text field rather than to the field's own, so
    // a descendant counts too.
    EXPECT_TRUE(focus == second->gtkWidget() || gtk_widget_is_ancestor(focus, second->gtkWidget()));
    window->close();
}

TEST_F(ControllersGtkTest, theBackgroundColourShowsWhereNoViewDraws) {
    auto window = ns::Window::make({0, 0, 120, 80}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    window->setBackgroundColor(cg::Color(1, 0, 0));
    window->isMovableByWindowBackground = true;
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*window); }));
    auto image = window->snapshot();
    ASSERT_TRUE(image);
    // The middle of the 120 by 80 window, where no view draws. The bounds below leave room for
    // small differences in colour.
    const cg::PixelRGBA p = image->pixel(60, 40);
    EXPECT_GT(p.r, 240);
    EXPECT_LT(p.g, 20);
    EXPECT_LT(p.b, 20);
    window->close();
}

// Where the window's X window lies on the root window.
std::pair<int, int> rootPosition(const ns::Window& window) {
    // The window must have been realized, since it has no surface before that, and the display
    // must be an X11 one.
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gtkWindow()));
    Display* d = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    int x = 0, y = 0;
    ::Window child = 0;
    // Translates the window's own corner (0, 0) to root coordinates. The server is asked, so a
    // move made by the window manager is seen.
    XTranslateCoordinates(d, gdk_x11_surface_get_xid(surface), DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y};
}

// A window movable by its background still gives its buttons their clicks, and a drag
// on the background moves it.
TEST_F(ControllersGtkTest, aWindowMovableByItsBackgroundLeavesClicksToItsButtons) {
    auto window = ns::Window::make({0, 0, 240, 140}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    window->isMovableByWindowBackground = true;
    int clicks = 0;
    auto button = ns::Button::make("Press", ns::Control::Action{"press:", [&](const std::shared_ptr<ns::Control>&) { ++clicks; }});
    button->setFrame({20, 20, 100, 34});
    window->contentView()->addSubview(button);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*window); }));
    gtktest::settle();
    // The button reaches from 20 to 54 above the bottom, so its middle is 37 up. Clicks count from
    // the top: 140 - 37 = 103.
    gtktest::clickAt(*window, 70, 140 - 37);
    EXPECT_EQ(clicks, 1);
    // A second click shows that the first one did not leave the window in the middle of a drag.
    gtktest::clickAt(*window, 70, 140 - 37);
    EXPECT_EQ(clicks, 2);
    // A drag from the background.
    const auto before = rootPosition(*window);
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window->gtkWindow()));
    Display* d = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    double cx = 0, cy = 0;
    // The X window may begin outside the content, so the content's offset in it is added to the
    // root position.
    gtktest::contentOffset(*window, cx, cy);
    // The point is 200 across and 20 down in the content. The button ends at 120 across and begins
    // 86 down, so this is bare background.
    const int startX = before.first + int(cx) + 200, startY = before.second + int(cy) + 20;
    // XTest makes the server produce the events as if from a real pointer, so the window manager
    // sees them too. After each one, XSync makes sure the server has it and settle lets GTK handle
    // it before the next.
    XTestFakeMotionEvent(d, -1, startX, startY, 0);
    XSync(d, False);
    gtktest::settle();
    XTestFakeButtonEvent(d, 1, True, 0);
    XSync(d, False);
    gtktest::settle();
    // The pointer goes 50 right and 40 down in five steps, so GTK sees a movement with the button
    // held and not a single jump.
    for (int step = 1; step <= 5; ++step) {
        XTestFakeMotionEvent(d, -1, startX + step * 10, startY + step * 8, 0);
        XSync(d, False);
        gtktest::settle();
    }
    // The release also keeps the server's pointer from staying pressed for the tests that follow.
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    // The move comes from outside this process and may take a while. Only a changed position is
    // expected, not an exact distance.
    EXPECT_TRUE(gtktest::waitUntil([&] { return rootPosition(*window) != before; }));
    window->close();
}

TEST_F(ControllersGtkTest, theMainWindowIsTheLastShownWindowThatIsNoSheet) {
    auto& app = ns::Application::shared();
    auto a = ns::Window::make({0, 0, 200, 100}, ns::WindowStyleMask::titled);
    auto b = ns::Window::make({0, 0, 200, 100}, ns::WindowStyleMask::titled);
    auto sheet = ns::Window::make({0, 0, 100, 50}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(a && b && sheet);
    // Holds only if no earlier test has left a window on screen.
    EXPECT_FALSE(app.mainWindow());
    a->makeKeyAndOrderFront();
    b->makeKeyAndOrderFront();
    EXPECT_EQ(app.mainWindow(), b);
    b->beginSheet(sheet);
    // The sheet was shown after b, but sheets are passed over.
    EXPECT_EQ(app.mainWindow(), b);
    b->endSheet(sheet);
    b->orderOut();
    // With b hidden, the window shown before it takes its place.
    EXPECT_EQ(app.mainWindow(), a);
    a->close();
    EXPECT_FALSE(app.mainWindow());
    b->close();
    sheet->close();
}

TEST_F(ControllersGtkTest, gtksDarkSettingReachesEveryViewAsAnAppearanceChange) {
    // Counts its notices, to show that each change arrives once and not just at least once.
    struct Watcher : ns::View {
        Watcher() : View({0, 0, 10, 10}) {}
        int changes = 0;
        void viewDidChangeEffectiveAppearance() override { ++changes; }
    };
    auto window = ns::Window::make({0, 0, 200, 100}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    auto inner = std::make_shared<Watcher>();
    auto outer = std::make_shared<Watcher>();
    // One view inside the other: the inner one must be reached through its parent and not be told
    // twice.
    outer->addSubview(inner);
    window->contentView()->addSubview(outer);
    GtkSettings* settings = gtk_settings_get_default();
    // GTK reports the changed setting during this call, so the results can be read at once without
    // running the main loop.
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    EXPECT_EQ(ns::Application::shared().effectiveAppearance()->name(), ns::AppearanceName::darkAqua);
    EXPECT_EQ(inner->changes, 1);
    EXPECT_EQ(outer->changes, 1);
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    EXPECT_EQ(ns::Application::shared().effectiveAppearance()->name(), ns::AppearanceName::aqua);
    EXPECT_EQ(inner->changes, 2);
    // A dark variant of the theme is dark too.
    gchar* theme = nullptr;
    g_object_get(settings, "gtk-theme-name", &theme, nullptr);
    // g_object_get hands out a copy, so the name is kept in a string and the copy freed. The name
    // is needed to put the user's theme back.
    const std::string old = theme ? theme : "Adwaita";
    g_free(theme);
    g_object_set(settings, "gtk-theme-name", "Adwaita-dark", nullptr);
    EXPECT_EQ(ns::Application::shared().effectiveAppearance()->name(), ns::AppearanceName::darkAqua);
    g_object_set(settings, "gtk-theme-name", old.c_str(), nullptr);
    EXPECT_EQ(ns::Application::shared().effectiveAppearance()->name(), ns::AppearanceName::aqua);
    // Two changes came from the dark preference, on and off, and two from the theme name, there
    // and back.
    EXPECT_EQ(inner->changes, 4);
    // A set appearance wins over GTK's.
    ns::Application::shared().setAppearance(ns::Appearance::named(ns::AppearanceName::darkAqua));
    EXPECT_EQ(ns::Application::shared().effectiveAppearance()->name(), ns::AppearanceName::darkAqua);
    // Null gives the choice back to GTK, which is light again here: the fifth change was to dark,
    // this is the sixth.
    ns::Application::shared().setAppearance(nullptr);
    EXPECT_EQ(inner->changes, 6);
    window->close();
}

// The appearance is the one GTK shows: GTK_THEME, when set, wins over the settings, their
// preference for dark included.
class GtkAppearanceTest : public gtktest::GtkTest {
protected:
    void SetUp() override {
        gtktest::GtkTest::SetUp();
        // A skip in the base class only returns from its own SetUp, so this one has to stop by
        // itself before it touches GTK's settings.
        if (gtkMissing()) return;
        users_.emplace();
    }
    void TearDown() override { users_.reset(); }
    // Optional so that it begins only once GTK has started and ends in TearDown; it stays empty
    // when GTK is missing.
    std::optional<gtktest::KeptTheme> users_;
};

TEST_F(GtkAppearanceTest, followsTheThemeGtkChooses) {
    using namespace ns::AppearanceName;
    struct Case {
        const char* gtkTheme;  // nullptr: not set
        const char* themeName;
        bool preferDark;
        const char* expected;
    };
    // In the third case the variable names the light theme while the settings prefer dark, and
    // light wins. With the variable unset, either the preference or a dark theme name is enough
    // for dark.
    const Case cases[] = {
        {"Adwaita:dark", "Adwaita", false, darkAqua}, {"Adwaita-dark", "Adwaita", false, darkAqua},
        {"Adwaita", "Adwaita", true, aqua},           {"", "Adwaita", true, darkAqua},
        {nullptr, "Adwaita", true, darkAqua},          {nullptr, "Adwaita-dark", false, darkAqua},
        {nullptr, "Adwaita", false, aqua},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gtkTheme ? c.gtkTheme : "(unset)") + " " + c.themeName + (c.preferDark ? " dark" : ""));
        // The variable changes between cases while GTK is already running, so the answer must come
        // from its present value and not from the one at the start.
        if (c.gtkTheme) ::setenv("GTK_THEME", c.gtkTheme, 1);
        else ::unsetenv("GTK_THEME");
        // Both settings are written for every case, so none is left over from the case before.
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", c.preferDark, "gtk-theme-name",
                     c.themeName, nullptr);
        EXPECT_EQ(ns::Appearance::fromGtkSettings()->name(), c.expected);
    }
}

}  // namespace
