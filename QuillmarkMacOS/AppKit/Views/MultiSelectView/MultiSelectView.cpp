/*
 * Shows a vector of entries as check box rows in a one-column table inside a scroll view. The
 * entries are the single source: viewFor fills cells from them, and changes go through setEntries
 * or modifyEntries, which reload the table and invalidate the intrinsic size. A click travels from
 * the box to its cell, then to multiSelectCell, which updates the entries and only then calls the
 * list's delegate. selectEntry and deselectEntry change an entry from code and leave the delegate
 * out.
 */
#include "MultiSelectView.h"

#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

#include "appkit/Event.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <fmt/format.h>

#include <algorithm>

namespace qmmac {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "MultiSelectView");
    return l;
}

// The box's distance from the cell's left edge, and as much room after its title.
constexpr cg::Float boxInset = 3;

}  // namespace

MultiSelectView::MultiSelectView(std::vector<MultiSelectViewEntry> entries)
    : View({0, 0, 100, 100}), entries_(std::move(entries)) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
}

std::shared_ptr<MultiSelectView> MultiSelectView::make(std::vector<MultiSelectViewEntry> entries) {
    auto list = std::make_shared<MultiSelectView>(std::move(entries));
    auto scroll = qm::disableAutoresizingMasks(ns::ScrollView::make(list->frame()));
    scroll->setHasVerticalScroller(true);
    scroll->setAutohidesScrollers(false);
    scroll->setBorderType(ns::BorderType::bezelBorder);

    auto table = ns::TableView::make(list->frame());
    table->hasHeaderView = false;
    table->gridStyleMask = ns::TableGridLine::solidHorizontal;
    table->setRowHeight(20);
    table->columnAutoresizingStyle = ns::TableColumnAutoresizingStyle::uniform;
    auto column = std::make_shared<ns::TableColumn>("cell");
    column->title = "Cell";
    column->resizingMask = ns::TableColumnResizing::autoresizingMask;
    column->minWidth = 50;
    table->addTableColumn(column);

    list->tableView_ = table;
    list->scrollView_ = scroll;
    scroll->setDocumentView(table);
    list->addSubview(scroll);
    qm::qmbPlace(list, scroll, qm::PlaceInsets{0.0, 0.0, 0.0, 0.0});
    // The list is already shared and its entries are in place, so the table can ask it for rows
    // from here on; the reload below relies on that.
    table->setDataSourceAndDelegate(list);
    table->reloadData();
    return list;
}

void MultiSelectView::setEntries(std::vector<MultiSelectViewEntry> entries) {
    entries_ = std::move(entries);
    if (tableView_) tableView_->reloadData();
    invalidateIntrinsicContentSize();
}

void MultiSelectView::modifyEntries(const std::function<void(std::vector<MultiSelectViewEntry>&)>& change) {
    // The callback gets the live vector and may add or remove entries as well as edit them; the
    // reload and the new size follow once it returns.
    change(entries_);
    if (tableView_) tableView_->reloadData();
    invalidateIntrinsicContentSize();
}

cg::Size MultiSelectView::intrinsicContentSize() const {
    // Starting from the "no metric" value lets the check after the loop tell a list in which no
    // row measured from one with a real width.
    cg::Float widest = noIntrinsicMetric;
    if (tableView_ && scrollView_)
        for (long row = 0; row < tableView_->numberOfRows(); ++row) {
            auto cell = std::dynamic_pointer_cast<MultiSelectCell>(tableView_->view(0, row));
            if (!cell) continue;
            const cg::Float box = cell->checkbox()->intrinsicContentSize().width;
            // A box 120 points wide with its title asks for 126: 3 on its left and 3 after the
            // title.
            if (box != noIntrinsicMetric) widest = std::max(widest, box + 2 * boxInset);
        }
    if (widest == noIntrinsicMetric) return {noIntrinsicMetric, noIntrinsicMetric};
    // The scroll view adds its own border and scroller to the content width. The height stays
    // open, so constraints decide how many rows are visible.
    return {scrollView_->frameSizeForContentSize({widest, 0}).width, noIntrinsicMetric};
}

void MultiSelectView::setEntrySelected(long at, bool selected) {
    // The check comes before the index is cast to an unsigned type. With three entries, 0 to 2
    // pass, while -1 and 3 stop the process.
    qm::precondition(at >= 0 && at < long(entries_.size()),
                     fmt::format("Entry index {} is outside the list of {} entries", at, entries_.size()));
    modifyEntries([&](auto& entries) { entries[std::size_t(at)].setSelected(selected); });
}

void MultiSelectView::showBox(long row, bool selected) {
    if (!tableView_) return;
    // A row without a cell is skipped without loss: its entry already holds the new state, and
    // viewFor sets the box from it when the table asks for the cell.
    if (auto cell = std::dynamic_pointer_cast<MultiSelectCell>(tableView_->view(0, row)))
        cell->checkbox()->setState(selected ? ns::ControlState::on : ns::ControlState::off);
}

void MultiSelectView::selectEntry(long at) {
    setEntrySelected(at, true);
    showBox(at, true);
}

void MultiSelectView::deselectEntry(long at) {
    setEntrySelected(at, false);
    showBox(at, false);
}

long MultiSelectView::numberOfRows(ns::TableView&) { return long(entries_.size()); }

std::shared_ptr<ns::View> MultiSelectView::viewFor(ns::TableView& table, const std::shared_ptr<ns::TableColumn>& column,
                                                   long row) {
    const std::string identifier = column ? column->identifier() : std::string();
    auto self = std::static_pointer_cast<MultiSelectView>(shared_from_this());
    if (auto reused = std::dynamic_pointer_cast<MultiSelectCell>(table.makeView(identifier, self))) {
        // A reused cell may have shown another row, so both its entry and its delegate are set
        // again.
        reused->setMultiSelectViewEntry(entries_[std::size_t(row)]);
        reused->delegate = self;
        return reused;
    }
    // The table has a single column, "cell"; any identifier without that prefix means a column
    // this list does not know how to fill.
    if (!identifier.starts_with("cell")) qm::fatal("Identifier not cell");
    auto cell = MultiSelectCell::make();
    cell->setMultiSelectViewEntry(entries_[std::size_t(row)]);
    cell->delegate = self;
    return cell;
}

bool MultiSelectView::shouldSelectRow(ns::TableView&, long) { return false; }

void MultiSelectView::multiSelectCell(MultiSelectCell& cell, bool didChangeCheckbox, unsigned modifiers) {
    // The row is looked up before any entry changes, because each change reloads the table and may
    // replace the clicked cell.
    const long row = tableView_ ? tableView_->row(cell) : -1;
    // didChangeCheckbox carries the box's new state, not whether it changed. With A ticked, B
    // unticked and C disabled, an option click that ticks B leaves A and B ticked and C as it was.
    // The clicked row plays no part here, so this branch comes before the row check.
    if (modifiers & ns::ModifierFlags::option) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].disabled())
                modifyEntries([&](auto& entries) { entries[i].setSelected(didChangeCheckbox); });
        // The delegate gets one call for the whole list, not one per entry, and "all" or "none"
        // leaves disabled entries out of account: they keep their ticks.
        if (auto d = delegate.lock()) {
            if (didChangeCheckbox) d->multiSelectViewDidSelectAll(*this);
            else d->multiSelectViewDidSelectNone(*this);
        }
        return;
    }
    // A box the table cannot place belongs to no entry: the click changes nothing, and
    // the box goes back to what its entry says.
    if (row < 0 || row >= long(entries_.size())) {
        logger().error("A click on a box in no row of the list is ignored");
        // The cell's copy of the entry still has the tick from before the click, since the click
        // alters only the box.
        if (const auto& entry = cell.multiSelectViewEntry())
            cell.checkbox()->setState(entry->selected() ? ns::ControlState::on : ns::ControlState::off);
        return;
    }
    modifyEntries([&](auto& entries) { entries[std::size_t(row)].setSelected(didChangeCheckbox); });
    if (auto d = delegate.lock()) {
        if (didChangeCheckbox) d->multiSelectViewDidSelectIndex(*this, row);
        else d->multiSelectViewDidDeselectIndex(*this, row);
    }
}

}  // namespace qmmac
