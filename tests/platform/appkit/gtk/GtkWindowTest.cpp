/*
 * Runs real windows through GTK and compares frames, pixels, key and click handling, sheets and
 * teardown with what the ns:: objects report. Tests that depend on a shown window wait until GTK
 * has mapped it, and usually let it settle, before they read allocations or send input. Views lay
 * out y-up while GTK allocates y-down, so yDown converts a view's frame for comparison with
 * allocation. The two tests at the end stay outside the fixture and do their work in child
 * processes, because they change the display variables and need a GTK that has not started.
 */
#include "GtkTesting.h"
#include "PrivateXServer.h"

#include "appkit/Box.h"
#include "appkit/Button.h"
#include "appkit/Gtk.h"
#include "appkit/PopUpButton.h"
#include "appkit/Screen.h"
#include "appkit/ScrollView.h"
#include "appkit/Slider.h"
#include "appkit/TextField.h"
#include "appkit/Window.h"
#include "coregraphics/appkit/GraphicsContext.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using A = ns::LayoutAttribute;
using R = ns::LayoutRelation;

class GtkWindowTest : public gtktest::GtkTest {};

// Sets a.aa equal to b.ba plus c. For right and bottom edges the callers pass the content first,
// so that a positive c is an inset: with the content 360 wide and c = 12, the inner view ends at
// 348. The callers drop the returned pointer, so what stays in force is what setActive(true) put
// in place.
std::shared_ptr<ns::LayoutConstraint> pin(const std::shared_ptr<ns::Voli>& a, A aa, const std::shared_ptr<ns::Voli>& b,
                                          A ba, double c = 0) {
    auto k = ns::LayoutConstraint::make(a, aa, R::equal, b, ba, 1, c);
    k->setActive(true);
    return k;
}

// Fixes one dimension at c. There is no second item, hence the null view and notAnAttribute.
std::shared_ptr<ns::LayoutConstraint> size(const std::shared_ptr<ns::Voli>& a, A aa, double c) {
    auto k = ns::LayoutConstraint::make(a, aa, R::equal, nullptr, A::notAnAttribute, 1, c);
    k->setActive(true);
    return k;
}

// A view that draws a blue disc on white, y-up like every context.
class DiscView : public ns::View {
public:
    DiscView() : View({}) {}
    bool drawsContent() const override { return true; }
    // White covers the whole view first, then the ellipse fills only the lower half. The picture
    // is lopsided on purpose: drawn upside down, it would fail the pixel checks.
    void draw(cg::Rect) override {
        cg::Context* context = &ns::GraphicsContext::current()->cgContext();
        context->setFillColor({1, 1, 1});
        context->fill(bounds());
        context->setFillColor({0, 0, 1});
        context->fillEllipse({0, 0, bounds().size.width, bounds().size.height / 2});
    }
};

// Where GTK allocated the widget, in the content's y-down pixels.
cg::Rect allocation(const ns::Window& window, _GtkWidget* widget) {
    GtkWidget* content = gtk_window_get_child(GTK_WINDOW(window.gtkWindow()));
    graphene_rect_t bounds;
    // On failure the bounds are not usable, so a null rectangle is returned and the comparison
    // with a real frame fails.
    if (!gtk_widget_compute_bounds(widget, content, &bounds)) return cg::Rect::null();
    return {bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
}

// Turns a y-up frame into y-down coordinates by measuring from the top edge. A frame at y 10 with
// height 30 in content 120 high gives 120 - 10 - 30 = 80. The view needs a superview, and the
// result matches allocation only for direct children of the content view.
cg::Rect yDown(const ns::View& view) {
    // Frames here are all in the unflipped content view.
    const cg::Rect f = view.frame();
    const double h = view.superview()->frame().size.height;
    return {f.origin.x, h - f.origin.y - f.size.height, f.size.width, f.size.height};
}

TEST_F(GtkWindowTest, placesWidgetsAtTheSolvedFramesAndDrawsThem) {
    auto window = ns::Window::make({0, 0, 360, 220}, ns::WindowStyleMask::titled | ns::WindowStyleMask::closable);
    ASSERT_TRUE(window);
    window->setTitle("Widgets");
    auto content = window->contentView();
    auto label = ns::TextField::labelWithString("Name:");
    auto field = ns::TextField::textFieldWithString("Blinkvista");
    auto check = ns::Button::checkbox("Show seconds");
    check->setState(ns::ControlState::on);
    auto ok = ns::Button::make("OK");
    auto line = ns::Box::separator();
    auto disc = std::make_shared<DiscView>();
    auto layer = ns::View::make({});
    layer->wantsLayer = true;
    layer->layerBackgroundColor = cg::Color(0, 0.6, 0);
    for (const std::shared_ptr<ns::View>& v : std::vector<std::shared_ptr<ns::View>>{label, field, check, ok, line, disc, layer}) {
        // Left on, the zero frames these views start with would become constraints of their own
        // and compete with the pins below.
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(v);
    }
    pin(label, A::left, content, A::left, 12);
    pin(label, A::top, content, A::top, 16);
    pin(field, A::left, label, A::right, 8);
    // With the left edge tied to the label and the right edge to the content, the field has no
    // fixed width and takes up what the label leaves.
    pin(content, A::right, field, A::right, 12);
    pin(field, A::centerY, label, A::centerY);
    pin(check, A::left, label, A::left);
    pin(check, A::top, field, A::bottom, 12);
    pin(line, A::left, content, A::left, 12);
    pin(content, A::right, line, A::right, 12);
    pin(line, A::top, check, A::bottom, 10);
    pin(disc, A::left, content, A::left, 12);
    pin(disc, A::top, line, A::bottom, 10);
    size(disc, A::width, 80);
    size(disc, A::height, 80);
    pin(layer, A::left, disc, A::right, 10);
    pin(layer, A::top, disc, A::top);
    size(layer, A::width, 40);
    size(layer, A::height, 40);
    pin(content, A::right, ok, A::right, 12);
    pin(content, A::bottom, ok, A::bottom, 12);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window->gtkWindow()); }));
    gtktest::settle();

    EXPECT_FALSE(content->hasAmbiguousLayout());
    EXPECT_GT(label->frame().size.width, 20);
    // Of the 360 points, 12 go to each margin and 8 to the gap, so the field is 328 minus the
    // label's width.
    EXPECT_EQ(field->frame().size.width, 360 - 12 - 12 - 8 - label->frame().size.width);
    // Compares what GTK allocated with what the solver computed. The disc and the layer are left
    // out here and checked by their pixels below.
    for (const auto& v : std::vector<std::shared_ptr<ns::View>>{label, field, check, ok, line}) {
        SCOPED_TRACE(v->description());
        EXPECT_EQ(allocation(*window, v->gtkWidget()), yDown(*v));
    }
    // The expected top comes from the separator's bottom plus the 10 of the pin, so this checks
    // the vertical chain down from the label.
    EXPECT_EQ(yDown(*disc), cg::Rect(12, yDown(*line).origin.y + yDown(*line).size.height + 10, 80, 80));

    const auto path = gtktest::writeSnapshot(*window, "GtkWindowTest-widgets");
    ASSERT_FALSE(path.empty());
    auto image = window->snapshot();
    ASSERT_TRUE(image);
    // The picture is as large as the content, one pixel to a point, which lets the checks below
    // use view coordinates as pixel positions.
    EXPECT_EQ(image->width(), 360);
    EXPECT_EQ(image->height(), 220);
    // Captures image by reference, so after a new snapshot is assigned the same lambda reads the
    // new picture. Pixels take four bytes and the rows follow each other without gaps.
    auto pixel = [&](int x, int y) {
        const auto* p = image->bytes().data() + (std::size_t(y) * std::size_t(image->width()) + std::size_t(x)) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const cg::Rect d = yDown(*disc);
    // The disc fills the lower half of the drawing view, y-up: blue low, white high.
    EXPECT_EQ(pixel(int(d.origin.x + 40), int(d.origin.y + 60)), (std::array<int, 3>{0, 0, 255}));
    // The view is 80 high and the ellipse takes its lower 40. Counted from the top, row 60 is the
    // middle of the ellipse and row 10 lies in the white above it.
    EXPECT_EQ(pixel(int(d.origin.x + 40), int(d.origin.y + 10)), (std::array<int, 3>{255, 255, 255}));
    const cg::Rect l = yDown(*layer);
    // The layer's green of 0.6 becomes 0.6 * 255 = 153.
    EXPECT_EQ(pixel(int(l.origin.x + 20), int(l.origin.y + 20)), (std::array<int, 3>{0, 153, 0}));

    // A hidden view hides its widget.
    layer->setHidden(true);
    image = window->snapshot();
    ASSERT_TRUE(image);
    EXPECT_NE(pixel(int(l.origin.x + 20), int(l.origin.y + 20)), (std::array<int, 3>{0, 153, 0}));
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GtkWindowTest, keysReachKeyEquivalentsFirstThenFieldsAndResponders) {
    auto window = ns::Window::make({0, 0, 300, 120}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    auto content = window->contentView();
    int okCount = 0, cancelCount = 0, changes = 0;
    auto ok = ns::Button::make("OK", ns::Control::Action{"okPressed:", [&](auto&) { ++okCount; }});
    // Return arrives as a carriage return and Escape as the character 0x1b, so those are the
    // strings the two buttons have to match.
    ok->setKeyEquivalent("\r");
    auto cancel = ns::Button::make("Cancel", ns::Control::Action{"cancelPressed:", [&](auto&) { ++cancelCount; }});
    cancel->setKeyEquivalent("\x1b");
    auto field = ns::TextField::textFieldWithString("");
    struct Delegate : ns::TextFieldDelegate {
        int* count;
        void controlTextDidChange(ns::TextField&) override { ++*count; }
    };
    auto delegate = std::make_shared<Delegate>();
    // The delegate counts through a pointer to this test's local variable, so the pointer has to
    // be set before the first change can be reported.
    delegate->count = &changes;
    field->delegate = delegate;
    ok->setFrame({200, 10, 80, 30});
    cancel->setFrame({110, 10, 80, 30});
    field->setFrame({10, 70, 280, 30});
    content->addSubview(ok);
    content->addSubview(cancel);
    content->addSubview(field);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window->gtkWindow()); }));
    // The field has to hold the focus: the test is about keys that a focused field would otherwise
    // receive itself.
    gtk_widget_grab_focus(field->gtkWidget());
    gtktest::settle();

    gtktest::pressKey(*window, "a");
    EXPECT_EQ(field->stringValue(), "a");
    EXPECT_EQ(changes, 1);
    gtktest::pressKey(*window, "Return");
    EXPECT_EQ(okCount, 1);
    gtktest::pressKey(*window, "Escape");
    EXPECT_EQ(cancelCount, 1);
    // Return and Escape went to the buttons and left the text alone, while the plain letter, which
    // matches no button, was typed.
    EXPECT_EQ(field->stringValue(), "a");

    // With no widget focused keys go to the first responder, with virtual key codes.
    struct Catcher : ns::View {
        Catcher() : View({}) {}
        bool acceptsFirstResponder() const override { return true; }
        void keyDown(const ns::Event& e) override { events.push_back(e); }
        std::vector<ns::Event> events;
    };
    auto catcher = std::make_shared<Catcher>();
    content->addSubview(catcher);
    ASSERT_TRUE(window->makeFirstResponder(catcher));
    gtk_window_set_focus(GTK_WINDOW(window->gtkWindow()), nullptr);
    gtktest::pressKey(*window, "a", "Control_L");
    gtktest::pressKey(*window, "Left");
    // Exactly two events: holding Control down does not count as a key press of its own.
    ASSERT_EQ(catcher->events.size(), 2u);
    // Zero is the real virtual key code of the a key, not a missing value. The characters without
    // modifiers stay "a" although Control is held.
    EXPECT_EQ(catcher->events[0].keyCode(), 0);
    EXPECT_EQ(catcher->events[0].modifierFlags() & ns::ModifierFlags::control, ns::ModifierFlags::control);
    EXPECT_EQ(catcher->events[0].charactersIgnoringModifiers(), std::optional<std::string>("a"));
    EXPECT_EQ(catcher->events[1].keyCode(), 0x7B);
    EXPECT_EQ(okCount, 1);
    window->close();
}

TEST_F(GtkWindowTest, clicksToggleCheckBoxesAndSendActions) {
    auto window = ns::Window::make({0, 0, 200, 80}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    std::vector<long> states;
    auto check = ns::Button::checkbox("Sound", {});
    check->action = ns::Control::Action{"toggled:", [&](const std::shared_ptr<ns::Control>& sender) {
                                            // The state is read inside the action, so the list
                                            // shows what a handler sees: the click has already
                                            // switched the box by the time the action is sent.
                                            states.push_back(std::static_pointer_cast<ns::Button>(sender)->state());
                                        }};
    check->setFrame({10, 20, 150, 30});
    window->contentView()->addSubview(check);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window->gtkWindow()); }));
    gtktest::settle();
    // The click position is y-down. The frame starts at y 20 and is 30 high, so its middle is 80 -
    // 20 - 15 = 45; x 20 lies 10 inside the left edge.
    gtktest::clickAt(*window, 20, 80 - 20 - 15);
    EXPECT_EQ(states, std::vector<long>{ns::ControlState::on});
    // Setting the state from code sends no action, so the list stays at one entry. It also puts
    // the box back to off, which is why the next click reports on again.
    check->setState(ns::ControlState::off);
    EXPECT_EQ(states.size(), 1u);
    check->performClick();
    EXPECT_EQ(states, (std::vector<long>{ns::ControlState::on, ns::ControlState::on}));
    check->setEnabled(false);
    check->performClick();
    // A disabled box ignores performClick as well: no third entry appears.
    EXPECT_EQ(states.size(), 2u);
    window->close();
}

TEST_F(GtkWindowTest, sheetsAreModalOverTheirParentAndReturnTheirCode) {
    auto parent = ns::Window::make({0, 0, 400, 300}, ns::WindowStyleMask::titled);
    auto sheet = ns::Window::make({0, 0, 200, 100}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(parent && sheet);
    parent->makeKeyAndOrderFront();
    std::vector<long> codes;
    parent->beginSheet(sheet, [&](long code) { codes.push_back(code); });
    EXPECT_EQ(parent->attachedSheet(), sheet);
    EXPECT_EQ(sheet->sheetParent(), parent);
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(sheet->gtkWindow())));
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(sheet->gtkWindow())), GTK_WINDOW(parent->gtkWindow()));
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(sheet->gtkWindow()); }));
    // The completion handler runs before endSheet returns, so the code can be checked at once
    // without waiting for the main loop.
    parent->endSheet(sheet, ns::ModalResponse::OK);
    EXPECT_EQ(codes, std::vector<long>{ns::ModalResponse::OK});
    EXPECT_FALSE(parent->attachedSheet());
    EXPECT_FALSE(sheet->isVisible());
    // The same window serves as a sheet a second time, so ending a sheet must leave it usable.
    // Here it is closed directly instead of through endSheet, and the handler still has to run,
    // with the stop code.
    parent->beginCriticalSheet(sheet, [&](long code) { codes.push_back(code); });
    sheet->close();
    EXPECT_EQ(codes.back(), ns::ModalResponse::stop);
    parent->close();
}

// GDK may keep a closed window's surface a while (X events or a size pass for it still
// due, as on a busy machine); nothing on it may call into the freed window then.
TEST_F(GtkWindowTest, aClosedWindowsSurfaceKeepsNoHandlerOfTheWindow) {
    struct Case {
        const char* name;
        std::function<void(ns::Window&)> show;
    };
    // The cases differ in how far GTK has got with the window when it is closed: mapped, merely
    // asked to show, or hidden again.
    const Case cases[] = {
        {"closed once mapped",
         [](ns::Window& w) {
             w.makeKeyAndOrderFront();
             ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(w.gtkWindow()); }));
         }},
        {"closed as soon as it was shown", [](ns::Window& w) { w.makeKeyAndOrderFront(); }},
        {"hidden before it was closed",
         [](ns::Window& w) {
             w.makeKeyAndOrderFront();
             w.orderOut();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = ns::Window::make({0, 0, 200, 100}, ns::WindowStyleMask::titled);
        ASSERT_TRUE(window);
        c.show(*window);
        // Taken before the close, because gtkWindow() is null afterwards. From then on the pointer
        // serves only as a value to compare with and must not be dereferenced.
        GtkWidget* widget = window->gtkWindow();
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
        ASSERT_TRUE(surface);
        // The extra reference keeps the surface alive past the close, so that its handlers can
        // still be searched. It is given back only after that search.
        g_object_ref(surface);
        window->close();
        EXPECT_FALSE(window->gtkWindow());
        // Matches on the user data alone, so a handler for whichever signal counts as long as it
        // was connected with the window's widget. The result 0 means none is left.
        EXPECT_EQ(g_signal_handler_find(surface, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, widget), 0u);
        g_object_unref(surface);
    }
    // Lets events still due for the closed windows run inside this test, where a leftover callback
    // would show.
    gtktest::settle();
}

TEST_F(GtkWindowTest, contentSizeFollowsTheContentsConstraints) {
    // At 100 wide the window is too narrow for the label and its margins, so the constraints have
    // to widen it.
    auto window = ns::Window::make({0, 0, 100, 60}, ns::WindowStyleMask::titled | ns::WindowStyleMask::resizable);
    ASSERT_TRUE(window);
    auto content = window->contentView();
    auto label = ns::TextField::labelWithString("A label that needs room");
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(label);
    pin(label, A::left, content, A::left, 20);
    pin(content, A::right, label, A::right, 20);
    pin(label, A::centerY, content, A::centerY);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window->gtkWindow()); }));
    gtktest::settle();
    // The 40 is the two margins of 20 from the pins.
    const double needed = label->intrinsicContentSize().width + 40;
    EXPECT_EQ(window->frame().size.width, needed);
    // The window's own frame is right immediately, but GTK resizes the real window later, so this
    // side is waited for. The cast drops a fraction of a point.
    EXPECT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_width(window->gtkWindow()) >= int(needed); }));
    EXPECT_EQ(allocation(*window, label->gtkWidget()), yDown(*label));
    window->close();
}

// A window is sized from its content before it shows: controls measure their widgets
// whether or not the window is on screen, so the fitting size is the same before and
// after, also for controls that join a window already shown.
// Lists inside a document that scrolls (a settings panel taller than the screen): a
// list's widget may be the only hold on the container inside it once its scroll view has
// gone, so every widget leaves its container before that container's own scroll view
// does, however deep, when the lists leave and when the window goes.
TEST_F(GtkWindowTest, scrollViewsInAScrollingDocumentLeaveInnermostFirst) {
    auto window = ns::Window::make({0, 0, 300, 400}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    auto outer = ns::ScrollView::make({0, 0, 300, 400});
    outer->setHasVerticalScroller(true);
    // The document is 1900 high in a 400 high scroll view, so most lists lie outside the visible
    // part.
    auto document = ns::View::make({0, 0, 300, 1900});
    outer->setDocumentView(document);
    window->contentView()->addSubview(outer);
    // Weak pointers, so that this vector does not keep the lists alive. The rows are held
    // strongly, because their widgets are examined after the lists are gone.
    std::vector<std::weak_ptr<ns::View>> lists;
    std::vector<std::shared_ptr<ns::Button>> rows;
    auto addLists = [&] {
        for (int i = 0; i < 12; ++i) {
            // Lists are placed from the top down in y-up coordinates, 150 apart: the first at 1900
            // - 150 = 1750, the twelfth at 1900 - 1800 = 100, so they fit without overlapping.
            auto list = ns::ScrollView::make({10, 1900 - 150.0 * (i + 1), 200, 100});
            auto content = ns::View::make({0, 0, 200, 90});
            for (int r = 0; r < 3; ++r) {
                auto row = ns::Button::make("Row " + std::to_string(r));
                row->setFrame({0, 30.0 * r, 200, 30});
                content->addSubview(row);
                rows.push_back(row);
            }
            list->setDocumentView(content);
            document->addSubview(list);
            lists.push_back(list);
        }
    };
    addLists();
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(rows.front()->gtkWidget()); }));
    gtktest::settle();
    // Iterates over a copy because removing a view changes the document's own list. The copy is a
    // temporary that dies with the loop, so it does not keep the lists alive for the next check.
    for (const auto& sub : std::vector(document->subviews())) sub->removeFromSuperview();
    for (const auto& list : lists) ASSERT_TRUE(list.expired());
    // The lists have already been destroyed here; this pass brings the GTK side up to date, after
    // which no row may still sit in a container.
    window->displayIfNeeded();
    for (const auto& row : rows) EXPECT_FALSE(gtk_widget_get_parent(row->gtkWidget()));
    gtktest::settle();
    // Starts the second round with fresh vectors, so that rows.back() and the final loop refer to
    // the new lists alone.
    rows.clear();
    lists.clear();
    addLists();
    window->displayIfNeeded();
    gtktest::settle();
    ASSERT_TRUE(gtk_widget_get_mapped(rows.back()->gtkWidget()));
    // The window goes with the lists still in it, their scroll views gone first.
    for (const auto& sub : std::vector(document->subviews())) sub->removeFromSuperview();
    // Unlike the first round there is no display pass after the removal, so closing the window has
    // to take the row widgets out of their containers itself.
    window->close();
    for (const auto& row : rows) EXPECT_FALSE(gtk_widget_get_parent(row->gtkWidget()));
}

TEST_F(GtkWindowTest, controlsHaveTheirSizesBeforeTheirWindowShows) {
    auto window = ns::Window::make({0, 0, 100, 60}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    auto content = window->contentView();
    auto popUp = ns::PopUpButton::make();
    popUp->addItems({"NotoEmoji (72 Pixel)", "Twemoji"});
    auto slider = ns::Slider::make();
    auto label = ns::TextField::labelWithString("A label that needs room");
    std::shared_ptr<ns::View> previous;
    for (const std::shared_ptr<ns::View>& view : std::vector<std::shared_ptr<ns::View>>{popUp, slider, label}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(view);
        pin(view, A::left, content, A::left, 20);
        pin(content, A::right, view, A::right, 20);
        // Chains the views from top to bottom. Together with the bottom pin after the loop this
        // fixes the height of the content, without which it would have no definite fitting size.
        if (previous) pin(view, A::top, previous, A::bottom, 8);
        else pin(view, A::top, content, A::top, 20);
        previous = view;
    }
    pin(content, A::bottom, label, A::bottom, 20);
    // Measured before the window is shown and kept, so that the values after showing can be
    // compared for exact equality.
    const cg::Size popUpSize = popUp->intrinsicContentSize(), labelSize = label->intrinsicContentSize();
    const cg::Float labelBaseline = label->firstBaselineOffsetFromTop(), popUpBaseline = popUp->firstBaselineOffsetFromTop();
    EXPECT_GT(popUpSize.width, 100);
    EXPECT_GT(popUpSize.height, 10);
    EXPECT_GT(slider->intrinsicContentSize().height, 5);
    EXPECT_GT(labelBaseline, 5);
    EXPECT_GT(popUpBaseline, 5);
    const cg::Size before = content->fittingSize();
    // The 40 is the margins of 20 on either side. It is only a lower bound, because the label may
    // be wider than the pop-up button.
    EXPECT_GE(before.width, popUpSize.width + 40);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window->gtkWindow()); }));
    gtktest::settle();
    EXPECT_EQ(popUp->intrinsicContentSize(), popUpSize);
    EXPECT_EQ(label->intrinsicContentSize(), labelSize);
    EXPECT_EQ(label->firstBaselineOffsetFromTop(), labelBaseline);
    EXPECT_EQ(popUp->firstBaselineOffsetFromTop(), popUpBaseline);
    EXPECT_EQ(content->fittingSize(), before);

    // A control that joins the window on screen has its size before the window lays it out.
    auto late = ns::PopUpButton::make();
    late->addItems({"A much longer title than the others"});
    late->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(late);
    // Read straight after the view is added, with no display pass in between, so the size has to
    // come from measuring the control itself.
    EXPECT_GT(late->intrinsicContentSize().width, popUpSize.width);
    window->close();
}

// Check marks and arrows are symbolic SVG icons of the theme; without the SVG loader
// GTK draws empty check boxes.
TEST_F(GtkWindowTest, theIconsThatControlsDrawAreThere) {
    GtkIconTheme* theme = gtk_icon_theme_get_for_display(gdk_display_get_default());
    for (const char* icon : {"object-select-symbolic", "pan-down-symbolic", "pan-end-symbolic"})
        EXPECT_TRUE(gtk_icon_theme_has_icon(theme, icon)) << icon;
    bool svg = false;
    GSList* formats = gdk_pixbuf_get_formats();
    for (GSList* f = formats; f; f = f->next) {
        // The caller owns the name and frees it here. The formats belong to GdkPixbuf, so below
        // only the list cells are freed.
        gchar* name = gdk_pixbuf_format_get_name(static_cast<GdkPixbufFormat*>(f->data));
        svg = svg || std::string(name) == "svg";
        g_free(name);
    }
    g_slist_free(formats);
    EXPECT_TRUE(svg);
}

TEST_F(GtkWindowTest, screensAreTheMonitorsOfTheDisplay) {
    auto screens = ns::Screen::screens();
    ASSERT_EQ(screens.size(), 1u);
    auto main = ns::Screen::mainScreen();
    ASSERT_TRUE(main);
    // These numbers describe the display the tests run on: a single monitor of 1280 by 800 at
    // scale 1. A display set up differently fails here.
    EXPECT_EQ(main->frame(), cg::Rect(0, 0, 1280, 800));
    EXPECT_EQ(main->backingScaleFactor(), 1);
    EXPECT_EQ(main->deviceDescription().at("NSScreenNumber"), 0);
    EXPECT_EQ(main->visibleFrame().size.width, 1280);
}

TEST(GtkWithoutDisplayDeathTest, windowsAreRefusedWithAMessageNamingDisplay) {
    // The threadsafe style runs the test program anew for the child, so GTK has not started there,
    // whatever earlier tests did in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variables are removed inside the child and stay set for the other tests. Without a
    // display a window and a screen come back null, while a label can still be made and only its
    // widget is null. The child exits with 0 only if all three hold, and its error output has to
    // name DISPLAY.
    EXPECT_EXIT(
        {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            const bool none = ns::Window::make({0, 0, 10, 10}, ns::WindowStyleMask::titled) == nullptr &&
                              ns::Screen::mainScreen() == nullptr && ns::TextField::labelWithString("x")->gtkWidget() == nullptr;
            std::exit(none ? 0 : 1);
        },
        testing::ExitedWithCode(0), "DISPLAY is not set");
}

// A start without a display fails, and starts once DISPLAY names a server: a control made
// before the display was named does not keep GTK from starting later.
TEST(GtkWithoutDisplayDeathTest, aFailedStartIsTriedAgainOnceDisplayNamesAServer) {
    if (!gtktest::xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No server at all, and a name with no server behind it.
    for (const char* before : {"", ":65001"}) {
        SCOPED_TRACE(before);
        // The empty string selects the branch that unsets DISPLAY, the other name is set as it
        // stands. The server's name is copied into a string first, since changing the environment
        // can invalidate what getenv returned. Removing WAYLAND_DISPLAY closes the other way to a
        // display. start() has to fail twice before the real name is restored and it has to
        // succeed. Exit code 2 marks a server that did not come up, 1 a wrong result.
        EXPECT_EXIT(
            {
                // The child's GTK has not started yet.
                if (!sstest::ensurePrivateXServer()) std::exit(2);
                const std::string server = std::getenv("DISPLAY");
                ::unsetenv("WAYLAND_DISPLAY");
                if (*before) ::setenv("DISPLAY", before, 1);
                else ::unsetenv("DISPLAY");
                const bool refused = !ns::gtk::start() && !ns::gtk::start();
                ::setenv("DISPLAY", server.c_str(), 1);
                std::exit(refused && ns::gtk::start() && gdk_display_get_default() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
