/*
 * Turns edge insets into equal constraints between an item and its container. The builders funnel
 * into the qccPlace overload that takes PlaceInsets, which is the one place where edges and signs
 * are decided. The other qcc functions only choose which of the four slots to fill. Each qmb
 * function passes the result of its qcc counterpart to activate, so a change to a qcc function
 * reaches both forms. No state is kept between calls.
 */
#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"

#include "foundation/Fatal.h"

namespace qm {

namespace {

// Applied only by the _system builders at the end; each value serves both edges of its axis, so
// changing one moves left and right, or top and bottom, together.
constexpr double systemOffset_horizontal = 8.0;
constexpr double systemOffset_vertical = 10.0;

using A = ns::LayoutAttribute;

// States a.attribute = b.attribute + constant, with the same attribute on both sides. Swapping a
// and b flips the direction in which a positive constant pushes.
Constraint equal(const Item& a, A attribute, const Item& b, double constant) {
    return ns::LayoutConstraint::make(a, attribute, ns::LayoutRelation::equal, b, attribute, 1, constant);
}

}  // namespace

// The container plays no part here; only the constraint is passed on.
const Constraint& qmaddConstraint(const Item&, const Constraint& constraint) { return qmActivate(constraint); }

const Constraints& qmaddConstraints(const Item&, const Constraints& constraints) { return activate(constraints); }

// Top and left put the item first (item.top = container.top + inset), while bottom and right put
// the container first (container.bottom = item.bottom + inset), so the constants need no negation.
// In a container running from 0 to 100, top 10 and bottom 20 place the item from 10 to 80. The
// result follows the order top, left, bottom, right with absent edges left out, so an index into
// it depends on which insets were given.
Constraints qccPlace(const Item& container, const Item& item, const PlaceInsets& insets) {
    Constraints result;
    if (insets.top) result.push_back(equal(item, A::top, container, *insets.top));
    if (insets.left) result.push_back(equal(item, A::left, container, *insets.left));
    if (insets.bottom) result.push_back(equal(container, A::bottom, item, *insets.bottom));
    if (insets.right) result.push_back(equal(container, A::right, item, *insets.right));
    return result;
}

Constraints qmbPlace(const Item& container, const Item& item, const PlaceInsets& insets) {
    return activate(qccPlace(container, item, insets));
}

Constraints qccPlace(const Item& container, const Item& item, const std::vector<Inset>& insets) {
    switch (insets.size()) {
    case 1: return qccPlace(container, item, PlaceInsets{insets[0], insets[0], insets[0], insets[0]});
    // The first value is horizontal and the second vertical: {8, 10} becomes top 10, left 8,
    // bottom 10, right 8. An empty entry still counts towards the size but leaves its edges free.
    case 2: return qccPlace(container, item, PlaceInsets{insets[1], insets[0], insets[1], insets[0]});
    case 4: return qccPlace(container, item, PlaceInsets{insets[0], insets[1], insets[2], insets[3]});
    default: break;
    }
    // Reached for an empty list, for three values and for more than four; no return follows
    // because fatal does not come back.
    qm::fatal("qmbPlace(at:inset:) needs 1, 2 or 4 insets", std::source_location::current());
}

Constraints qccPlaceInset(const Item& container, const Item& item, double inset) {
    return qccPlace(container, item, PlaceInsets{inset, inset, inset, inset});
}
Constraints qmbPlaceInset(const Item& container, const Item& item, double inset) {
    return activate(qccPlaceInset(container, item, inset));
}

// The braces fill PlaceInsets by position (top, left, bottom, right), so the two empty slots leave
// the vertical placement to other constraints.
Constraints qccPlaceHorizontal(const Item& container, const Item& item, Inset left, Inset right) {
    return qccPlace(container, item, PlaceInsets{std::nullopt, left, std::nullopt, right});
}
Constraints qmbPlaceHorizontal(const Item& container, const Item& item, Inset left, Inset right) {
    return activate(qccPlaceHorizontal(container, item, left, right));
}

Constraints qccPlaceVertical(const Item& container, const Item& item, Inset top, Inset bottom) {
    return qccPlace(container, item, PlaceInsets{top, std::nullopt, bottom, std::nullopt});
}
Constraints qmbPlaceVertical(const Item& container, const Item& item, Inset top, Inset bottom) {
    return activate(qccPlaceVertical(container, item, top, bottom));
}

// Pins a single edge, so the result holds exactly one constraint; the item's size and its other
// axis must be settled elsewhere.
Constraints qccPlaceLeft(const Item& container, const Item& item, double inset) {
    return qccPlace(container, item, PlaceInsets{std::nullopt, inset, std::nullopt, std::nullopt});
}
Constraints qmbPlaceLeft(const Item& container, const Item& item, double inset) {
    return activate(qccPlaceLeft(container, item, inset));
}
Constraints qccPlaceRight(const Item& container, const Item& item, double inset) {
    return qccPlace(container, item, PlaceInsets{std::nullopt, std::nullopt, std::nullopt, inset});
}
Constraints qmbPlaceRight(const Item& container, const Item& item, double inset) {
    return activate(qccPlaceRight(container, item, inset));
}
Constraints qccPlaceTop(const Item& container, const Item& item, double inset) {
    return qccPlace(container, item, PlaceInsets{inset, std::nullopt, std::nullopt, std::nullopt});
}
Constraints qmbPlaceTop(const Item& container, const Item& item, double inset) {
    return activate(qccPlaceTop(container, item, inset));
}
Constraints qccPlaceBottom(const Item& container, const Item& item, double inset) {
    return qccPlace(container, item, PlaceInsets{std::nullopt, std::nullopt, inset, std::nullopt});
}
Constraints qmbPlaceBottom(const Item& container, const Item& item, double inset) {
    return activate(qccPlaceBottom(container, item, inset));
}

Constraints qccPlaceLeft_system(const Item& container, const Item& item) {
    return qccPlaceLeft(container, item, systemOffset_horizontal);
}
Constraints qmbPlaceLeft_system(const Item& container, const Item& item) {
    return activate(qccPlaceLeft_system(container, item));
}
Constraints qccPlaceRight_system(const Item& container, const Item& item) {
    return qccPlaceRight(container, item, systemOffset_horizontal);
}
Constraints qmbPlaceRight_system(const Item& container, const Item& item) {
    return activate(qccPlaceRight_system(container, item));
}
Constraints qccPlaceTop_system(const Item& container, const Item& item) {
    return qccPlaceTop(container, item, systemOffset_vertical);
}
Constraints qmbPlaceTop_system(const Item& container, const Item& item) {
    return activate(qccPlaceTop_system(container, item));
}
Constraints qccPlaceBottom_system(const Item& container, const Item& item) {
    return qccPlaceBottom(container, item, systemOffset_vertical);
}
Constraints qmbPlaceBottom_system(const Item& container, const Item& item) {
    return activate(qccPlaceBottom_system(container, item));
}

}  // namespace qm
