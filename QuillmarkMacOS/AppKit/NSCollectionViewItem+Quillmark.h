// Texts of a collection-view item's highlight state.
#pragma once

#include "appkit/CollectionViewFlowLayout.h"

#include <string>

namespace qmmac {

// "None", "ForSelection", "ForDeselection", "AsDropTarget"; any other raw value
// "NSCollectionViewItem.HighlightState(rawValue=<n>)".
std::string qmDescription(ns::CollectionViewItem::HighlightState state);

}  // namespace qmmac
