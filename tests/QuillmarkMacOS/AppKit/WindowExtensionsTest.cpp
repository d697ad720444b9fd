/*
 * Exercises helpers for view controllers, windows and window controllers together with a few small
 * sample controllers. The earlier tests check return values, constraints and printed text on
 * objects that are never put on screen. Those on the WindowHandlingTest fixture open real GTK
 * windows and wait until they are mapped before relying on what is shown. Where a helper prints,
 * standard output is captured before the call and read back after it, so the expected text has to
 * match everything printed in between.
 */
#include "GtkTesting.h"

#include "QuillmarkMacOS/AppKit/NSViewController+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSWindow+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSWindowController+Quillmark.h"
#include "QuillmarkMacOS/AppKit/Views/ColorSizeNameVoller.h"
#include "QuillmarkMacOS/AppKit/Views/DummyWoller.h"
#include "QuillmarkMacOS/AppKit/Views/QuillmarkDummyVoller.h"
#include "appkit/Screen.h"
#include "appkit/View.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

using namespace qmmac;

// Two empty types give the search by type something to tell apart; they add no behaviour to the
// base controller.
struct Panel : ns::ViewController {};
struct Inspector : ns::ViewController {};

// The chain is root (Panel), middle (Panel), leaf (Inspector). With two Panels above the leaf, the
// test can also see that the nearest match wins.
TEST(ViewControllerExtensionsTest, firstParentNeverReturnsTheControllerItself) {
    auto root = std::make_shared<Panel>();
    auto middle = std::make_shared<Panel>();
    auto leaf = std::make_shared<Inspector>();
    root->addChild(middle);
    middle->addChild(leaf);
    EXPECT_EQ(firstParent<Panel>(*middle), root);
    EXPECT_EQ(firstParent<Panel>(*leaf), middle);
    // Every controller matches the base type, so this shows that the search starts at the parent
    // and stops at the first hit.
    EXPECT_EQ(firstParent<ns::ViewController>(*leaf), middle);
    // The leaf is itself an Inspector, and still the answer is null because no controller above it
    // is one.
    EXPECT_FALSE(firstParent<Inspector>(*leaf));
    EXPECT_FALSE(firstParent<Panel>(*root));
}

TEST(WindowExtensionsTest, retinaIsAScaleOfExactlyTwo) {
    // The row with scale 3 tells "exactly two" from "two or more", and 1.5 rules out rounding up.
    for (auto [scale, retina] : std::vector<std::pair<double, bool>>{{1, false}, {1.5, false}, {2, true}, {3, false}}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(isRetina(*ns::Window::make({0, 0, 10, 10}, scale)), retina);
    }
}

TEST(WindowExtensionsTest, attachViewPinsToTheContentLayoutGuide) {
    auto window = ns::Window::make({0, 0, 300, 200});
    auto content = ns::View::make({});
    window->setContentView(content);
    auto view = ns::View::make({});
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(view);
    // An absent inset makes no constraint, so with both absent the call leaves the view unattached
    // and returns an empty list.
    EXPECT_TRUE(qmbAttachView(*window, view, std::nullopt, std::nullopt).empty());
    auto made = qmbAttachView(*window, view, 5.0, 8.0);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->firstAttribute(), ns::LayoutAttribute::top);
    EXPECT_EQ(made[0]->constant(), 5);
    EXPECT_EQ(made[1]->firstAttribute(), ns::LayoutAttribute::bottom);
    // The bottom inset is negated: an inset of 8 becomes the constant -8, which puts the view's
    // lower edge 8 above the guide's.
    EXPECT_EQ(made[1]->constant(), -8);
    EXPECT_EQ(made[1]->secondItem(), std::static_pointer_cast<ns::Voli>(window->contentLayoutGuide()));
    EXPECT_TRUE(made[1]->isActive());
    // With the top absent, the bottom constraint moves up to index 0. It asks for the same inset
    // as the one already active, so the layout below has no conflict to settle.
    auto bottomOnly = qmbAttachView(*window, view, std::nullopt, 8.0);
    ASSERT_EQ(bottomOnly.size(), 1u);
    EXPECT_EQ(bottomOnly[0]->constant(), -8);
    content->layoutSubtreeIfNeeded();
    // Frames count from the bottom, so the bottom inset of 8 appears as y = 8, and the height is
    // what the two insets leave of 200, namely 187.
    EXPECT_EQ(view->frame().origin.y, 8);
    EXPECT_EQ(view->frame().size.height, 200 - 5 - 8);
}

// The screen's origin is left out: as the library always placed windows.
TEST(WindowExtensionsTest, centringKeepsTheScreensOriginOut) {
    // (1920 - 600) / 2 = 660 and (1080 - 400) / 2 = 340. Adding the screen's x of 1440 would have
    // given 2100.
    EXPECT_EQ(centredOriginIgnoringScreenOrigin({0, 0, 600, 400}, {1440, 0, 1920, 1080}), cg::Point(660, 340));
    // The window's present origin of (100, 100) plays no part either: (1280 - 600) / 2 = 340 and
    // (800 - 400) / 2 = 200.
    EXPECT_EQ(centredOriginIgnoringScreenOrigin({100, 100, 600, 400}, {0, 0, 1280, 800}), cg::Point(340, 200));
}

// A view that agrees to become first responder, which makeFirstResponder() needs to succeed below.
// Its class name also appears in the expected dump.
class KeyView : public ns::View {
public:
    KeyView(cg::Rect frame) : View(frame) {}
    bool acceptsFirstResponder() const override { return true; }
};

TEST(WindowExtensionsTest, theKeyLoopDumpNumbersTheLoopAndMarksTheFirstResponder) {
    auto window = ns::Window::make({0, 0, 300, 200});
    auto content = ns::View::make({});
    window->setContentView(content);
    auto a = std::make_shared<KeyView>(cg::Rect{10, 10, 50, 20});
    auto b = std::make_shared<KeyView>(cg::Rect{10, 40, 50, 20});
    auto holder = ns::View::make({100, 100, 150, 80});
    auto c = std::make_shared<KeyView>(cg::Rect{5, 6, 70, 20});
    content->addSubview(a);
    content->addSubview(b);
    content->addSubview(holder);
    holder->addSubview(c);
    // The three views form a closed ring, a to b to c and back to a, so the dump has to notice
    // when it is back at its start.
    a->setNextKeyView(b);
    b->setNextKeyView(c);
    c->setNextKeyView(a);
    window->setInitialFirstResponder(a);
    ASSERT_TRUE(window->makeFirstResponder(c));
    // The walk begins after the initial first responder: b is number 1, c is number 2 and carries
    // the star as first responder, and reaching a again closes the loop. Frames are given in
    // window coordinates, so c at (5, 6) inside the holder at (100, 100) reads (105, 106).
    const std::vector<std::string> expected{
        "printKeyViewLoop: " + window->description(),
        "<window>.initialFirstResponder = Optional(\"KeyView (10.0, 10.0, 50.0, 20.0)\")",
        "<window>.firstResponder = KeyView (105.0, 106.0, 70.0, 20.0)",
        "<window>.firstResponder.nextResponder? = View (100.0, 100.0, 150.0, 80.0)",
        "<window>.firstResponder as? NSView.nextKeyView = nil",
        "<window>.firstResponder as? NSView.nextValidKeyView = nil",
        "1: KeyView (10.0, 40.0, 50.0, 20.0)",
        "* 2: KeyView (105.0, 106.0, 70.0, 20.0)",
        "--> loop to first: " + a->description(),
    };
    EXPECT_EQ(renderKeyLoop(*window), expected);
    testing::internal::CaptureStdout();
    // The printing variant must give the same lines as renderKeyLoop(), each ended by a newline.
    qmPrintKeyLoop(*window);
    std::string joined;
    for (const auto& line : expected) joined += line + "\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), joined);
    // A chain that ends.
    c->setNextKeyView(nullptr);
    auto lines = renderKeyLoop(*window);
    // With c's link cut, the walk runs out instead of coming back to a, and "end" takes the place
    // of the loop line.
    EXPECT_EQ(lines.back(), "end");
    EXPECT_EQ(lines[lines.size() - 2], "* 2: KeyView (105.0, 106.0, 70.0, 20.0)");
    // An initial first responder without a next valid key view.
    a->setNextKeyView(nullptr);
    EXPECT_EQ(renderKeyLoop(*window).back(), "end");
    // No initial first responder: only the state lines.
    window->setInitialFirstResponder(nullptr);
    EXPECT_EQ(renderKeyLoop(*window)[1], "<window>.initialFirstResponder = nil");
}

TEST(WindowExtensionsTest, sprintJoinsWithTheSeparatorAndEndsWithTheTerminator) {
    testing::internal::CaptureStdout();
    // The separator comes first and the terminator second, followed by values of mixed types. The
    // separator goes only between values, so the single value in the next call is printed without
    // one.
    sprint(", ", "!\n", "a", 2, 3.5);
    sprint("", "\n", "line");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a, 2, 3.5!\nline\n");
}

TEST(DummyVollerTest, theViewTakesTheTagOrTenAndCentresTheLabel) {
    auto plain = std::make_shared<QuillmarkDummyVoller>(ns::Color::colorWithRed(1, 0, 0, 1), std::string("Hello"), std::nullopt);
    auto view = plain->view();
    EXPECT_EQ(view->tag(), 10);
    EXPECT_EQ(view->frame().size, cg::Size(500, 500));
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    EXPECT_TRUE(view->wantsLayer);
    EXPECT_EQ(view->layerBackgroundColor, cg::Color(1, 0, 0, 1));
    EXPECT_EQ(plain->textLabel->stringValue(), "Hello");
    EXPECT_EQ(plain->textLabel->superview(), view);
    EXPECT_EQ(plain->textLabel->textColor(), cg::Color::white());
    auto tagged = std::make_shared<QuillmarkDummyVoller>(ns::Color::colorWithRed(0, 0, 1, 1), std::nullopt, 7);
    EXPECT_EQ(tagged->view()->tag(), 7);
    // An absent text at creation leaves the label empty, since there is no earlier text to keep.
    EXPECT_EQ(tagged->textLabel->stringValue(), "");
    // Writing an absent text keeps what the label shows.
    plain->setLabelText(std::nullopt);
    EXPECT_EQ(plain->textLabel->stringValue(), "Hello");
    // The closure changes the optional in place, and the label must show the new value once the
    // call returns.
    plain->modifyLabelText([](std::optional<std::string>& t) { t = "Bye"; });
    EXPECT_EQ(plain->textLabel->stringValue(), "Bye");
    testing::internal::CaptureStdout();
    // The description is read while the object still exists, because reset() drops the test's
    // reference and the destructor is what prints the line.
    const std::string description = tagged->description();
    tagged.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "deinit of " + description + "\n");
}

TEST(ColorSizeNameVollerTest, describesItselfWithNameColourAndSize) {
    auto color = ns::Color::colorWithRed(0.5, 0, 1, 1);
    auto c = std::make_shared<ColorSizeNameVoller>(color, cg::Size{200, 100.5}, "Grapes");
    EXPECT_EQ(c->description(), "Grapes, " + color->description() + " in (200.0, 100.5))");
    testing::internal::CaptureStdout();
    const std::string description = c->description();
    c.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "🍇🍇🍇💛💛💛💛💛 " + description + "\n");
}

class WindowHandlingTest : public gtktest::GtkTest {
protected:
    // The GTK handle is tested first, since gtk_widget_get_mapped() must not be given a null
    // pointer.
    static bool mapped(const ns::Window& w) { return w.gtkWindow() && gtk_widget_get_mapped(w.gtkWindow()); }
};

TEST_F(WindowHandlingTest, toggleShowsAHiddenWindowAndClosesAndShowsAVisibleOne) {
    // Counting the closes tells a window that was really closed from one that was merely hidden.
    struct Delegate : ns::WindowDelegate {
        int closes = 0;
        void windowWillClose(ns::Window&) override { ++closes; }
    };
    ns::WindowController empty;
    toggleWindow(empty);  // nothing to show
    EXPECT_FALSE(empty.window());
    auto window = ns::Window::make({0, 0, 220, 120}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    auto content = window->contentView();
    ns::WindowController controller(window);
    // The window holds its delegate weakly, so this local variable is what keeps the counter alive
    // through the test.
    auto delegate = std::make_shared<Delegate>();
    window->delegate = delegate;
    toggleWindow(controller);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*window); }));
    toggleWindow(controller);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(delegate->closes, 1);
    toggleWindow(controller);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*window); }));
    // The same content view must still be in place after closing and showing again; a window
    // rebuilt with a new one would fail here.
    EXPECT_EQ(window->contentView(), content);
    closeWindow(controller);
    EXPECT_FALSE(window->isVisible());
    showWindow(controller);
    EXPECT_TRUE(window->isVisible());
    // Set only before the last close, because the earlier ones had to leave the window fit to be
    // shown again.
    window->isReleasedWhenClosed = true;
    window->close();
}

TEST_F(WindowHandlingTest, centringOnTheScreenOfTheWindow) {
    auto window = ns::Window::make({0, 0, 200, 100}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    auto screen = window->screen();
    ASSERT_TRUE(screen);
    setFrameOriginToPositionWindowInCenterOfScreen(*window);
    // The height is read back from the window and not taken as 100, because the frame of a titled
    // window can be taller than the content size it was made with.
    EXPECT_EQ(window->frame().origin,
              cg::Point((screen->frame().size.width - 200) / 2, (screen->frame().size.height - window->frame().size.height) / 2));
    window->close();
}

TEST_F(WindowHandlingTest, theLifeCycleOfAColorSizeNameVollerIsPrinted) {
    auto window = ns::Window::make({0, 0, 200, 100}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    auto controller = std::make_shared<ColorSizeNameVoller>(ns::Color::colorWithRed(0.4, 0.1, 0.6, 1), cg::Size{200, 100},
                                                            "Grapes");
    // Each life-cycle line has the same text, so the test can count them but cannot tell one stage
    // from another.
    const std::string line = "🍇🍇🍇" + controller->description() + "\n";
    testing::internal::CaptureStdout();
    window->setContentViewController(controller);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*window); }));
    window->orderOut();
    std::string out = testing::internal::GetCapturedStdout();
    // will/did appear, at least one layout pass, will/did disappear: one line each.
    int count = 0;
    // The search resumes behind each match, so no line is counted twice. The number of layout
    // passes is not fixed, hence a lower bound on the count.
    for (auto at = out.find(line); at != std::string::npos; at = out.find(line, at + line.size())) ++count;
    EXPECT_GE(count, 6);
    // If the matches together are as long as the output, nothing else was printed between them.
    EXPECT_EQ(out.size(), std::size_t(count) * line.size());
    EXPECT_EQ(controller->view()->frame().size, cg::Size(200, 100));
    window->close();
}

TEST_F(WindowHandlingTest, theDummyWollerShowsItsLabelAndButtonInAColouredWindow) {
    auto controller = DummyWoller::make("abc", ns::Color::colorWithRed(0.1, 0.5, 0.9, 1));
    ASSERT_TRUE(controller);
    auto window = controller->window();
    EXPECT_EQ(window->title, "Dummy Window (code=abc)");
    EXPECT_EQ(controller->windowFrameAutosaveName, "abc asn");
    // The cast turns the controller into its delegate base before comparing, as a base subobject
    // may lie at another address than the whole object.
    EXPECT_EQ(window->delegate.lock().get(), static_cast<ns::WindowDelegate*>(controller.get()));
    EXPECT_TRUE(window->isMovableByWindowBackground);
    EXPECT_EQ(window->backgroundColor(), cg::Color(0, 0, 0));
    EXPECT_EQ(window->styleMask(), ns::WindowStyleMask::titled | ns::WindowStyleMask::closable | ns::WindowStyleMask::resizable);
    EXPECT_EQ(controller->okButton()->keyEquivalent(), "\r");
    EXPECT_EQ(controller->labelView()->stringValue(), "Dummy View");
    ASSERT_TRUE(controller->ti());
    EXPECT_TRUE(controller->ti()->isValid());
    EXPECT_EQ(controller->ti()->timeInterval(), 5);
    controller->showWindow();
    ASSERT_TRUE(gtktest::waitUntil([&] { return mapped(*window); }));
    gtktest::settle();
    auto content = window->contentView();
    EXPECT_EQ(content->layerBackgroundColor, cg::Color(0.1, 0.5, 0.9, 1));
    const cg::Rect button = controller->okButton()->frame();
    EXPECT_EQ(button.origin.x + button.size.width, content->frame().size.width - 10);
    EXPECT_EQ(button.origin.y, 10);
    const cg::Rect label = controller->labelView()->frame();
    // Half a point of tolerance allows for a centre that falls between whole coordinates.
    EXPECT_NEAR(label.origin.x + label.size.width / 2, content->frame().size.width / 2, 0.5);
    EXPECT_NEAR(label.origin.y + label.size.height / 2, content->frame().size.height / 2, 0.5);
    EXPECT_FALSE(gtktest::writeSnapshot(*window, "WindowExtensionsTest-dummyWoller").empty());
    // Clicking OK does nothing but must not fail.
    const cg::Rect b = controller->okButton()->frame();
    // The click is given from the top while frames count from the bottom, so y is flipped: in
    // content 300 high, a button at y 10 with height 30 is clicked at 300 - 10 - 15 = 275.
    gtktest::clickAt(*window, int(b.origin.x + b.size.width / 2), int(content->frame().size.height - b.origin.y - b.size.height / 2));
    EXPECT_TRUE(window->isVisible());
    // This extra reference lets the timer outlive the controller, so its state can still be asked
    // for at the end.
    auto keep = controller->ti();
    window->isReleasedWhenClosed = true;
    window->close();
    controller.reset();
    // Once the window is closed and the controller let go, the repeating work must have stopped,
    // even though the timer object itself still exists.
    EXPECT_FALSE(keep->isValid());
}

}  // namespace
