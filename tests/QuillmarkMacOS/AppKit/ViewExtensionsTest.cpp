// The view, screen and responder extensions and the placeholder view.
#include "QuillmarkMacOS/AppKit/NSResponder+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSScreen+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSView+Quillmark.h"
#include "QuillmarkMacOS/AppKit/Views/QuillmarkDummyView.h"
#include "appkit/Window.h"

#include <gtk/gtk.h>

#include "GtkTesting.h"

#include <gtest/gtest.h>

namespace {

using Types = std::vector<std::string>;

// The colour that qmBackgroundColor reports for a view with none set; the tests below compare with
// it.
const cg::Color cyan{0, 1, 1, 1};
const cg::Color red{1, 0, 0, 1};

// The tests that read the screen need GTK running.
class ViewExtensionsGtkTest : public gtktest::GtkTest {};

TEST(ViewExtensionsTest, aFreshViewReadsCyanAndBecomesLayerBacked) {
    auto view = ns::View::make({0, 0, 10, 10});
    ASSERT_FALSE(view->wantsLayer);
    // Reading has a side effect: it switches wantsLayer on. The cyan itself is a fallback and is
    // not stored, so layerBackgroundColor stays unset.
    EXPECT_EQ(qmmac::qmBackgroundColor(*view)->cgColor(), cyan);
    EXPECT_TRUE(view->wantsLayer);
    EXPECT_FALSE(view->layerBackgroundColor);
}

TEST(ViewExtensionsTest, redReadsBackAsRedAndAResetGivesCyanAgain) {
    auto view = ns::View::make({0, 0, 10, 10});
    qmmac::setQmBackgroundColor(*view, ns::Color::colorWithRed(1, 0, 0, 1));
    EXPECT_TRUE(view->wantsLayer);
    EXPECT_EQ(view->layerBackgroundColor, red);
    EXPECT_EQ(qmmac::qmBackgroundColor(*view)->cgColor(), red);
    // A reset clears the stored colour and does not store cyan; the cyan read afterwards is the
    // fallback again.
    qmmac::qmBackgroundColorReset(*view);
    EXPECT_FALSE(view->layerBackgroundColor);
    EXPECT_EQ(qmmac::qmBackgroundColor(*view)->cgColor(), cyan);
}

TEST(ViewExtensionsTest, modifyingAViewWithoutColourStartsFromCyan) {
    auto view = ns::View::make({0, 0, 10, 10});
    // The callback gets the current colour by reference, here the cyan fallback, and whatever it
    // leaves there is written back to the view.
    qmmac::modifyQmBackgroundColor(*view, [](ns::ColorPtr& c) {
        EXPECT_EQ(c->cgColor(), cyan);
        c = ns::Color::colorWithRed(0, 0.5, 0.5, 1);
    });
    EXPECT_EQ(view->layerBackgroundColor, cg::Color(0, 0.5, 0.5, 1));
}

// Counts registrations by watching the list between calls.
TEST(ViewExtensionsTest, draggedTypesChangeOnlyWhereTheyDiffer) {
    struct Case {
        const char* name;
        Types registered, given, expected;
    };
    // Types already registered keep their order and new ones follow in the order given. In
    // "superset", png stays first although url is given before it. Types missing from the given
    // list are dropped, down to an empty list.
    const Case cases[] = {
        {"same list", {"public.png", "public.url"}, {"public.png", "public.url"}, {"public.png", "public.url"}},
        {"subset", {"public.png", "public.url", "public.text"}, {"public.url"}, {"public.url"}},
        {"superset", {"public.png"}, {"public.url", "public.png", "public.text"}, {"public.png", "public.url", "public.text"}},
        {"empty", {"public.png"}, {}, {}},
        {"from nothing", {}, {"public.text"}, {"public.text"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so that no registration carries over from the one before.
        auto view = ns::View::make({});
        view->registerForDraggedTypes(c.registered);
        qmmac::setRegisteredDraggedTypes(*view, c.given);
        EXPECT_EQ(view->registeredDraggedTypes(), c.expected);
    }
}

TEST(ViewExtensionsTest, registeringAddsOnlyNewTypesInOrder) {
    auto view = ns::View::make({});
    view->registerForDraggedTypes({"a", "b"});
    // Adds to the list and does not replace it: "b" and "a" are already there, so only "c" is
    // appended.
    view->registerForDraggedTypes({"b", "c", "a"});
    EXPECT_EQ(view->registeredDraggedTypes(), (Types{"a", "b", "c"}));
    view->unregisterDraggedTypes();
    EXPECT_TRUE(view->registeredDraggedTypes().empty());
}

TEST(ViewExtensionsTest, theDummyViewIsLayerBackedInItsColourAndOffTheMask) {
    auto view = qmmac::QuillmarkDummyView::make(ns::Color::colorWithRed(1, 0, 0, 1));
    EXPECT_EQ(view->frame(), cg::Rect());
    EXPECT_TRUE(view->wantsLayer);
    EXPECT_EQ(view->layerBackgroundColor, red);
    // With the mask off, no constraints are derived from the empty frame that could conflict with
    // those set by a caller.
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
}

TEST(ViewExtensionsTest, theResponderChainIsPrintedFromTheReceiverUp) {
    auto outer = ns::View::make({});
    auto inner = ns::View::make({});
    // Being a subview makes outer the next responder of inner. Outer has no superview or window,
    // so the chain ends there after two lines.
    outer->addSubview(inner);
    testing::internal::CaptureStdout();
    qmmac::qmPrintAll(*inner);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "chain NSResponder " + inner->description() + ")\nchain NSResponder " + outer->description() + ")\n");
}

TEST(ViewExtensionsTest, onlyAScaleOfExactlyTwoIsRetina) {
    // 3.0 is in the list because the test is for equality: a denser screen does not count as
    // retina either.
    for (double scale : {1.0, 1.5, 2.0, 3.0}) {
        const ns::Screen screen({0, 0, 100, 100}, {0, 0, 100, 100}, scale, 0, "test");
        EXPECT_EQ(qmmac::isRetina(screen), scale == 2.0) << scale;
    }
}

TEST_F(ViewExtensionsGtkTest, theMenuBarScreenIsTheFirstMonitor) {
    auto first = qmmac::menuBarScreen();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame(), ns::Screen::screens().front()->frame());
    // Relies on the test display having one corner at the origin and a size of 1280 by 800; the
    // capture test below uses the same size.
    EXPECT_EQ(first->frame(), cg::Rect(0, 0, 1280, 800));
}

TEST(ViewExtensionsTest, aViewInNoWindowCapturesAsNoneWithALine) {
    auto view = ns::View::make({0, 0, 10, 10});
    testing::internal::CaptureStdout();
    // The result is empty and the reason goes to standard output, so capturing must start before
    // this call.
    EXPECT_FALSE(qmmac::capture(*view));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot capture " + view->description() + ": it is in no window\n");
}

TEST(ViewExtensionsTest, aScreenWithoutImageGivesNoneAndNamesItsNumber) {
    // The fourth argument, 7, is the number that the failure message names.
    const ns::Screen screen({0, 0, 100, 100}, {0, 0, 100, 100}, 1, 7, "nowhere");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(qmmac::capture(screen));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to get CGDisplayCreateImageForRect(7)\n");
}

TEST_F(ViewExtensionsGtkTest, theScreenCaptureHoldsTheMonitorsPixelsAndAViewCapturesItsWindow) {
    auto window = ns::Window::make({0, 0, 300, 200}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    // The tile's frame is empty and nothing here sizes it, so the green counted below comes from
    // the content view's own colour.
    auto tile = qmmac::QuillmarkDummyView::make(ns::Color::colorWithRed(0, 1, 0, 1));
    window->contentView()->addSubview(tile);
    qmmac::setQmBackgroundColor(*window->contentView(), ns::Color::colorWithRed(0, 1, 0, 1));
    window->makeKeyAndOrderFront();
    // The window must be mapped and drawn before the screen is read, or its pixels would not be
    // there yet.
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window->gtkWindow()); }));
    gtktest::settle();

    auto screen = qmmac::menuBarScreen();
    ASSERT_TRUE(screen);
    auto shot = qmmac::capture(*screen);
    ASSERT_TRUE(shot);
    const auto bitmap = shot->cgImage();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 1280);
    EXPECT_EQ(bitmap->height(), 800);
    // The size in points equals the size in pixels, as expected on a screen of scale 1.
    EXPECT_EQ(shot->size(), cg::Size(1280, 800));
    // The window's green content is on the screen, the rest is not.
    int green = 0;
    for (int y = 0; y < bitmap->height(); y += 2)
        for (int x = 0; x < bitmap->width(); x += 2)
            if (bitmap->pixel(x, y) == cg::PixelRGBA{0, 255, 0, 255}) ++green;
    // Each second pixel is read in both directions, so 300 by 200 pixels give about 150 by 100 =
    // 15000 hits. The bounds 12600 and 17600 leave room at the window's edges.
    EXPECT_GT(green, 140 * 90);
    EXPECT_LT(green, 160 * 110);

    auto picture = qmmac::capture(*tile);
    ASSERT_TRUE(picture);
    // The tile itself is empty, yet the picture has the size of the window's content: a view
    // capture takes the whole window, not the view's frame.
    EXPECT_EQ(picture->size(), cg::Size(300, 200));
    window->close();
}

}  // namespace
