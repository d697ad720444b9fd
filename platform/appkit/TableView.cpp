/*
 * Keeps the delegate's cell views in a grid indexed by row and then column, along with the
 * selected rows, and paints the highlight and grid lines behind them. A full reload takes the row
 * count from the data source, drops the old views, asks the delegate for new ones and lets tile
 * set their frames. Clicks from GTK and from mouseDown meet in clickAt, which asks the delegate
 * before it changes the selection. The widget is made on first request, and its callbacks hold the
 * table only weakly.
 */
#include "appkit/TableView.h"

#include "appkit/ScrollView.h"
#include "appkit/Window.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSTableView");
    return l;
}

// Handed to GTK callbacks in place of a raw pointer: a callback that runs after the table is gone
// fails to lock the reference and does nothing.
struct TableLink {
    std::weak_ptr<TableView> table;
};

// The theme's colours, light or dark: the background is the theme's (the widget is a
// "view"), the grid a faint line of the text colour, the selection the accent.
void drawTable(GtkDrawingArea* area, cairo_t* cr, int width, int height, gpointer data) {
    auto table = static_cast<TableLink*>(data)->table.lock();
    if (!table) return;
    // The accent given here stays only when the theme defines neither of the two colour names
    // looked up below.
    GdkRGBA text{0, 0, 0, 1}, accent{0.0f, 0.39f, 0.88f, 1};
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(area));
    gtk_style_context_get_color(style, &text);
    if (!gtk_style_context_lookup_color(style, "accent_bg_color", &accent))
        gtk_style_context_lookup_color(style, "theme_selected_bg_color", &accent);
    G_GNUC_END_IGNORE_DEPRECATIONS
    for (const long row : table->selectedRowIndexes()) {
        const cg::Rect r = table->rectOfRow(row);
        gdk_cairo_set_source_rgba(cr, &accent);
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        cairo_fill(cr);
    }
    if (table->gridStyleMask & TableGridLine::solidHorizontal) {
        cairo_set_source_rgba(cr, text.red, text.green, text.blue, 0.15);
        cairo_set_line_width(cr, 1);
        for (long row = 0; row < table->numberOfRows(); ++row) {
            // The half pixel centres a line of width 1 on a pixel row. With rows 17 high, row 0
            // gives floor(17) - 0.5 = 16.5, so the line fills 16 to 17, the last pixels of that
            // row.
            const double y = std::floor(table->rectOfRow(row).origin.y + table->rowHeight()) - 0.5;
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, width, y);
        }
        cairo_stroke(cr);
    }
    (void)height;
}

// The view's widget or one of its subviews' holds the widget (or is it).
bool holds(const View& view, GtkWidget* widget) {
    // A view may have no widget of its own, so a null one does not end the search: the subviews
    // are still tried.
    if (GtkWidget* own = view.gtkWidget(); own && (own == widget || gtk_widget_is_ancestor(widget, own))) return true;
    for (const auto& sub : view.subviews())
        if (holds(*sub, widget)) return true;
    return false;
}

// The first widget of the view's tree that takes the keyboard focus.
GtkWidget* firstFocusable(const View& view) {
    if (GtkWidget* own = view.gtkWidget(); own && gtk_widget_get_focusable(own) && gtk_widget_get_sensitive(own))
        return own;
    for (const auto& sub : view.subviews())
        if (GtkWidget* found = firstFocusable(*sub)) return found;
    return nullptr;
}

}  // namespace

TableView::TableView(cg::Rect frame) : View(frame) {}

TableView::~TableView() {
    if (widget_) g_object_unref(widget_);
}

std::shared_ptr<TableView> TableView::make(cg::Rect frame) { return std::make_shared<TableView>(frame); }

void TableView::addTableColumn(std::shared_ptr<TableColumn> column) {
    if (!column) return;
    columns_.push_back(std::move(column));
    // Existing rows grow with the columns, as other methods index every row by any valid column.
    // The new places stay empty until a reload asks for their views.
    for (auto& row : rows_) row.resize(columns_.size());
    tile();
}

void TableView::setRowHeight(cg::Float height) {
    // At least 1, because rowAtPoint divides by the row height.
    rowHeight_ = std::max<cg::Float>(height, 1);
    tile();
}

// The indexes are not checked here: callers pass only a column and row that exist. Without a
// delegate the place gets no view.
std::shared_ptr<View> TableView::askForView(long column, long row) {
    auto d = delegate.lock();
    if (!d) return nullptr;
    return d->viewFor(*this, columns_[std::size_t(column)], row);
}

// Only cells with an identifier are kept for makeView; other views are just released by the table.
// A view that has meanwhile moved to another parent is left there.
void TableView::dropView(const std::shared_ptr<View>& view) {
    if (!view) return;
    if (view->superview().get() == this) view->removeFromSuperview();
    if (auto cell = std::dynamic_pointer_cast<TableCellView>(view); cell && !cell->identifier.empty())
        reusable_.push_back(cell);
}

void TableView::setPlace(long column, long row, std::shared_ptr<View> view) {
    auto& slot = rows_[std::size_t(row)][std::size_t(column)];
    // A delegate that returns the view already in this place causes no removal and no new parent,
    // so the view keeps its state.
    if (slot == view) return;
    // The delegate may hand back the view it already has somewhere else in the table.
    for (auto& r : rows_)
        for (auto& other : r)
            if (other == view && &other != &slot) other.reset();
    // The old view leaves the table before the new one goes in, and from here on makeView can hand
    // it out.
    if (slot) dropView(slot);
    slot = std::move(view);
    if (!slot) return;
    // The table owns its row views' frames, as it does on the Mac.
    slot->setTranslatesAutoresizingMaskIntoConstraints(true);
    // A view taken over from another place is already a subview and is not added twice.
    if (slot->superview().get() != this) addSubview(slot);
}

void TableView::reloadData() {
    // Read before any view is dropped: afterwards the focused widget can no longer be traced to
    // its row and column.
    const auto focused = focusedPlace();
    auto source = dataSource.lock();
    // Without a data source, or with a negative answer, the table has no rows.
    const long count = source ? std::max<long>(source->numberOfRows(*this), 0) : 0;
    for (auto& r : rows_)
        for (auto& v : r) dropView(v);
    // The grid is emptied at its new size before the delegate is asked, so view() is valid for
    // every place during the callbacks and gives null for those not yet filled.
    rows_.assign(std::size_t(count), std::vector<std::shared_ptr<View>>(columns_.size()));
    // Selected rows past the new end are forgotten: {1, 4} with 3 rows left becomes {1}.
    IndexSet kept;
    for (auto r : selected_)
        if (r < count) kept.insert(r);
    selected_ = kept;
    for (long row = 0; row < count; ++row)
        for (long column = 0; column < long(columns_.size()); ++column) setPlace(column, row, askForView(column, row));
    tile();
    refocus(focused);
}

void TableView::reloadData(const IndexSet& rowIndexes, const IndexSet& columnIndexes) {
    const auto focused = focusedPlace();
    for (const long row : rowIndexes) {
        if (row < 0 || row >= numberOfRows()) continue;
        for (long column : columnIndexes) {
            if (column < 0 || column >= long(columns_.size())) continue;
            // The old view stays in its place until the delegate has answered, so makeView can't
            // return it for this same place. It can return one dropped earlier in this loop.
            setPlace(column, row, askForView(column, row));
        }
    }
    tile();
    refocus(focused);
}

// The pair is column first, while rows_ is indexed row first.
std::optional<std::pair<long, long>> TableView::focusedPlace() const {
    auto w = window();
    GtkWidget* gtkWindow = w ? w->gtkWindow() : nullptr;
    GtkWidget* focus = gtkWindow ? gtk_window_get_focus(GTK_WINDOW(gtkWindow)) : nullptr;
    if (!focus) return std::nullopt;
    for (std::size_t row = 0; row < rows_.size(); ++row)
        for (std::size_t column = 0; column < rows_[row].size(); ++column)
            if (const auto& v = rows_[row][column]; v && holds(*v, focus)) return std::pair{long(column), long(row)};
    return std::nullopt;
}

void TableView::refocus(const std::optional<std::pair<long, long>>& place) {
    if (!place) return;
    auto w = window();
    // Null when the reload removed that row or left the place empty; the focus is then not moved.
    auto v = view(place->first, place->second);
    if (!w || !v) return;
    GtkWidget* gtkWindow = w->gtkWindow();
    if (!gtkWindow) return;
    // A focus already inside the view is left as it is, so a reload that kept the view does not
    // move it to another widget there.
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(gtkWindow)); focus && holds(*v, focus)) return;
    // GTK takes only a widget in the window: the new views go there now, not at the
    // next display.
    w->displayIfNeeded();
    if (GtkWidget* widget = firstFocusable(*v)) gtk_widget_grab_focus(widget);
}

// Each view is handed out once, as it leaves the list here. The cast needs no check because
// dropView puts only TableCellView objects in the list.
std::shared_ptr<View> TableView::makeView(const std::string& identifier, const std::shared_ptr<void>&) {
    auto it = std::find_if(reusable_.begin(), reusable_.end(), [&](const std::shared_ptr<View>& v) {
        return std::static_pointer_cast<TableCellView>(v)->identifier == identifier;
    });
    if (it == reusable_.end()) return nullptr;
    auto view = *it;
    reusable_.erase(it);
    return view;
}

std::shared_ptr<View> TableView::view(long column, long row) const {
    if (row < 0 || row >= numberOfRows() || column < 0 || column >= long(columns_.size())) return nullptr;
    return rows_[std::size_t(row)][std::size_t(column)];
}

// Climbs from the view to the ancestor that is a direct child of this table, then looks for that
// child in the grid. For a button inside a cell it is the cell that is found. A direct child that
// is not in the grid gives -1.
long TableView::row(const View& view) const {
    for (const View* v = &view; v; v = v->superview().get()) {
        if (v->superview().get() != this) continue;
        for (std::size_t r = 0; r < rows_.size(); ++r)
            for (const auto& placed : rows_[r])
                if (placed.get() == v) return long(r);
        return -1;
    }
    return -1;
}

long TableView::rowAtPoint(cg::Point point) const {
    if (point.y < 0 || point.x < 0 || point.x >= frame().size.width) return -1;
    // With rows 17 high, y = 34 gives row 2, so a point on a boundary belongs to the lower row. In
    // a table of two rows that is past the end and gives -1.
    const long r = long(std::floor(point.y / rowHeight_));
    return r < numberOfRows() ? r : -1;
}

// Plain arithmetic without a range check, so the row need not exist.
cg::Rect TableView::rectOfRow(long row) const {
    return {0, cg::Float(row) * rowHeight_, frame().size.width, rowHeight_};
}

// Does not ask the delegate; only clickAt does. Rows outside the table are skipped, so a call that
// doesn't extend and names only such rows clears the selection.
void TableView::selectRowIndexes(const IndexSet& rows, bool byExtendingSelection) {
    if (!byExtendingSelection) selected_ = {};
    for (long r : rows)
        if (r >= 0 && r < numberOfRows()) selected_.insert(r);
    redraw();
}

void TableView::deselectAll() {
    selected_ = {};
    redraw();
}

void TableView::tile() {
    cg::Float width = frame().size.width;
    cg::Float least = 0;
    // Columns that do not resize with the table keep their width.
    for (const auto& c : columns_)
        least += (c->resizingMask & TableColumnResizing::autoresizingMask) ? c->minWidth : std::max(c->width, c->minWidth);
    // Inside a clip view the clip's width counts, not the table's last one, so the table can
    // shrink again when the clip does.
    if (auto clip = std::dynamic_pointer_cast<ClipView>(superview())) width = clip->frame().size.width;
    width = std::max(width, least);
    // Uniform autoresizing: the width over the minimums is shared evenly by the columns
    // that resize with the table.
    std::vector<cg::Float> widths;
    std::size_t flexible = 0;
    for (const auto& c : columns_) flexible += (c->resizingMask & TableColumnResizing::autoresizingMask) ? 1 : 0;
    cg::Float fixed = 0;
    for (const auto& c : columns_)
        if (!(c->resizingMask & TableColumnResizing::autoresizingMask)) fixed += std::max(c->width, c->minWidth);
    // With a clip 300 wide, one fixed column of 100 and two resizing ones, each of these gets (300
    // - 100) / 2 = 100, or its minimum if that is larger. The result is stored in the column's
    // width.
    for (const auto& c : columns_) {
        if (columnAutoresizingStyle != TableColumnAutoresizingStyle::none && flexible > 0 &&
            (c->resizingMask & TableColumnResizing::autoresizingMask))
            c->width = std::max(c->minWidth, (width - fixed) / cg::Float(flexible));
        else
            c->width = std::max(c->width, c->minWidth);
        widths.push_back(c->width);
    }
    setFrameSize({width, cg::Float(numberOfRows()) * rowHeight_});
    for (long row = 0; row < numberOfRows(); ++row) {
        cg::Float x = 0;
        for (std::size_t column = 0; column < columns_.size(); ++column) {
            // An empty place is skipped, but x still advances, so later columns keep their
            // position.
            if (const auto& v = rows_[std::size_t(row)][column])
                v->setFrame({x, cg::Float(row) * rowHeight_, widths[column], rowHeight_});
            x += widths[column];
        }
    }
    redraw();
}

// A click outside the rows leaves the selection alone. Without a delegate every row may be
// selected, and a click replaces the selection with that one row.
void TableView::clickAt(cg::Point point) {
    const long r = rowAtPoint(point);
    if (r < 0) return;
    auto d = delegate.lock();
    if (d && !d->shouldSelectRow(*this, r)) return;
    selectRowIndexes({r}, false);
}

void TableView::mouseDown(const Event& event) {
    // With a table 170 high, a local y of 160 becomes 10 from the top, which is row 0 at a row
    // height of 17.
    const cg::Point local = convertFromWindow(event.locationInWindow());
    // The table's own points count from the top.
    clickAt({local.x, frame().size.height - local.y});
}

// Covers both ways of display: GTK repaints the drawing area, and the window is told that it needs
// display.
void TableView::redraw() const {
    if (widget_) gtk_widget_queue_draw(widget_);
    if (auto w = window()) w->setNeedsDisplay();
}

_GtkWidget* TableView::gtkWidget() const {
    // shared_from_this below would throw without a shared owner, so the result is null then.
    if (widget_ || weak_from_this().expired()) return widget_;
    widget_ = gtk_drawing_area_new();
    // Turns the floating reference into the table's own, which the destructor gives back.
    g_object_ref_sink(widget_);
    gtk_widget_add_css_class(widget_, "view");
    auto self = std::static_pointer_cast<TableView>(std::const_pointer_cast<Responder>(shared_from_this()));
    gtk_drawing_area_set_draw_func(
        GTK_DRAWING_AREA(widget_),
        +[](GtkDrawingArea* area, cairo_t* cr, int width, int height, gpointer data) {
            guarded(logger(), "Drawing a table", [&] { drawTable(area, cr, width, height, data); });
        },
        new TableLink{self}, [](gpointer p) { delete static_cast<TableLink*>(p); });
    GtkGesture* click = gtk_gesture_click_new();
    // A second link of its own, because the draw function and the signal each delete theirs when
    // GTK lets go of them.
    auto* link = new TableLink{self};
    // GTK counts y from the widget's top, so the point goes to clickAt without the flip that
    // mouseDown needs.
    g_signal_connect_data(click, "pressed", G_CALLBACK(+[](GtkGestureClick*, int, double x, double y, gpointer data) {
                              if (auto table = static_cast<TableLink*>(data)->table.lock()) {
                                  guarded(logger(), "A click on a table", [&] { table->clickAt({x, y}); });
                              }
                          }),
                          link, [](gpointer p, GClosure*) { delete static_cast<TableLink*>(p); }, GConnectFlags(0));
    gtk_widget_add_controller(widget_, GTK_EVENT_CONTROLLER(click));
    return widget_;
}

}  // namespace ns
