// Stand-in for AppKit's NSPopUpButton (pop-up menus, no pull-downs) on a GtkDropDown:
// a menu of titled items, each enabled or not, the selected item and the action, which
// is sent only when the user picks an item, never for a selection made from code.
// autoenablesItems stands for AppKit's menu validation: while it is on (as in a new
// pop-up) every item is offered whatever its own enabled flag says, since the pop-up
// itself answers its items' action; off, an item whose flag is false shows greyed and
// cannot be chosen. Titles and flags changed on the items show the next time the list
// opens. The width holds the widest item's title, as in AppKit, so a pick never needs a
// wider pop-up; the height and baseline are those of the selected title. Both hold also
// before a window shows the pop-up (GTK makes the row that shows it only then).
// Not covered: pull-down menus, images, separators shown as lines, the preferred edge.
#pragma once

#include "appkit/Control.h"
#include "appkit/Menu.h"

#include <optional>
#include <string>
#include <vector>

namespace ns {

class PopUpButton : public Control {
public:
    // NSPopUpButton(frame:pullsDown: false).
    static std::shared_ptr<PopUpButton> make(cg::Rect frame = {});
    explicit PopUpButton(cg::Rect frame);
    ~PopUpButton() override;

    const std::shared_ptr<Menu>& menu() const { return menu_; }
    bool autoenablesItems() const { return autoenables_; }
    void setAutoenablesItems(bool autoenables);

    // Adding an item whose title is there already moves that item to the end.
    void addItem(const std::string& title);
    void addItems(const std::vector<std::string>& titles);
    // Appends the item as it is, as adding to the menu does: titles may repeat.
    void addMenuItem(const std::shared_ptr<MenuItem>& item);
    void removeAllItems();
    void removeItem(long index);
    long numberOfItems() const { return long(menu_->numberOfItems()); }
    std::shared_ptr<MenuItem> item(long index) const { return menu_->item(index); }
    std::vector<std::string> itemTitles() const;
    long indexOfItem(const std::string& title) const;

    // -1 without items. Selecting an index outside the items selects nothing; neither
    // sends the action.
    long indexOfSelectedItem() const { return selected_; }
    std::shared_ptr<MenuItem> selectedItem() const;
    std::string titleOfSelectedItem() const;
    void selectItem(long index);
    void selectItem(const std::string& title) { selectItem(indexOfItem(title)); }
    // Whether the user may choose the item at the index now.
    bool canChooseItem(long index) const;

    // A user's pick: a disabled or missing item changes nothing; another item becomes
    // the selection and the action is sent (also for the item already selected, as a
    // menu choice in AppKit does).
    void userPicked(long index);

    std::string stringValue() const override { return titleOfSelectedItem(); }
    void setStringValue(const std::string& value) override { selectItem(value); }
    cg::Size intrinsicContentSize() const override;
    cg::Float firstBaselineOffsetFromTop() const override;

protected:
    _GtkWidget* createWidget() override;
    void applyStringValue() override { showItems(); }

private:
    void showItems();
    void showSelection();
    static void bindRow(void* factory, void* listItem, void* data);
    static _GtkWidget* findListView(_GtkWidget* root);
    // The natural size and baseline of the label that shows the selected title, and
    // whether GTK has that label yet (a window holds the pop-up) or a stand-in was measured.
    struct TitleMeasure {
        int width = 0, height = 0, baseline = -1;
        bool shown = false;
    };
    TitleMeasure measureTitle(_GtkWidget* widget) const;
    // The natural width of the widest item's title, kept for the titles it was measured for.
    int widestTitleWidth() const;
    struct Widest {
        std::vector<std::string> titles;
        int width = 0;
    };
    mutable std::optional<Widest> widest_;

    std::shared_ptr<Menu> menu_ = Menu::make();
    bool autoenables_ = true;
    long selected_ = -1;
    unsigned long handler_ = 0;
    unsigned long listHandler_ = 0;
    _GtkWidget* listView_ = nullptr;
    // The selection's change reported the current activation already.
    bool pickReported_ = false;
    bool showing_ = false;
};

}  // namespace ns
