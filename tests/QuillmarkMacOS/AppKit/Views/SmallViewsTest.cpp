// The empty-state panel, the hairline and the self-drawing label; the panel and the
// label also in a real GTK window.
#include "QuillmarkMacOS/AppKit/NSTextField+Quillmark.h"
#include "QuillmarkMacOS/AppKit/Views/EmptyStateView.h"
#include "QuillmarkMacOS/AppKit/Views/HairlineView.h"
#include "QuillmarkMacOS/AppKit/Views/MultilineLabel.h"
#include "GtkTesting.h"
#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "appkit/Window.h"
#include "coregraphics/appkit/GraphicsContext.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

using qmmac::EmptyStateView;
using qmmac::MultilineLabel;
using qmmac::QuillmarkHairlineView;

// The box around every pixel whose alpha is above zero, as (minX, minY, maxX, maxY) from
// the top-left; all -1 when there is none.
struct Ink {
    // No pixel has the coordinate -1, so a negative minimum also means that nothing has been found
    // yet, and the first hit replaces it.
    int minX = -1, minY = -1, maxX = -1, maxY = -1;
};

// Scans the whole image and leaves it to isInk which pixels count, so the same box can be taken of
// anything drawn or of white glyphs on a coloured ground. Both ends are inclusive: ink in columns
// 3 to 7 gives minX 3 and maxX 7, five columns wide.
Ink inkOf(const cg::Image& image, bool (*isInk)(cg::PixelRGBA)) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!isInk(image.pixel(x, y))) continue;
            if (ink.minX < 0 || x < ink.minX) ink.minX = x;
            if (ink.minY < 0 || y < ink.minY) ink.minY = y;
            ink.maxX = std::max(ink.maxX, x);
            ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

// Draws the label off screen into a bitmap of its own size, one pixel to a point. The size is cut
// to whole numbers, so use it with labels whose frames have whole sides.
cg::ImagePtr drawLabel(MultilineLabel& label) {
    const cg::Size s = label.bounds().size;
    auto context = cg::Context::makeBitmap(int(s.width), int(s.height));
    {
        // draw() is given only a rectangle, so the bitmap has to be the current context while it
        // runs. The inner block ends that scope before the image is taken.
        ns::CurrentContextScope scope(ns::GraphicsContext::make(context));
        label.draw(label.bounds());
    }
    return context->makeImage();
}

TEST(SmallViewsTest, setupAsLabelReturnsTheSameFieldMadeALabel) {
    auto field = ns::TextField::make({0, 0, 80, 20});
    // Compares the addresses of the two handles, so a returned copy of the pointer would fail even
    // though it led to the same field.
    EXPECT_EQ(&qmmac::setupAsLabel(field), &field);
    EXPECT_FALSE(field->isBezeled());
    EXPECT_FALSE(field->isEditable());
    EXPECT_FALSE(field->drawsBackground());
    EXPECT_TRUE(field->isSelectable());
}

TEST(SmallViewsTest, anEmptyStateViewIsGreenWithAWhiteCentredLabel) {
    auto view = EmptyStateView::make("Nothing here");
    EXPECT_EQ(view->frame(), cg::Rect(0, 0, 100, 100));
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    EXPECT_TRUE(view->wantsLayer);
    EXPECT_EQ(view->layerBackgroundColor, cg::Color(0, 1, 0, 1));
    auto label = view->textLabel();
    ASSERT_EQ(label->superview(), view);
    EXPECT_FALSE(label->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(label->stringValue(), "Nothing here");
    EXPECT_EQ(label->textColor(), cg::Color::white());
    EXPECT_EQ(label->font().pointSize(), 20);
    EXPECT_FALSE(label->isEditable());
    EXPECT_TRUE(label->isSelectable());
    // The label's centre is the view's centre.
    ASSERT_EQ(view->constraints().size(), 2u);
    // Checked in a loop so that the order in which the two constraints were made does not matter.
    for (const auto& c : view->constraints()) {
        EXPECT_EQ(c->firstItem().get(), label.get());
        EXPECT_EQ(c->constant(), 0);
    }
}

TEST(SmallViewsTest, anAbsentLabelTextKeepsTheShownText) {
    auto view = EmptyStateView::make("First");
    // The stored text and the shown text part here: labelText() reads back as absent while the
    // field still holds "First".
    view->setLabelText(std::nullopt);
    EXPECT_FALSE(view->labelText());
    EXPECT_EQ(view->textLabel()->stringValue(), "First");
    view->setLabelText("Second");
    EXPECT_EQ(view->textLabel()->stringValue(), "Second");
}

TEST(SmallViewsTest, aHairlineIsHiddenWithoutAColourAndShownWithOne) {
    auto line = QuillmarkHairlineView::make(1, nullptr);
    EXPECT_EQ(line->frame(), qmmac::QmCGRectDefaultRectView);
    EXPECT_FALSE(line->translatesAutoresizingMaskIntoConstraints());
    EXPECT_TRUE(line->isHidden());
    line->setHairlineColor(ns::Color::colorWithRed(1, 0, 0, 1));
    EXPECT_FALSE(line->isHidden());
    EXPECT_TRUE(line->wantsLayer);
    EXPECT_EQ(line->layerBackgroundColor, cg::Color(1, 0, 0, 1));
    // Visibility follows the last colour written, so taking the colour away hides a line that was
    // already showing.
    line->setHairlineColor(nullptr);
    EXPECT_TRUE(line->isHidden());

    auto coloured = QuillmarkHairlineView::make(1, ns::Color::black());
    EXPECT_FALSE(coloured->isHidden());
    EXPECT_EQ(coloured->layerBackgroundColor, cg::Color::black());
}

TEST(SmallViewsTest, aHairlinesThicknessIsItsIntrinsicHeightAndItHasNoWidth) {
    auto line = QuillmarkHairlineView::make(1, ns::Color::black());
    line->setHairlineHeight(2);
    // Without an intrinsic width the line has no wish of its own there, which leaves the side
    // insets free to stretch it.
    EXPECT_EQ(line->intrinsicContentSize(), cg::Size(ns::View::noIntrinsicMetric, 2));
    // In a container it stretches to the width and keeps its thickness.
    auto box = ns::View::make({0, 0, 300, 50});
    box->addSubview(line);
    // The insets run top, side, bottom, side. The bottom is left open so that the height can come
    // from the intrinsic size; the width is 300 - 20 - 20 = 260.
    qm::qmbPlace(box, line, qm::PlaceInsets{10.0, 20.0, std::nullopt, 20.0});
    box->layoutSubtreeIfNeeded();
    EXPECT_EQ(line->frame().size, cg::Size(260, 2));
    // No constraint is touched between the two layouts, so the new height of 4 can only come from
    // the changed intrinsic size.
    line->setHairlineHeight(4);
    box->layoutSubtreeIfNeeded();
    EXPECT_EQ(line->frame().size, cg::Size(260, 4));
}

// Accepts a pixel of whatever colour as long as it is not fully transparent, so it suits only
// drawings on a clear ground.
bool dark(cg::PixelRGBA p) { return p.a > 0; }

TEST(SmallViewsTest, aMultilineLabelStartsWhiteAtTheSystemFontAndOffTheMask) {
    auto label = MultilineLabel::make({0, 0, 200, 100});
    EXPECT_EQ(label->frame(), cg::Rect(0, 0, 200, 100));
    EXPECT_FALSE(label->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(label->textColor(), ns::Color::white());
    EXPECT_EQ(label->font().pointSize(), 13);
    EXPECT_FALSE(label->text());
}

TEST(SmallViewsTest, aMultilineLabelDrawsAShortTextCentred) {
    auto label = MultilineLabel::make({0, 0, 200, 100});
    label->setTextColor(ns::Color::black());
    label->setText("Hi there");
    const auto image = drawLabel(*label);
    const Ink ink = inkOf(*image, dark);
    // Stops when nothing was drawn, because the margins below would otherwise be worked out from
    // -1.
    ASSERT_GE(ink.minX, 0);
    // Left and right margins, top and bottom margins agree within two pixels (glyph side
    // bearings and the line's ascent and descent are not ink).
    EXPECT_NEAR(ink.minX, 199 - ink.maxX, 2);
    // The last row is 99, so the bottom margin is 99 - maxY: ink in rows 43 to 56 leaves 43 on
    // both sides.
    EXPECT_NEAR(ink.minY, 99 - ink.maxY, 4);
    // Equal margins alone would also fit text spread over the whole view; these lower bounds
    // demand a small block in the middle.
    EXPECT_GT(ink.minX, 50);
    EXPECT_GT(ink.minY, 30);
}

TEST(SmallViewsTest, aTextWiderThanTheLabelIsWrappedAndNotMoved) {
    auto label = MultilineLabel::make({0, 0, 60, 200});
    label->setTextColor(ns::Color::black());
    label->setText("Wrapped words wrapped words wrapped words");
    const Ink ink = inkOf(*drawLabel(*label), dark);
    ASSERT_GE(ink.minX, 0);
    // Several lines, still centred vertically in the tall view.
    EXPECT_GT(ink.maxY - ink.minY, 30);
    // The view is 200 high, so its last row is 199. Text that began at the top edge would leave a
    // far larger margin below than above.
    EXPECT_NEAR(ink.minY, 199 - ink.maxY, 4);
    EXPECT_LE(ink.maxX, 59);
}

TEST(SmallViewsTest, aMultilineLabelWithoutTextDrawsNothingVisible) {
    // An absent text and an empty one must behave alike, so both go through the same steps.
    for (const std::optional<std::string>& text : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        auto label = MultilineLabel::make({0, 0, 50, 30});
        label->setText(text);
        const cg::Size s = label->bounds().size;
        auto context = cg::Context::makeBitmap(int(s.width), int(s.height));
        // The bitmap is painted red first because a fresh one is already transparent: without this
        // the test would pass even if draw() did nothing.
        context->setFillColor(cg::Color(1, 0, 0, 1));
        context->fill({0, 0, s.width, s.height});
        {
            ns::CurrentContextScope scope(ns::GraphicsContext::make(context));
            label->draw(label->bounds());
        }
        // The clear colour fills the bounds.
        EXPECT_TRUE(context->makeImage()->isFullyTransparent());
    }
}

class SmallViewsWindowTest : public gtktest::GtkTest {};

// The threshold of 200 lets slightly blended glyph edges count as white, while the pure green of
// the panel fails on its red and blue of 0.
bool white(cg::PixelRGBA p) { return p.r > 200 && p.g > 200 && p.b > 200; }

// Measured from the bottom of the 300-point content, the label takes 10 to 80, the hairline 90 to
// 92 and the panel 100 to 280, so none covers another and each can be judged by its pixels.
TEST_F(SmallViewsWindowTest, thePanelShowsItsMessageWhiteOnGreenInTheMiddle) {
    auto window = ns::Window::make({0, 0, 400, 300}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    auto content = window->contentView();
    auto panel = EmptyStateView::make("No emoji yet");
    content->addSubview(panel);
    qm::qmbPlace(content, panel, qm::PlaceInsets{20.0, 20.0, 100.0, 20.0});
    auto line = QuillmarkHairlineView::make(2, ns::Color::colorWithRed(0, 0, 1, 1));
    content->addSubview(line);
    qm::qmbPlace(content, line, qm::PlaceInsets{std::nullopt, 20.0, 90.0, 20.0});
    auto label = MultilineLabel::make({});
    label->setTextColor(ns::Color::black());
    label->setText("A label that draws itself, centred");
    content->addSubview(label);
    qm::qmbPlace(content, label, qm::PlaceInsets{std::nullopt, 20.0, 10.0, 20.0});
    // The label's top inset is left open, so this height is what fixes its upper edge.
    qm::qmbConstrainHeight(label, 70);

    window->makeKeyAndOrderFront();
    // The snapshot is worth reading only once the window is mapped and has settled, so both waits
    // come before it.
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window->gtkWindow()); }));
    gtktest::settle();
    ASSERT_FALSE(gtktest::writeSnapshot(*window, "SmallViewsTest-panel").empty());
    auto shot = window->snapshot();
    ASSERT_TRUE(shot);
    double ox = 0, oy = 0;
    // The layout is known in content coordinates but the snapshot is read in its own, so ox and oy
    // are added to the positions below.
    gtktest::contentOffset(*window, ox, oy);
    // The panel: 360 × 180 at (20, 20) from the top.
    const cg::Rect panelRect(ox + 20, oy + 20, 360, 180);
    const auto corner = shot->pixel(int(panelRect.origin.x) + 3, int(panelRect.origin.y) + 3);
    EXPECT_EQ(corner, (cg::PixelRGBA{0, 255, 0, 255}));
    const auto area = shot->cropping(panelRect);
    ASSERT_TRUE(area);
    // The panel is opaque, so a test on alpha would find the whole rectangle; only the white test
    // singles out the glyphs.
    const Ink text = inkOf(*area, white);
    ASSERT_GE(text.minX, 0) << "no white text on the panel";
    EXPECT_NEAR(text.minX, 359 - text.maxX, 3);
    EXPECT_NEAR(text.minY, 179 - text.maxY, 5);
    // The hairline: blue, two pixels thick, 90 above the bottom.
    const int lineTop = int(oy) + 300 - 90 - 2;
    EXPECT_EQ(shot->pixel(int(ox) + 200, lineTop), (cg::PixelRGBA{0, 0, 255, 255}));
    EXPECT_EQ(shot->pixel(int(ox) + 200, lineTop + 1), (cg::PixelRGBA{0, 0, 255, 255}));
    // lineTop is 208 below the content's top: rows 208 and 209 are blue, and row 210 must not be,
    // which rules out a thicker line.
    EXPECT_NE(shot->pixel(int(ox) + 200, lineTop + 2), (cg::PixelRGBA{0, 0, 255, 255}));
    window->close();
}

}  // namespace
