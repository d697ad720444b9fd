// The multi-select list in a real GTK window under Xvfb: its boxes are clicked where they
// are, with and without option (Alt) held, and the list's entries and delegate calls are
// checked.
#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectView.h"

#include "GtkTesting.h"
#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"
#include "appkit/Window.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qmmac::MultiSelectCell;
using qmmac::MultiSelectView;
using qmmac::MultiSelectViewEntry;

// Codes run from c0 to c4. Only the last entry starts ticked and only entry 3 is disabled, so the
// tests start from the pattern "----x".
std::vector<MultiSelectViewEntry> fiveEntries() {
    std::vector<MultiSelectViewEntry> entries;
    const char* titles[] = {"Apples", "Bananas", "Cherries", "Dates (none left)", "Elderberries"};
    for (int i = 0; i < 5; ++i)
        entries.emplace_back("c" + std::to_string(i), i == 4, ns::AttributedString(titles[i]), i == 3);
    return entries;
}

// Every call, with the ticks the list had when it was made.
class Recorder : public qmmac::MultiSelectViewDelegate {
public:
    std::vector<std::string> calls;
    // Reads the list's entries, one character per entry with x for ticked. It is static so that
    // tests can also compare the entries when no delegate call was made.
    static std::string ticks(const MultiSelectView& msv) {
        std::string t;
        for (const auto& e : msv.entries()) t += e.selected() ? 'x' : '-';
        return t;
    }
    // The ticks are taken during the call, so a recorded line also proves that the entries had
    // changed before the delegate was told.
    void multiSelectViewDidSelectIndex(MultiSelectView& msv, long index) override {
        calls.push_back("select " + std::to_string(index) + " " + ticks(msv));
    }
    void multiSelectViewDidDeselectIndex(MultiSelectView& msv, long index) override {
        calls.push_back("deselect " + std::to_string(index) + " " + ticks(msv));
    }
    void multiSelectViewDidSelectAll(MultiSelectView& msv) override { calls.push_back("all " + ticks(msv)); }
    void multiSelectViewDidSelectNone(MultiSelectView& msv) override { calls.push_back("none " + ticks(msv)); }
};

class MultiSelectViewTest : public gtktest::GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // Without GTK the window stays null and nothing else is built, which is why TearDown tests
        // the pointer.
        if (gtkMissing()) return;
        window = ns::Window::make({0, 0, 320, 200}, ns::WindowStyleMask::titled);
        ASSERT_TRUE(window);
        list = MultiSelectView::make(fiveEntries());
        recorder = std::make_shared<Recorder>();
        list->delegate = recorder;
        auto content = window->contentView();
        content->addSubview(list);
        // The insets of 20 on each side put the list's left edge at x = 20 and leave it 160 of the
        // content's 200 points in height. Later tests rely on both.
        qm::qmbPlace(content, list, qm::PlaceInsets{20.0, 20.0, 20.0, 20.0});
        window->makeKeyAndOrderFront();
        ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window->gtkWindow()); }));
        // Cells may appear later than the window, so the last row's box is awaited as well before
        // a test clicks.
        ASSERT_TRUE(gtktest::waitUntil([&] { return boxWidget(4) && gtk_widget_get_mapped(boxWidget(4)); }));
        gtktest::settle();
    }
    void TearDown() override {
        if (window) window->close();
    }

    // Looked up afresh at each call, because a change of entries can replace the cells. The result
    // is null when the table has no cell at that row.
    std::shared_ptr<MultiSelectCell> cell(long row) const {
        return std::dynamic_pointer_cast<MultiSelectCell>(list->tableView()->view(0, row));
    }
    // Null when the row has no cell, so the waiting code must test it before asking GTK whether it
    // is mapped.
    GtkWidget* boxWidget(long row) const {
        auto c = cell(row);
        return c ? c->checkbox()->gtkWidget() : nullptr;
    }
    // Where a widget's top left lies in the window's content.
    graphene_point_t inContent(GtkWidget* widget) const {
        // The point is measured from the window's child, not from the window, so a title bar does
        // not shift it. clickAt is given the same coordinates.
        graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), at = GRAPHENE_POINT_INIT(-1, -1);
        EXPECT_TRUE(gtk_widget_compute_point(widget, gtk_window_get_child(GTK_WINDOW(window->gtkWindow())), &origin, &at));
        return at;
    }
    // Clicks the box of the row's check button (its left end), waits for the new cells.
    void clickBox(long row, const std::string& modifier = {}) {
        GtkWidget* w = boxWidget(row);
        // A failed assertion in a helper leaves only the helper: the calling test is marked as
        // failed but runs on.
        ASSERT_TRUE(w && gtk_widget_get_mapped(w));
        const auto at = inContent(w);
        // Nine points from the left end hits the box and not the title, and half the height is the
        // middle of the row. The modifier is the name of a key to hold, such as "Alt_L".
        gtktest::clickAt(*window, int(at.x) + 9, int(at.y) + gtk_widget_get_height(w) / 2, modifier);
        settleRows();
    }
    void settleRows() {
        ASSERT_TRUE(gtktest::waitUntil([&] {
            // An empty table has no box to wait for, so it counts as settled at once; otherwise
            // the last row's box stands for the others.
            const long n = list->tableView()->numberOfRows();
            return n == 0 || (boxWidget(n - 1) && gtk_widget_get_mapped(boxWidget(n - 1)));
        }));
        gtktest::settle();
    }
    // Reads the GTK buttons themselves, while Recorder::ticks reads the entries. Comparing both
    // shows that the widgets and the data agree. Each row must have its cell by now, so settle the
    // rows first after a rebuild.
    std::string boxes() const {
        std::string t;
        for (long row = 0; row < list->tableView()->numberOfRows(); ++row)
            t += gtk_check_button_get_active(GTK_CHECK_BUTTON(boxWidget(row))) ? 'x' : '-';
        return t;
    }

    std::shared_ptr<ns::Window> window;
    std::shared_ptr<MultiSelectView> list;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(MultiSelectViewTest, showsFiveRowsWithTheDisabledOneGreyed) {
    ASSERT_FALSE(gtktest::writeSnapshot(*window, "MultiSelectViewTest-five").empty());
    EXPECT_EQ(list->tableView()->numberOfRows(), 5);
    EXPECT_EQ(boxes(), "----x");
    for (long row = 0; row < 5; ++row) {
        EXPECT_EQ(gtk_widget_get_sensitive(boxWidget(row)), row != 3) << row;
        EXPECT_STREQ(gtk_check_button_get_label(GTK_CHECK_BUTTON(boxWidget(row))),
                     list->entries()[std::size_t(row)].title().string().c_str());
    }
    // Rows of 20 points, one under the other, inside the list.
    const auto first = inContent(boxWidget(0));
    const auto second = inContent(boxWidget(1));
    EXPECT_NEAR(second.y - first.y, 20, 0.5);
    // The list starts at x = 20, so its boxes begin within the first 10 points of it.
    EXPECT_GT(first.x, 20);
    EXPECT_LT(first.x, 30);
}

TEST_F(MultiSelectViewTest, aPlainClickTicksOneEntryBeforeTheDelegateHears) {
    clickBox(2);
    // The x at place 2 is already in the recorded ticks, so the entry is changed before the
    // delegate hears of it.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"select 2 --x-x"}));
    EXPECT_EQ(boxes(), "--x-x");
    clickBox(2);
    EXPECT_EQ(recorder->calls.back(), "deselect 2 ----x");
    EXPECT_EQ(boxes(), "----x");
    // The disabled box does not react.
    clickBox(3);
    EXPECT_EQ(recorder->calls.size(), 2u);
    EXPECT_EQ(boxes(), "----x");
}

TEST_F(MultiSelectViewTest, anOptionClickSetsEveryEnabledEntryAtOnce) {
    // Ticks the disabled entry from code, so that the second option click below has a tick it must
    // leave alone. This makes no delegate call, as the recorded list shows.
    list->modifyEntries([](auto& entries) { entries[3].setSelected(true); });
    settleRows();
    // Row 0 is unticked, so the click ticks the others with it. The delegate gets a single "all"
    // call and none per entry.
    clickBox(0, "Alt_L");
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"all xxxxx"}));
    EXPECT_EQ(boxes(), "xxxxx");
    // Row 1 is ticked by now, so the same gesture clears the enabled entries: "xxxxx" becomes
    // "---x-".
    clickBox(1, "Alt_L");
    // The disabled entry keeps its tick.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"all xxxxx", "none ---x-"}));
    EXPECT_EQ(boxes(), "---x-");
}

TEST_F(MultiSelectViewTest, selectingFromCodeChangesTheBoxesButNeverCallsTheDelegate) {
    list->selectEntry(1);
    // Read without settling: selectEntry must change the box before it returns. The check after
    // settleRows shows that the state also holds later.
    EXPECT_EQ(boxes(), "-x--x");
    list->deselectEntry(4);
    EXPECT_EQ(boxes(), "-x---");
    settleRows();
    EXPECT_EQ(boxes(), "-x---");
    EXPECT_EQ(Recorder::ticks(*list), "-x---");
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(MultiSelectViewTest, aListWithoutADelegateStillKeepsItsEntries) {
    // The fixture still holds the recorder, so its empty list of calls shows that the view no
    // longer reaches it.
    list->delegate.reset();
    clickBox(0);
    EXPECT_EQ(Recorder::ticks(*list), "x---x");
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(MultiSelectViewTest, aClickBesideTheBoxSelectsNoRow) {
    GtkWidget* box = boxWidget(1);
    const auto at = inContent(box);
    // The right part of row 1, beyond its title.
    gtktest::clickAt(*window, 260, int(at.y) + gtk_widget_get_height(box) / 2);
    settleRows();
    EXPECT_EQ(list->tableView()->selectedRow(), -1);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(Recorder::ticks(*list), "----x");
    auto shot = window->snapshot();
    ASSERT_TRUE(shot);
    double ox = 0, oy = 0;
    gtktest::contentOffset(*window, ox, oy);
    // The snapshot includes the window's frame, so the content's offset is added. The sampled
    // point is an empty part of the clicked row, 4 points below the top of its box.
    const auto p = shot->pixel(int(ox + 250), int(oy + at.y) + 4);
    // A red value above 200 is expected of a light row background; a darker selection colour would
    // fall below it.
    EXPECT_GT(p.r, 200) << "the row is highlighted";
}

TEST_F(MultiSelectViewTest, anEmptiedListGivenThreeEntriesShowsThreeRows) {
    // Emptying first makes the table drop its five rows, so any cell left over from them would
    // show up in the count below.
    list->setEntries({});
    settleRows();
    EXPECT_EQ(list->tableView()->numberOfRows(), 0);
    EXPECT_FALSE(cell(0));
    std::vector<MultiSelectViewEntry> three;
    for (int i = 0; i < 3; ++i) three.emplace_back("t" + std::to_string(i), i == 1, ns::AttributedString("Three " + std::to_string(i)), false);
    list->setEntries(three);
    settleRows();
    EXPECT_EQ(list->tableView()->numberOfRows(), 3);
    EXPECT_EQ(boxes(), "-x-");
    // Exactly three check buttons are shown in the list.
    int shown = 0;
    // Visits the whole widget tree under the scroll view, so mapped buttons outside the table's
    // current cells are counted too. It is a std::function because a lambda held in auto could not
    // name itself here.
    std::function<void(GtkWidget*)> walk = [&](GtkWidget* w) {
        if (GTK_IS_CHECK_BUTTON(w) && gtk_widget_get_mapped(w)) ++shown;
        for (GtkWidget* k = gtk_widget_get_first_child(w); k; k = gtk_widget_get_next_sibling(k)) walk(k);
    };
    walk(list->scrollView()->gtkWidget());
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(list->tableView()->selectedRow(), -1);
}

TEST_F(MultiSelectViewTest, aBoxInNoRowOfTheTableIsIgnored) {
    // Must exist before the box is activated, or the log line checked at the end would be missed.
    oslog::Capture capture;
    auto stray = MultiSelectCell::make();
    stray->setMultiSelectViewEntry(MultiSelectViewEntry("z", false, ns::AttributedString("Stray"), false));
    // The stray cell reports to the list without being in its table, so the list finds no row for
    // it. It must then leave its entries alone and not call its own delegate.
    stray->delegate = list;
    ASSERT_TRUE(gtk_widget_activate(stray->checkbox()->gtkWidget()));
    gtktest::settle();
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(Recorder::ticks(*list), "----x");
    // Activating a check button ticks it, so finding it off shows that the tick was taken back to
    // match the cell's entry.
    EXPECT_EQ(stray->checkbox()->state(), ns::ControlState::off);
    EXPECT_TRUE(capture.contains("in no row of the list"));
}

TEST_F(MultiSelectViewTest, aRowsBoxActivatedByGtkIsAPlainClick) {
    // Activation comes with no pointer click and no held key, so it must change entry 0 alone and
    // not act as an option click.
    ASSERT_TRUE(gtk_widget_activate(boxWidget(0)));
    settleRows();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"select 0 x---x"}));
}

TEST_F(MultiSelectViewTest, aLongListScrollsAndItsLastBoxCanBeClicked) {
    std::vector<MultiSelectViewEntry> many;
    for (int i = 0; i < 30; ++i) many.emplace_back("m" + std::to_string(i), false, ns::AttributedString("Entry " + std::to_string(i)), false);
    list->setEntries(many);
    settleRows();
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(list->scrollView()->gtkWidget());
    GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(scrolled);
    // Thirty rows of 20 points make 600. The height is awaited because the layout follows some
    // time after the entries are set.
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_adjustment_get_upper(adjustment) >= 600; }));
    EXPECT_LT(gtk_adjustment_get_page_size(adjustment), 200);
    // The largest value an adjustment can take is its upper bound less one page, here about 600 -
    // 160 = 440, hence the check for more than 400.
    gtk_adjustment_set_value(adjustment, gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment));
    gtktest::settle();
    const double bottom = gtk_adjustment_get_value(adjustment);
    EXPECT_GT(bottom, 400);
    // The click point is worked out from where the box lies now, so it takes the scrolling into
    // account. The list must not jump back to the top when the row changes.
    clickBox(29);
    // The list stays where the user scrolled it.
    EXPECT_EQ(gtk_adjustment_get_value(adjustment), bottom);
    EXPECT_EQ(recorder->calls.size(), 1u);
    EXPECT_TRUE(list->entries()[29].selected());
    ASSERT_FALSE(gtktest::writeSnapshot(*window, "MultiSelectViewTest-scrolled").empty());
}

TEST(MultiSelectViewDeathTest, anIndexOutsideTheEntriesStopsNamingIndexAndCount) {
    // In this style the child process runs the test program anew instead of going on from a fork,
    // which matters when the parent may have other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Five entries allow the indexes 0 to 4, so 7 is too high and -1 too low. The list is built
    // inside the statement, so it exists only in the child process that dies.
    EXPECT_DEATH(MultiSelectView::make(fiveEntries())->selectEntry(7), "Entry index 7 is outside the list of 5 entries");
    EXPECT_DEATH(MultiSelectView::make(fiveEntries())->deselectEntry(-1), "Entry index -1 is outside the list of 5 entries");
}

}  // namespace
