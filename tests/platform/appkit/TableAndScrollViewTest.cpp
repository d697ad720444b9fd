// Scroll views, tables and text storage in the model: tiling, row layout, selection,
// reuse of views with an identifier, and editing batches.
#include "appkit/ScrollView.h"
#include "appkit/TableView.h"
#include "appkit/TextView.h"

#include <gtest/gtest.h>

namespace {

// Data source and delegate in one, with its answers in public fields, so that a test can change
// them between two reloads.
class Cells : public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    long count = 3;
    bool selectable = true;
    std::string identifier;
    // Counts the cells built anew; a reused one does not raise it.
    int made = 0;
    long numberOfRows(ns::TableView&) override { return count; }
    // Asks the table for a spare view first and builds one only if there is none. Without an
    // identifier each call builds a new cell.
    std::shared_ptr<ns::View> viewFor(ns::TableView& table, const std::shared_ptr<ns::TableColumn>&, long) override {
        if (!identifier.empty())
            if (auto reused = table.makeView(identifier, nullptr)) return reused;
        ++made;
        auto cell = std::make_shared<ns::TableCellView>();
        // `makeView` finds spare views by this, so without it a cell could not come back.
        cell->identifier = identifier;
        // The opposite of what the table needs, so that a test can see the table turn it on again.
        cell->setTranslatesAutoresizingMaskIntoConstraints(false);
        return cell;
    }
    bool shouldSelectRow(ns::TableView&, long) override { return selectable; }
};

TEST(ScrollViewTest, theClipViewTakesTheBoundsLessBorderAndAScrollerThatNeverHides) {
    auto scroll = ns::ScrollView::make({0, 0, 200, 100});
    EXPECT_EQ(scroll->contentView()->frame(), cg::Rect(0, 0, 200, 100));
    scroll->setBorderType(ns::BorderType::bezelBorder);
    // The border takes 1 on each side: 200 - 2 = 198 and 100 - 2 = 98.
    EXPECT_EQ(scroll->contentView()->frame(), cg::Rect(1, 1, 198, 98));
    scroll->setHasVerticalScroller(true);
    scroll->setAutohidesScrollers(false);
    // The scroller takes another 15 from the width: 198 - 15 = 183. The height stays.
    EXPECT_EQ(scroll->contentView()->frame().size, cg::Size(183, 98));
    scroll->setFrameSize({300, 50});
    // Tiled again by the resize alone: 300 - 2 - 15 = 283 and 50 - 2 = 48.
    EXPECT_EQ(scroll->contentView()->frame().size, cg::Size(283, 48));
    auto document = ns::View::make({0, 0, 10, 10});
    scroll->setDocumentView(document);
    EXPECT_EQ(scroll->documentView(), document);
    // The document hangs below the clip view, not directly below the scroll view.
    EXPECT_EQ(document->superview(), scroll->contentView());
    EXPECT_EQ(scroll->gtkDocumentView(), document);
}

TEST(TableViewTest, rowsLieFromTheTopAndTheColumnsShareTheClipWidth) {
    auto scroll = ns::ScrollView::make({0, 0, 200, 100});
    auto table = ns::TableView::make();
    auto a = std::make_shared<ns::TableColumn>("a");
    a->minWidth = 50;
    auto b = std::make_shared<ns::TableColumn>("b");
    b->minWidth = 50;
    // Keeps `b` at its 60, so that `a` has to take up the difference.
    b->resizingMask = ns::TableColumnResizing::none;
    b->width = 60;
    table->addTableColumn(a);
    table->addTableColumn(b);
    table->setRowHeight(20);
    scroll->setDocumentView(table);
    auto cells = std::make_shared<Cells>();
    table->setDataSourceAndDelegate(cells);
    table->reloadData();
    EXPECT_TRUE(table->isFlipped());
    // The width is that of the clip view; the height is 3 rows of 20.
    EXPECT_EQ(table->frame().size, cg::Size(200, 60));
    // What `b` leaves: 200 - 60.
    EXPECT_EQ(a->width, 140);
    // The arguments are column, then row. Flipped, the table counts y from its top, so row 1
    // starts at 20 and row 2 at 40.
    EXPECT_EQ(table->view(0, 1)->frame(), cg::Rect(0, 20, 140, 20));
    EXPECT_EQ(table->view(1, 2)->frame(), cg::Rect(140, 40, 60, 20));
    // The table owns the frames of its rows.
    EXPECT_TRUE(table->view(0, 0)->translatesAutoresizingMaskIntoConstraints());
    // 45 lies in row 2, which runs from 40 to 60; 65 is below the last row and gives -1.
    EXPECT_EQ(table->rowAtPoint({10, 45}), 2);
    EXPECT_EQ(table->rowAtPoint({10, 65}), -1);
    // Column 2 and row 3 are each one past the end and give null.
    EXPECT_EQ(table->view(2, 0), nullptr);
    EXPECT_EQ(table->view(0, 3), nullptr);
    // Narrower than the minimums, the table keeps them and overflows the clip view.
    scroll->setFrameSize({80, 100});
    // 50 for `a` at its minimum and 60 for `b`, more than the 80 available.
    EXPECT_EQ(table->frame().size.width, 110);
}

TEST(TableViewTest, theDelegateDecidesWhichRowsASelectionTakes) {
    auto table = ns::TableView::make({0, 0, 100, 100});
    table->addTableColumn(std::make_shared<ns::TableColumn>("a"));
    auto cells = std::make_shared<Cells>();
    table->setDataSourceAndDelegate(cells);
    table->reloadData();
    table->setFrameOrigin({0, 0});
    // The table is 60 high; a click 10 below its top is row 0.
    table->mouseDown(ns::Event::mouseEvent(ns::EventType::leftMouseDown, {5, 50}));
    EXPECT_EQ(table->selectedRow(), 0);
    cells->selectable = false;
    // 60 - 15 = 45 below the top, which is row 2. The delegate refuses it, and the old selection
    // stays instead of being cleared.
    table->mouseDown(ns::Event::mouseEvent(ns::EventType::leftMouseDown, {5, 15}));
    EXPECT_EQ(table->selectedRow(), 0);
    // Extends the selection. Row 7 does not exist and is dropped; row 1 is taken although the
    // delegate would refuse it, so its answer binds clicks and not this call.
    table->selectRowIndexes({1, 7}, true);
    EXPECT_EQ(table->selectedRowIndexes(), (ns::IndexSet{0, 1}));
    cells->count = 1;
    table->reloadData();
    // With one row left, the reload drops row 1 from the selection and keeps row 0.
    EXPECT_EQ(table->selectedRowIndexes(), (ns::IndexSet{0}));
    table->deselectAll();
    EXPECT_EQ(table->selectedRow(), -1);
}

TEST(TableViewTest, viewsWithAnIdentifierComeBackAfterAReload) {
    auto table = ns::TableView::make({0, 0, 100, 100});
    table->addTableColumn(std::make_shared<ns::TableColumn>("a"));
    auto cells = std::make_shared<Cells>();
    cells->identifier = "row";
    table->setDataSourceAndDelegate(cells);
    table->reloadData();
    EXPECT_EQ(cells->made, 3);
    table->reloadData();
    // Still 3: the second reload got all its cells from the views of the first.
    EXPECT_EQ(cells->made, 3);
    // Reused cells take their old places; they are not added a second time.
    EXPECT_EQ(table->subviews().size(), 3u);
    for (long r = 0; r < 3; ++r) EXPECT_EQ(table->row(*table->view(0, r)), r);
    // A view inside a row counts as that row.
    auto inner = ns::View::make({0, 0, 5, 5});
    table->view(0, 1)->addSubview(inner);
    EXPECT_EQ(table->row(*inner), 1);
    // The table is in none of its own rows.
    EXPECT_EQ(table->row(*table), -1);
}

TEST(TextStorageTest, aBatchShowsItsChangesOnceWhenTheOutermostEnds) {
    auto view = ns::TextView::make();
    view->setString("abc");
    EXPECT_EQ(view->string(), "abc");
    auto& s = view->textStorage();
    s.beginEditing();
    s.beginEditing();
    s.append(ns::AttributedString("def"));
    s.endEditing();
    // Two begins and one end leave the outer batch open.
    EXPECT_TRUE(s.isEditing());
    s.endEditing();
    EXPECT_FALSE(s.isEditing());
    EXPECT_EQ(view->string(), "abcdef");
    EXPECT_EQ(s.length(), 6);
    // An extra end does nothing.
    s.endEditing();
    EXPECT_FALSE(s.isEditing());
}

}  // namespace
