// The left-aligned flow layout, the highlight-state texts, the flipped clip view and the
// views that let clicks through, the last in a real GTK window.
#include "QuillmarkMacOS/AppKit/AppKit.h"
#include "QuillmarkMacOS/AppKit/NSClipView+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSCollectionViewFlowLayout+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSCollectionViewItem+Quillmark.h"

#include "GtkTesting.h"
#include "appkit/Button.h"
#include "appkit/TableView.h"
#include "appkit/Window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>

namespace {

using ns::CollectionViewItem;

// Collects the left edges in list order, so one comparison covers the horizontal placing of all
// items.
std::vector<double> xs(const std::vector<ns::CollectionViewLayoutAttributesPtr>& attributes) {
    std::vector<double> out;
    for (const auto& a : attributes) out.push_back(a->frame.origin.x);
    return out;
}

// Seven items 50 wide in 200 points with inset 10: rows of three, which the base layout
// spreads 15 apart.
template <typename Layout> Layout sevenItems() {
    // The layout type is a parameter so that the base and the left-aligned layout get identical
    // settings.
    Layout layout;
    layout.itemSize = {50, 40};
    layout.sectionInset = {5, 10, 5, 10};
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 8;
    layout.numberOfItems = 7;
    // The insets leave 180 of the 200 points. Three items with two gaps of 5 need 160 and fit,
    // while four would need 215. The base layout shares the spare 30 points between two gaps,
    // hence 15.
    layout.collectionViewWidth = 200;
    return layout;
}

TEST(FlowLayoutTest, theBaseLayoutSpreadsFullRows) {
    auto layout = sevenItems<ns::CollectionViewFlowLayout>();
    // The rectangle is far taller than the three rows, so it takes in every item.
    const auto all = layout.layoutAttributesForElements({0, 0, 200, 1000});
    ASSERT_EQ(all.size(), 7u);
    // Each full row steps by 50 + 15 from the inset of 10. The seventh item is alone in its row
    // and stays at the left inset.
    EXPECT_EQ(xs(all), (std::vector<double>{10, 75, 140, 10, 75, 140, 10}));
    // Item 3 opens the second row: top inset 5, row height 40 and line spacing 8 give 53.
    EXPECT_EQ(all[3]->frame.origin.y, 5 + 40 + 8);
    // Only the items that meet the rectangle.
    EXPECT_EQ(layout.layoutAttributesForElements({0, 0, 200, 20}).size(), 3u);
}

TEST(FlowLayoutTest, theLeftLayoutPacksEveryRowFromTheLeftInset) {
    auto layout = sevenItems<qmmac::NSCollectionViewFlowLayoutLeft>();
    // Calls the base version on the same object, bypassing the override, to get the attribute
    // objects before the left layout moves them.
    const auto before = layout.CollectionViewFlowLayout::layoutAttributesForElements({0, 0, 200, 1000});
    const auto all = layout.layoutAttributesForElements({0, 0, 200, 1000});
    // Each step is now the width 50 plus the minimum spacing 5, so a row runs 10, 65, 120.
    EXPECT_EQ(xs(all), (std::vector<double>{10, 65, 120, 10, 65, 120, 10}));
    // The same objects, changed in place, rows and sizes kept.
    ASSERT_EQ(all.size(), before.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Compares pointers, not contents: the override must hand back the very objects that the
        // base call gave out.
        EXPECT_EQ(all[i], before[i]);
        EXPECT_EQ(all[i]->item(), long(i));
        EXPECT_EQ(all[i]->frame.size, cg::Size(50, 40));
    }
    EXPECT_EQ(all[4]->frame.origin.y, 53);
}

TEST(FlowLayoutTest, itemsWhoseYDiffersByAnyAmountStartRowsOfTheirOwn) {
    auto layout = sevenItems<qmmac::NSCollectionViewFlowLayoutLeft>();
    // Three items fit into one row of the base layout, so any new row below comes from the left
    // layout alone.
    layout.numberOfItems = 3;
    // The base layout centres the one-point-shorter item half a point lower.
    layout.sizeForItem = [](long item) { return cg::Size(50, item == 1 ? 39 : 40); };
    const auto all = layout.layoutAttributesForElements({0, 0, 200, 1000});
    ASSERT_EQ(all.size(), 3u);
    // The spare point of height is halved: (40 - 39) / 2 = 0.5.
    EXPECT_EQ(all[1]->frame.origin.y, all[0]->frame.origin.y + 0.5);
    // Item 1 has another y than item 0, and item 2 another than item 1. Each change of y sends the
    // x position back to the inset of 10, so all three start there.
    EXPECT_EQ(xs(all), (std::vector<double>{10, 10, 10}));
}

TEST(FlowLayoutTest, noItemsGiveAnEmptyList) {
    qmmac::NSCollectionViewFlowLayoutLeft layout;
    layout.collectionViewWidth = 100;
    EXPECT_TRUE(layout.layoutAttributesForElements({0, 0, 100, 100}).empty());
}

TEST(HighlightStateTest, namesTheFourStatesAndShowsOtherRawValues) {
    using S = CollectionViewItem::HighlightState;
    EXPECT_EQ(qmmac::qmDescription(S::none), "None");
    EXPECT_EQ(qmmac::qmDescription(S::forSelection), "ForSelection");
    EXPECT_EQ(qmmac::qmDescription(S::forDeselection), "ForDeselection");
    EXPECT_EQ(qmmac::qmDescription(S::asDropTarget), "AsDropTarget");
    // The value 7 is none of the four states, so the text falls back to showing the raw number.
    EXPECT_EQ(qmmac::qmDescription(S(7)), "NSCollectionViewItem.HighlightState(rawValue=7)");
}

TEST(FlippedClipViewTest, isFlippedWhileAPlainClipViewFollowsItsDocument) {
    EXPECT_TRUE(qmmac::FlippedClipView().isFlipped());
    auto plain = std::make_shared<ns::ClipView>();
    // Without a document, and with a plain view as document, the clip view is not flipped. The
    // table view is flipped, and the clip view takes that over.
    EXPECT_FALSE(plain->isFlipped());
    plain->setDocumentView(ns::View::make({0, 0, 10, 10}));
    EXPECT_FALSE(plain->isFlipped());
    plain->setDocumentView(ns::TableView::make());
    EXPECT_TRUE(plain->isFlipped());
}

// Where a short green document shows in a scroll view 100 high: the rows of green.
std::pair<int, int> greenRows(const std::shared_ptr<ns::ClipView>& clip) {
    // The scroll view covers 10 to 110 of the 120 points in height, with equal margins above and
    // below. Its place is thus the same whether counted from the top or the bottom.
    auto window = ns::Window::make({0, 0, 120, 120}, ns::WindowStyleMask::titled);
    auto scroll = ns::ScrollView::make({10, 10, 100, 100});
    scroll->setContentView(clip);
    auto document = ns::View::make({0, 0, 100, 30});
    document->wantsLayer = true;
    document->layerBackgroundColor = cg::Color(0, 1, 0, 1);
    scroll->setDocumentView(document);
    window->contentView()->addSubview(scroll);
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(scroll->gtkWidget()); }));
    gtktest::settle();
    // The picture and the offset must be taken while the window is still open.
    auto shot = window->snapshot();
    double ox = 0, oy = 0;
    // The snapshot may hold more than the content, so this offset turns content positions into
    // picture positions.
    gtktest::contentOffset(*window, ox, oy);
    window->close();
    // A missing snapshot gives -1 for both rows, as does a picture without green, so the caller's
    // comparisons fail instead of reading a null picture.
    if (!shot) return {-1, -1};
    int first = -1, last = -1;
    for (int y = 0; y < 120; ++y) {
        // Column 60 is the middle of the scroll view, which spans 10 to 110. One column is enough
        // since the document fills the whole width.
        const auto p = shot->pixel(int(ox) + 60, int(oy) + y);
        // The limits leave room for small colour differences in the rendering.
        if (p.g > 200 && p.r < 60 && p.b < 60) {
            if (first < 0) first = y;
            last = y;
        }
    }
    return {first, last};
}

TEST(HitTestLessViewsTest, answerNoViewAnywhereWhileAPlainImageViewAnswersItself) {
    auto container = ns::View::make({0, 0, 100, 100});
    auto plain = std::make_shared<ns::ImageView>(cg::Rect{0, 0, 100, 100});
    auto through = std::make_shared<qmmac::HitTestLessImageView>(cg::Rect{0, 0, 100, 100});
    auto field = std::make_shared<qmmac::HitTestLessTextField>(cg::Rect{0, 0, 100, 100});
    container->addSubview(plain);
    // Later subviews lie on top, so each view added below covers this one completely.
    EXPECT_EQ(container->hitTest({50, 50}), plain);
    container->addSubview(field);
    container->addSubview(through);
    // The two on top let the point through to the plain one.
    EXPECT_EQ(container->hitTest({50, 50}), plain);
    EXPECT_EQ(through->hitTest({1, 1}), nullptr);
    EXPECT_EQ(field->hitTest({99, 99}), nullptr);
}

// Counts the presses that reach it and doesn't pass them on to the base class.
class Clicked : public ns::View {
public:
    using View::View;
    int clicks = 0;
    void mouseDown(const ns::Event&) override { ++clicks; }
};

TEST(HitTestLessViewsTest, aClickInTheViewTreeGoesToTheViewBehind) {
    auto container = ns::View::make({0, 0, 100, 100});
    auto behind = std::make_shared<Clicked>(cg::Rect{10, 10, 80, 80});
    auto cover = std::make_shared<qmmac::HitTestLessImageView>(cg::Rect{0, 0, 100, 100});
    container->addSubview(behind);
    container->addSubview(cover);
    // The press goes to the container, which must find the view under the point by hit testing and
    // hand the event on.
    container->mouseDown(ns::Event::mouseEvent(ns::EventType::leftMouseDown, {50, 50}));
    EXPECT_EQ(behind->clicks, 1);
    // A plain image view on top takes it instead (and drops it).
    container->addSubview(std::make_shared<ns::ImageView>(cg::Rect{0, 0, 100, 100}));
    container->mouseDown(ns::Event::mouseEvent(ns::EventType::leftMouseDown, {50, 50}));
    // Still 1 from the first press, so the second one did not get through.
    EXPECT_EQ(behind->clicks, 1);
}

class LayoutHelpersWindowTest : public gtktest::GtkTest {};

// Makes a 40 by 40 picture with four bytes a pixel. Red is full and alpha is 160 of 255, so a
// button beneath still shows through in a snapshot.
ns::ImagePtr redSquare() {
    std::vector<std::uint8_t> bytes(40 * 40 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = 255;
        bytes[i + 3] = 160;
    }
    return ns::Image::make(cg::Image::make(40, 40, std::move(bytes)));
}

// A button with an image view over it, clicked in the middle: the count of its actions.
int clicksReachingTheButton(const std::shared_ptr<ns::ImageView>& cover, const std::string& snapshot) {
    auto window = ns::Window::make({0, 0, 200, 120}, ns::WindowStyleMask::titled);
    int clicks = 0;
    // The action holds a reference to the local counter, which is why the window is closed before
    // this function returns.
    auto button = ns::Button::make("Behind", ns::Control::Action{"behind:", [&](auto&) { ++clicks; }});
    button->setFrame({40, 40, 120, 40});
    window->contentView()->addSubview(button);
    cover->setImage(redSquare());
    cover->setImageScaling(ns::ImageScaling::axesIndependently);
    // Cover and button share one frame, and the cover is added second to lie on top. Their middle
    // is at 40 + 120 / 2 = 100 and 40 + 40 / 2 = 60, the point used for the pick and the click.
    cover->setFrame({40, 40, 120, 40});
    window->contentView()->addSubview(cover);
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(button->gtkWidget()); }));
    gtktest::settle();
    // An empty name skips the snapshot.
    if (!snapshot.empty()) { EXPECT_FALSE(gtktest::writeSnapshot(*window, snapshot).empty()); }
    // What GTK finds under the middle, from the window's one container.
    GtkWidget* content = gtk_window_get_child(GTK_WINDOW(window->gtkWindow()));
    GtkWidget* picked = gtk_widget_pick(content, 100, 60, GTK_PICK_DEFAULT);
    // GTK may pick a child inside the button, such as its label, so a descendant counts as well.
    const bool pickedButton = picked && (picked == button->gtkWidget() || gtk_widget_is_ancestor(picked, button->gtkWidget()));
    // The type of the cover decides what is expected: GTK must find the button under a
    // hit-test-less image view and must not find it under a plain one.
    EXPECT_EQ(pickedButton, std::dynamic_pointer_cast<qmmac::HitTestLessImageView>(cover) != nullptr);
    gtktest::clickAt(*window, 100, 60);
    // Lets pending GTK work finish before the window closes and the count is read.
    gtktest::settle();
    window->close();
    return clicks;
}

TEST_F(LayoutHelpersWindowTest, aClickOnAHitTestLessImageViewReachesTheButtonBehind) {
    EXPECT_EQ(clicksReachingTheButton(std::make_shared<qmmac::HitTestLessImageView>(), "LayoutHelpersWindowTest-cover"), 1);
}

TEST_F(LayoutHelpersWindowTest, aShortDocumentLiesAtTheTopOfAFlippedClipViewAndAtTheBottomOfAPlainOne) {
    const auto flipped = greenRows(std::make_shared<qmmac::FlippedClipView>());
    // The document is 30 high. At the top of the scroll view it fills rows 10 to 39, and at the
    // bottom it fills 110 - 30 = 80 to 109. Two rows of tolerance allow for soft edges.
    EXPECT_NEAR(flipped.first, 10, 2);
    EXPECT_NEAR(flipped.second, 39, 2);
    const auto plain = greenRows(std::make_shared<ns::ClipView>());
    EXPECT_NEAR(plain.first, 80, 2);
    EXPECT_NEAR(plain.second, 109, 2);
}

TEST_F(LayoutHelpersWindowTest, aPlainImageViewOverTheButtonTakesTheClick) {
    EXPECT_EQ(clicksReachingTheButton(std::make_shared<ns::ImageView>(), ""), 0);
}

}  // namespace
