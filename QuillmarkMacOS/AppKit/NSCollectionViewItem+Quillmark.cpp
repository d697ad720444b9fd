#include "NSCollectionViewItem+Quillmark.h"

namespace qmmac {

std::string qmDescription(ns::CollectionViewItem::HighlightState state) {
    using State = ns::CollectionViewItem::HighlightState;
    switch (state) {
    case State::none: return "None";
    case State::forSelection: return "ForSelection";
    case State::forDeselection: return "ForDeselection";
    case State::asDropTarget: return "AsDropTarget";
    }
    return "NSCollectionViewItem.HighlightState(rawValue=" + std::to_string(static_cast<long>(state)) + ")";
}

}  // namespace qmmac
