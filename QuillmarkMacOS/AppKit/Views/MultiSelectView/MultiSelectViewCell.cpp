/*
 * Wraps a check box in a table cell and passes its clicks on. setMultiSelectViewEntry copies an
 * entry's title, tick and enabled state to the box; a click goes the other way, through
 * checkboxAction to the delegate. The cell does not update its own entry on a click: the delegate
 * decides what the click means.
 */
#include "MultiSelectViewCell.h"

#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

#include "appkit/Event.h"

namespace qmmac {

MultiSelectCell::MultiSelectCell()
    : TableCellView({10, 0, 300, 100}), checkbox_(std::make_shared<ns::Button>(cg::Rect{}, ns::ButtonType::switchButton)) {
    checkbox_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Never shown: every cell gets its entry before the table shows it.
    checkbox_->setTitle("-");
    // The box cannot be clicked until setMultiSelectViewEntry gives it an entry that is not
    // disabled.
    checkbox_->setEnabled(false);
    setTranslatesAutoresizingMaskIntoConstraints(false);
}

std::shared_ptr<MultiSelectCell> MultiSelectCell::make() {
    auto cell = std::make_shared<MultiSelectCell>();
    cell->addSubview(cell->checkbox_);
    qm::qmbPlace(cell, cell->checkbox_, qm::PlaceInsets{std::nullopt, 3.0, std::nullopt, std::nullopt});
    qm::qmbPlaceInCenterY(cell, cell->checkbox_, 0, 1);
    // The cell owns the box and the box holds its action, so a strong capture would keep the cell
    // alive for good.
    std::weak_ptr<MultiSelectCell> weak = cell;
    cell->checkbox_->setTarget(cell);
    cell->checkbox_->action = ns::Control::Action{"checkboxActionWithSender:", [weak](const std::shared_ptr<ns::Control>& sender) {
                                                      // The list may drop this cell while it reacts.
                                                      if (auto self = weak.lock()) self->checkboxAction(*sender);
                                                  }};
    return cell;
}

void MultiSelectCell::setMultiSelectViewEntry(std::optional<MultiSelectViewEntry> entry) {
    entry_ = std::move(entry);
    if (!entry_) return;
    checkbox_->setAttributedTitle(entry_->title());
    checkbox_->setState(entry_->selected() ? ns::ControlState::on : ns::ControlState::off);
    checkbox_->setEnabled(!entry_->disabled());
}

void MultiSelectCell::checkboxAction(ns::Control& sender) {
    auto d = delegate.lock();
    if (!d) return;
    auto* button = dynamic_cast<ns::Button*>(&sender);
    // A switch button flips before it sends its action, so this reads the state after the click; a
    // sender that is not a button counts as unticked.
    const bool on = button && button->state() == ns::ControlState::on;
    d->multiSelectCell(*this, on, ns::Event::currentModifierFlags());
}

}  // namespace qmmac
