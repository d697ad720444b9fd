// Stand-ins for AppKit's NSTableView (view-based), NSTableColumn and NSTableCellView.
// The table asks its data source for the number of rows and its delegate for each row's
// view per column, and lays those views out itself: rows of rowHeight from the top (the
// table is flipped), columns side by side, the table as wide as its clip view and as
// tall as its rows; it sets the row views' frames (their masks are translated). With uniform column autoresizing the columns share the width over
// their minimum widths. In a GTK window the table is a drawing area under the cells'
// widgets: the grid lines and the selected rows' highlight; a click on it selects the row
// when the delegate allows it. A reload keeps the keyboard focus at its place: the new
// view there takes it from the view that had it.
// Not covered: headers, sorting, drag and drop, editing, row animation, cell reuse by
// the table on its own (views with an identifier come back from makeView only after a
// reload dropped them), variable row heights.
#pragma once

#include "appkit/View.h"
#include "foundation/IndexPath.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ns {

class TableView;


// NSTableColumn.ResizingOptions raw values.
namespace TableColumnResizing {
inline constexpr unsigned none = 0;
inline constexpr unsigned autoresizingMask = 1;
inline constexpr unsigned userResizingMask = 2;
}  // namespace TableColumnResizing

// NSTableView.GridLineStyle raw values.
namespace TableGridLine {
inline constexpr unsigned none = 0;
inline constexpr unsigned solidVertical = 1;
inline constexpr unsigned solidHorizontal = 2;
}  // namespace TableGridLine

// NSTableView.ColumnAutoresizingStyle raw values.
enum class TableColumnAutoresizingStyle : int { none = 0, uniform = 1, sequential = 2, reverseSequential = 3,
                                                lastColumnOnly = 4, firstColumnOnly = 5 };

class TableColumn {
public:
    explicit TableColumn(std::string identifier) : identifier_(std::move(identifier)) {}
    const std::string& identifier() const { return identifier_; }
    std::string title;
    cg::Float minWidth = 10;
    cg::Float width = 100;
    unsigned resizingMask = TableColumnResizing::autoresizingMask | TableColumnResizing::userResizingMask;

private:
    std::string identifier_;
};

// NSTableCellView: a row's view, with the identifier makeView looks for.
class TableCellView : public View {
public:
    explicit TableCellView(cg::Rect frame = {}) : View(frame) {}
    std::string identifier;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfRows(TableView& table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // The row's view for the column; none leaves the place empty.
    virtual std::shared_ptr<View> viewFor(TableView& table, const std::shared_ptr<TableColumn>& column, long row) = 0;
    virtual bool shouldSelectRow(TableView&, long) { return true; }
};

class TableView : public View {
public:
    explicit TableView(cg::Rect frame = {});
    static std::shared_ptr<TableView> make(cg::Rect frame = {});
    ~TableView() override;

    const std::vector<std::shared_ptr<TableColumn>>& tableColumns() const { return columns_; }
    void addTableColumn(std::shared_ptr<TableColumn> column);

    cg::Float rowHeight() const { return rowHeight_; }
    void setRowHeight(cg::Float height);
    unsigned gridStyleMask = TableGridLine::none;
    TableColumnAutoresizingStyle columnAutoresizingStyle = TableColumnAutoresizingStyle::uniform;
    // AppKit's headerView; the table has none when false (no header is drawn either way).
    bool hasHeaderView = true;

    std::weak_ptr<TableViewDataSource> dataSource;
    std::weak_ptr<TableViewDelegate> delegate;
    // Set both at once (as one object usually is both).
    template <typename T> void setDataSourceAndDelegate(const std::shared_ptr<T>& object) {
        dataSource = object;
        delegate = object;
    }

    long numberOfRows() const { return long(rows_.size()); }
    // Asks for every row's views again.
    void reloadData();
    // Asks again for the views at the given rows and columns; other places keep theirs.
    void reloadData(const IndexSet& rowIndexes, const IndexSet& columnIndexes);
    // A view of the identifier that a reload dropped, or none.
    std::shared_ptr<View> makeView(const std::string& identifier, const std::shared_ptr<void>& owner);
    // The view at the place; none when there is none or the place is outside.
    std::shared_ptr<View> view(long column, long row) const;
    // The row of the row view that is or holds the view; -1 when it is none of them.
    long row(const View& view) const;
    // The row under a point of the table; -1 outside the rows.
    long rowAtPoint(cg::Point point) const;
    cg::Rect rectOfRow(long row) const;

    const IndexSet& selectedRowIndexes() const { return selected_; }
    long selectedRow() const { return selected_.isEmpty() ? -1 : long(*selected_.begin()); }
    void selectRowIndexes(const IndexSet& rows, bool byExtendingSelection);
    void deselectAll();

    // Sizes the table to its clip view's width and its rows' height, and places the views.
    void tile();

    bool isFlipped() const override { return true; }
    // A click on a row selects it when the delegate lets it.
    void mouseDown(const Event& event) override;
    _GtkWidget* gtkWidget() const override;

private:
    std::shared_ptr<View> askForView(long column, long row);
    void setPlace(long column, long row, std::shared_ptr<View> view);
    void dropView(const std::shared_ptr<View>& view);
    void clickAt(cg::Point point);
    void redraw() const;
    // The place (column, row) whose view holds the window's focused widget, or none.
    std::optional<std::pair<long, long>> focusedPlace() const;
    // Shows the new views at once and gives the focus to the one at the place.
    void refocus(const std::optional<std::pair<long, long>>& place);

    std::vector<std::shared_ptr<TableColumn>> columns_;
    cg::Float rowHeight_ = 17;
    // rows_[row][column]
    std::vector<std::vector<std::shared_ptr<View>>> rows_;
    std::vector<std::shared_ptr<View>> reusable_;
    IndexSet selected_;
    mutable _GtkWidget* widget_ = nullptr;
};

}  // namespace ns
