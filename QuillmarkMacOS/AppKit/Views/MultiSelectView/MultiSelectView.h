// A scrolling list of check boxes, one row per entry, to tick any subset of choices. A
// plain click ticks or unticks one entry; a click with option (Alt) held gives every
// enabled entry the clicked box's new state. The list keeps the entries, updates them
// before it tells its delegate, and never highlights a row. Its least width holds the
// widest row's box and title, so that no title is cut at the list's edge.
#pragma once

#include "MultiSelectViewCell.h"
#include "MultiSelectViewEntry.h"

#include "appkit/ScrollView.h"
#include "appkit/TableView.h"

#include <functional>
#include <memory>
#include <vector>

namespace qmmac {

class MultiSelectView;

class MultiSelectViewDelegate {
public:
    virtual ~MultiSelectViewDelegate() = default;
    virtual void multiSelectViewDidSelectIndex(MultiSelectView& msv, long index) = 0;
    virtual void multiSelectViewDidDeselectIndex(MultiSelectView& msv, long index) = 0;
    virtual void multiSelectViewDidSelectAll(MultiSelectView& msv) = 0;
    virtual void multiSelectViewDidSelectNone(MultiSelectView& msv) = 0;
};

class MultiSelectView : public ns::View,
                        public ns::TableViewDataSource,
                        public ns::TableViewDelegate,
                        public MultiSelectCellDelegate {
public:
    // init(entries:), the only way to make one.
    static std::shared_ptr<MultiSelectView> make(std::vector<MultiSelectViewEntry> entries);
    // Only make() builds one: the table's data source is the shared list.
    explicit MultiSelectView(std::vector<MultiSelectViewEntry> entries);

    std::weak_ptr<MultiSelectViewDelegate> delegate;

    const std::vector<MultiSelectViewEntry>& entries() const { return entries_; }
    // Every change, whole or in place, ends with a reload of the table.
    void setEntries(std::vector<MultiSelectViewEntry> entries);
    void modifyEntries(const std::function<void(std::vector<MultiSelectViewEntry>&)>& change);

    // Tick or untick the entry and its box; the delegate is not called. The index must
    // name an entry (the process stops otherwise).
    void selectEntry(long at);
    void deselectEntry(long at);

    long numberOfRows(ns::TableView& table) override;
    std::shared_ptr<ns::View> viewFor(ns::TableView& table, const std::shared_ptr<ns::TableColumn>& column,
                                      long row) override;
    bool shouldSelectRow(ns::TableView& table, long row) override;
    // The widest row's box and title with the scroll view's border and scroller; no
    // width while no row measures (without a display).
    cg::Size intrinsicContentSize() const override;
    void multiSelectCell(MultiSelectCell& cell, bool didChangeCheckbox, unsigned modifiers) override;

    const std::shared_ptr<ns::ScrollView>& scrollView() const { return scrollView_; }
    // For tests and the panel's layout; the list owns it.
    const std::shared_ptr<ns::TableView>& tableView() const { return tableView_; }

private:
    void setEntrySelected(long at, bool selected);
    void showBox(long row, bool selected);

    std::vector<MultiSelectViewEntry> entries_;
    std::shared_ptr<ns::ScrollView> scrollView_;
    std::shared_ptr<ns::TableView> tableView_;
};

}  // namespace qmmac
