// One row of the multi-select list: a check box showing its entry's title and tick,
// greyed when the entry is disabled. A click on the box goes to the cell's delegate
// with the box's new state and the modifier flags of the click.
#pragma once

#include "MultiSelectViewEntry.h"

#include "appkit/Button.h"
#include "appkit/TableView.h"

#include <memory>
#include <optional>

namespace qmmac {

class MultiSelectCell;

class MultiSelectCellDelegate {
public:
    virtual ~MultiSelectCellDelegate() = default;
    // checked: the box is ticked now; modifiers: NSEvent.ModifierFlags of the click.
    virtual void multiSelectCell(MultiSelectCell& cell, bool didChangeCheckbox, unsigned modifiers) = 0;
};

class MultiSelectCell : public ns::TableCellView {
public:
    static std::shared_ptr<MultiSelectCell> make();
    // Only make() builds one: the box's target is the shared cell.
    MultiSelectCell();

    std::weak_ptr<MultiSelectCellDelegate> delegate;
    const std::shared_ptr<ns::Button>& checkbox() const { return checkbox_; }

    const std::optional<MultiSelectViewEntry>& multiSelectViewEntry() const { return entry_; }
    // A present entry shows its title and tick and enables the box unless disabled; an
    // absent one leaves the box as it is.
    void setMultiSelectViewEntry(std::optional<MultiSelectViewEntry> entry);

    // The box's action.
    void checkboxAction(ns::Control& sender);

private:
    std::shared_ptr<ns::Button> checkbox_;
    std::optional<MultiSelectViewEntry> entry_;
};

}  // namespace qmmac
