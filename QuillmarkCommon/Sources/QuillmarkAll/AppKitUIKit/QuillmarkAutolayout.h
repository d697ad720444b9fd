// The placement builders of Voli (views and layout guides): an item pinned inside a
// container at edge insets, in pairs: the qcc form builds and returns the constraints,
// the qmb form builds the same ones, activates them and returns them. A positive inset
// always moves the item inward; an absent inset leaves that edge free.
#pragma once

#include "QuillmarkAll/AppKitUIKit/NSLayoutConstraint+Quillmark.h"

#include <initializer_list>
#include <optional>
#include <type_traits>
#include <vector>

namespace qm {

using Item = std::shared_ptr<ns::Voli>;
using Inset = std::optional<double>;

// The four optional insets of a placement, in the order top, left, bottom, right.
struct PlaceInsets {
    Inset top, left, bottom, right;
};

// Sets the constraint's active flag and returns it.
const Constraint& qmaddConstraint(const Item& container, const Constraint& constraint);
// Activates the list and returns it.
const Constraints& qmaddConstraints(const Item& container, const Constraints& constraints);

Constraints qccPlace(const Item& container, const Item& item, const PlaceInsets& insets);
Constraints qmbPlace(const Item& container, const Item& item, const PlaceInsets& insets);
// One value: all four; two: left and right, then top and bottom; four: top, left,
// bottom, right. Any other count stops the process.
Constraints qccPlace(const Item& container, const Item& item, const std::vector<Inset>& insets);

// The variadic forms of the list placement.
template <typename... Values>
    requires(sizeof...(Values) >= 1 && (std::is_convertible_v<Values, Inset> && ...))
Constraints qccPlace(const Item& container, const Item& item, Values... values) {
    return qccPlace(container, item, std::vector<Inset>{Inset(values)...});
}
template <typename... Values>
    requires(sizeof...(Values) >= 1 && (std::is_convertible_v<Values, Inset> && ...))
Constraints qmbPlace(const Item& container, const Item& item, Values... values) {
    return activate(qccPlace(container, item, std::vector<Inset>{Inset(values)...}));
}

Constraints qccPlaceInset(const Item& container, const Item& item, double inset);
Constraints qmbPlaceInset(const Item& container, const Item& item, double inset);
// (left, right)
Constraints qccPlaceHorizontal(const Item& container, const Item& item, Inset left, Inset right);
Constraints qmbPlaceHorizontal(const Item& container, const Item& item, Inset left, Inset right);
// (top, bottom)
Constraints qccPlaceVertical(const Item& container, const Item& item, Inset top, Inset bottom);
Constraints qmbPlaceVertical(const Item& container, const Item& item, Inset top, Inset bottom);
Constraints qccPlaceLeft(const Item& container, const Item& item, double inset);
Constraints qmbPlaceLeft(const Item& container, const Item& item, double inset);
Constraints qccPlaceRight(const Item& container, const Item& item, double inset);
Constraints qmbPlaceRight(const Item& container, const Item& item, double inset);
Constraints qccPlaceTop(const Item& container, const Item& item, double inset);
Constraints qmbPlaceTop(const Item& container, const Item& item, double inset);
Constraints qccPlaceBottom(const Item& container, const Item& item, double inset);
Constraints qmbPlaceBottom(const Item& container, const Item& item, double inset);
// At the system spacing: 8 points horizontally, 10 vertically.
Constraints qccPlaceLeft_system(const Item& container, const Item& item);
Constraints qmbPlaceLeft_system(const Item& container, const Item& item);
Constraints qccPlaceRight_system(const Item& container, const Item& item);
Constraints qmbPlaceRight_system(const Item& container, const Item& item);
Constraints qccPlaceTop_system(const Item& container, const Item& item);
Constraints qmbPlaceTop_system(const Item& container, const Item& item);
Constraints qccPlaceBottom_system(const Item& container, const Item& item);
Constraints qmbPlaceBottom_system(const Item& container, const Item& item);

}  // namespace qm
