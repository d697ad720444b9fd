/*
 * Holds a menu and a selected index as the state that counts, and mirrors both into a GtkDropDown
 * once one exists. Changes from code update the menu or selected_ first, then pass through
 * showItems or showSelection, which raise showing_ so that GTK's notification is not taken for a
 * user's pick. Picks come back through two signals, the changed selection and the list's
 * activation, which share pickReported_ so that one click sends one action; both end in
 * userPicked.
 */
#include "appkit/PopUpButton.h"

#include "appkit/Gtk.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSPopUpButton");
    return l;
}

}  // namespace

std::shared_ptr<PopUpButton> PopUpButton::make(cg::Rect frame) { return std::make_shared<PopUpButton>(frame); }

PopUpButton::PopUpButton(cg::Rect frame) : Control(frame) {
    // A pop-up keeps its one-line height; spare room goes elsewhere, as in AppKit.
    setContentHuggingPriority(LayoutPriorityValue::defaultHigh, LayoutOrientation::vertical);
}

PopUpButton::~PopUpButton() {
    GtkWidget* w = existingWidget();
    if (!w) return;
    // The signal handlers carry a raw pointer to this button, so they must go before it does.
    if (handler_ != 0) g_signal_handler_disconnect(w, handler_);
    if (listHandler_ != 0 && listView_) g_signal_handler_disconnect(listView_, listHandler_);
    // The rows ask this button for their items; a widget that outlives it shows none.
    gtk_drop_down_set_factory(GTK_DROP_DOWN(w), nullptr);
    gtk_drop_down_set_list_factory(GTK_DROP_DOWN(w), nullptr);
}

// Searches depth first and returns the first list view below root, or null; createWidget then
// leaves activations unwatched.
_GtkWidget* PopUpButton::findListView(_GtkWidget* root) {
    for (GtkWidget* c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c)) {
        if (GTK_IS_LIST_VIEW(c)) return c;
        if (GtkWidget* found = findListView(c)) return found;
    }
    return nullptr;
}

// Fills one row from the menu item at the same position. Text and state are read from the menu at
// each bind, not from the string model, so the model must keep the menu's order and length.
void PopUpButton::bindRow(void*, void* listItem, void* data) {
    auto* self = static_cast<PopUpButton*>(data);
    auto* row = static_cast<GtkListItem*>(listItem);
    const long index = long(gtk_list_item_get_position(row));
    GtkWidget* label = gtk_list_item_get_child(row);
    auto item = self->item(index);
    if (!label || !item) return;
    gtk_label_set_text(GTK_LABEL(label), item->title().c_str());
    const bool choosable = self->canChooseItem(index);
    gtk_widget_set_sensitive(label, choosable);
    // Greying the label alone would still let a click choose the row.
    gtk_list_item_set_selectable(row, choosable);
    gtk_list_item_set_activatable(row, choosable);
}

_GtkWidget* PopUpButton::createWidget() {
    if (!gtk::start()) return nullptr;
    // The drop-down takes over the new string list, so there is no unref here.
    GtkWidget* w = gtk_drop_down_new(G_LIST_MODEL(gtk_string_list_new(nullptr)), nullptr);
    auto setup = +[](GtkSignalListItemFactory*, GtkListItem* row, gpointer) {
        GtkWidget* label = gtk_label_new(nullptr);
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_list_item_set_child(row, label);
    };
    auto bind = +[](GtkSignalListItemFactory* factory, GtkListItem* row, gpointer data) {
        guarded(logger(), "Showing a pop-up button's row", [&] { bindRow(factory, row, data); });
    };
    // The first pass makes the factory for the button's own row, the second the one for the open
    // list.
    for (int list = 0; list < 2; ++list) {
        GtkListItemFactory* factory = gtk_signal_list_item_factory_new();
        g_signal_connect(factory, "setup", G_CALLBACK(setup), nullptr);
        g_signal_connect(factory, "bind", G_CALLBACK(bind), this);
        if (list) gtk_drop_down_set_list_factory(GTK_DROP_DOWN(w), factory);
        else gtk_drop_down_set_factory(GTK_DROP_DOWN(w), factory);
        // The drop-down holds its own reference by now.
        g_object_unref(factory);
    }
    auto picked = +[](GObject* widget, GParamSpec*, gpointer data) {
        auto* button = static_cast<PopUpButton*>(data);
        // While no shared_ptr owns the button, as during its destruction, shared_from_this would
        // throw; hence the check for expiry first.
        if (button->showing_ || button->weak_from_this().expired()) return;
        // The strong reference keeps the button alive even if its action drops the last other
        // owner.
        auto self = std::static_pointer_cast<PopUpButton>(button->shared_from_this());
        const guint index = gtk_drop_down_get_selected(GTK_DROP_DOWN(widget));
        button->pickReported_ = true;
        guarded(logger(), "A pop-up button's action", [&] {
            self->userPicked(index == GTK_INVALID_LIST_POSITION ? -1 : long(index));
        });
    };
    handler_ = g_signal_connect(w, "notify::selected", G_CALLBACK(picked), this);
    // Choosing the item already selected changes nothing GTK reports, yet it is a pick:
    // the list's activation tells it, after the drop-down's own handler.
    if (GtkWidget* list = findListView(w)) {
        auto activated = +[](GtkListView*, guint position, gpointer data) {
            auto* button = static_cast<PopUpButton*>(data);
            // With item 2 selected, a click on row 0 first runs the selection handler, which sets
            // the flag, so this one only clears it. A click on row 2 changes no selection, the
            // flag is still false, and the pick is reported from here.
            const bool reported = button->pickReported_;
            button->pickReported_ = false;
            if (reported || button->weak_from_this().expired()) return;
            auto self = std::static_pointer_cast<PopUpButton>(button->shared_from_this());
            if (long(position) == self->selected_)
                guarded(logger(), "A pop-up list's activation", [&] { self->userPicked(long(position)); });
        };
        listHandler_ = g_signal_connect(list, "activate", G_CALLBACK(activated), this);
        listView_ = list;
    }
    return w;
}

PopUpButton::TitleMeasure PopUpButton::measureTitle(_GtkWidget* widget) const {
    TitleMeasure m;
    const std::string title = titleOfSelectedItem();
    GtkWidget* label = firstLabelIn(widget);
    // Until a window holds the drop-down, its row is empty: the rows come from the
    // factory, which makes a plain label of the title.
    m.shown = label && title == gtk_label_get_text(GTK_LABEL(label));
    // Sinking the floating reference makes the temporary label ours, so the unref below destroys
    // it.
    if (!m.shown) label = GTK_WIDGET(g_object_ref_sink(gtk_label_new(title.c_str())));
    int minimum = 0, minimumBaseline = -1;
    gtk_widget_measure(label, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &m.width, nullptr, nullptr);
    gtk_widget_measure(label, GTK_ORIENTATION_VERTICAL, -1, &minimum, &m.height, &minimumBaseline, &m.baseline);
    if (!m.shown) g_object_unref(label);
    return m;
}

// Measures each title in one reused label and keeps the largest natural width; without items it is
// 0.
int PopUpButton::widestTitleWidth() const {
    auto titles = itemTitles();
    // Comparing the titles themselves also catches one that was changed directly on its item,
    // which no method here is told about.
    if (widest_ && widest_->titles == titles) return widest_->width;
    GtkWidget* label = GTK_WIDGET(g_object_ref_sink(gtk_label_new(nullptr)));
    int widest = 0;
    for (const auto& title : titles) {
        gtk_label_set_text(GTK_LABEL(label), title.c_str());
        int minimum = 0, natural = 0;
        gtk_widget_measure(label, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
        widest = std::max(widest, natural);
    }
    g_object_unref(label);
    widest_ = Widest{std::move(titles), widest};
    return widest;
}

cg::Size PopUpButton::intrinsicContentSize() const {
    cg::Size size = Control::intrinsicContentSize();
    GtkWidget* w = measuredWidget();
    if (!w) return size;
    // GTK measures the frame and arrow with the row that shows the selection (none
    // until a window holds the drop-down); the title's room is the widest item's, as
    // in AppKit, so that no pick needs more than the pop-up has.
    const TitleMeasure title = measureTitle(w);
    // If GTK reports 120 with a shown title of 50, the frame is 70; with a widest title of 90 the
    // result is 160. With no title shown GTK's width is the frame alone, so nothing is taken off.
    const double frame = size.width - (title.shown ? title.width : 0);
    size.width = frame + std::max(title.width, widestTitleWidth());
    if (!title.shown) size.height = std::max(size.height, double(title.height));
    return size;
}

cg::Float PopUpButton::firstBaselineOffsetFromTop() const {
    GtkWidget* w = measuredWidget();
    if (!w) return 0;
    // The title is centred in the drop-down's height.
    const TitleMeasure title = measureTitle(w);
    if (title.baseline < 0) return Control::firstBaselineOffsetFromTop();
    // With a height of 34, a title 17 high and its baseline at 13, the title starts at floor(8.5)
    // = 8 and the result is 21.
    return std::floor((intrinsicContentSize().height - title.height) / 2) + title.baseline;
}

void PopUpButton::setAutoenablesItems(bool autoenables) {
    // The rows are rebuilt because whether each can be chosen depends on this flag.
    autoenables_ = autoenables;
    showItems();
}

void PopUpButton::addItem(const std::string& title) {
    // AppKit keeps titles unique: the old item goes, the new one ends the list.
    const long existing = indexOfItem(title);
    // The selection does not follow the moved item: with A, B, C and B selected, adding B gives A,
    // C, B with A selected.
    if (existing >= 0) removeItem(existing);
    menu_->addItem(MenuItem::make(title));
    // The first item added to a button without a selection makes the item at index 0 the selected
    // one.
    if (selected_ < 0) selected_ = 0;
    showItems();
}

void PopUpButton::addMenuItem(const std::shared_ptr<MenuItem>& item) {
    menu_->addItem(item);
    if (selected_ < 0) selected_ = 0;
    showItems();
}

void PopUpButton::addItems(const std::vector<std::string>& titles) {
    for (const auto& title : titles) addItem(title);
}

void PopUpButton::removeAllItems() {
    menu_->removeAllItems();
    selected_ = -1;
    showItems();
}

void PopUpButton::removeItem(long index) {
    auto gone = item(index);
    if (!gone) return;
    menu_->removeItem(gone);
    // Removing the selected item falls back to the first one, or to -1 when none is left. Removing
    // an earlier one shifts the index so that it stays on the same item: 3 becomes 2 when item 1
    // goes.
    if (selected_ == index) selected_ = numberOfItems() > 0 ? 0 : -1;
    else if (selected_ > index) --selected_;
    showItems();
}

std::vector<std::string> PopUpButton::itemTitles() const {
    std::vector<std::string> titles;
    for (const auto& i : menu_->items()) titles.push_back(i->title());
    return titles;
}

// Where titles repeat, the first match wins; -1 means no match, and selectItem turns that into no
// selection.
long PopUpButton::indexOfItem(const std::string& title) const {
    const auto& items = menu_->items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->title() == title) return long(i);
    return -1;
}

std::shared_ptr<MenuItem> PopUpButton::selectedItem() const { return selected_ >= 0 ? item(selected_) : nullptr; }

std::string PopUpButton::titleOfSelectedItem() const {
    auto i = selectedItem();
    return i ? i->title() : std::string();
}

void PopUpButton::selectItem(long index) {
    // With three items, 0 to 2 are kept; 3 or -1 clears the selection.
    selected_ = index >= 0 && index < numberOfItems() ? index : -1;
    showSelection();
    // The drop-down is as wide as the title it shows.
    invalidateIntrinsicContentSize();
}

bool PopUpButton::canChooseItem(long index) const {
    auto i = item(index);
    if (!i || i->isSeparatorItem()) return false;
    // The item's own flag counts only while autoenabling is off; a separator was refused above in
    // either case.
    return autoenables_ || i->isEnabled;
}

void PopUpButton::userPicked(long index) {
    if (!isEnabled() || !canChooseItem(index)) {
        // The widget goes back to what the button holds.
        showSelection();
        return;
    }
    // The selection is stored before the action goes out, so that the action's receiver reads the
    // new item.
    selected_ = index;
    showSelection();
    sendAction();
}

void PopUpButton::showItems() {
    GtkWidget* w = existingWidget();
    if (!w) return;
    // Replacing the model can move GTK's own selection, which would otherwise arrive as a pick.
    showing_ = true;
    GtkStringList* titles = gtk_string_list_new(nullptr);
    for (const auto& i : menu_->items()) gtk_string_list_append(titles, i->title().c_str());
    gtk_drop_down_set_model(GTK_DROP_DOWN(w), G_LIST_MODEL(titles));
    g_object_unref(titles);
    // The flag does not nest: showSelection raises and clears it itself, then puts the button's
    // selection back on the new model.
    showing_ = false;
    showSelection();
    invalidateIntrinsicContentSize();
}

void PopUpButton::showSelection() {
    GtkWidget* w = existingWidget();
    if (!w) return;
    showing_ = true;
    // GTK notifies within this call, so the flag needs to cover no more than this line. An index
    // of -1 becomes GTK's value for no selection.
    gtk_drop_down_set_selected(GTK_DROP_DOWN(w), selected_ >= 0 ? guint(selected_) : GTK_INVALID_LIST_POSITION);
    showing_ = false;
}

}  // namespace ns
