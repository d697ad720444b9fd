/*
 * Wraps the setters of layout constraints so that calls can be nested or chained, for one
 * constraint or a whole list. Except for withMultiplier, the functions change the constraints in
 * place and hand back the very argument they were given. That result is a reference, so when the
 * argument is a temporary it must be copied before the statement ends.
 */
#include "QuillmarkAll/AppKitUIKit/NSLayoutConstraint+Quillmark.h"

namespace qm {

const Constraint& setConstant(const Constraint& constraint, double constant) {
    constraint->setConstant(constant);
    return constraint;
}

const Constraint& setPriority(const Constraint& constraint, ns::LayoutPriority priority) {
    constraint->setPriority(priority);
    return constraint;
}

const Constraint& setIdentifier(const Constraint& constraint, std::optional<std::string> identifier) {
    constraint->setIdentifier(std::move(identifier));
    return constraint;
}

const Constraint& qmActivate(const Constraint& constraint) {
    constraint->setActive(true);
    return constraint;
}

const Constraint& qmDeactivate(const Constraint& constraint) {
    constraint->setActive(false);
    return constraint;
}

// Builds a second constraint because the multiplier is given at creation. To swap it in,
// deactivate the old one and activate the copy; otherwise the old one stays in force.
Constraint withMultiplier(const Constraint& constraint, double multiplier) {
    auto copy = ns::LayoutConstraint::make(constraint->firstItem(), constraint->firstAttribute(),
                                           constraint->relation(), constraint->secondItem(),
                                           constraint->secondAttribute(), multiplier, constraint->constant());
    // make() takes no priority, archive flag or identifier, so these are carried over by hand; a
    // further property would need its own line here.
    copy->setPriority(constraint->priority());
    copy->shouldBeArchived = constraint->shouldBeArchived;
    copy->setIdentifier(constraint->identifier());
    return copy;
}

const Constraints& activate(const Constraints& constraints) {
    ns::LayoutConstraint::activateConstraints(constraints);
    return constraints;
}

const Constraints& deactivate(const Constraints& constraints) {
    ns::LayoutConstraint::deactivateConstraints(constraints);
    return constraints;
}

const Constraints& setPriority(const Constraints& constraints, ns::LayoutPriority priority) {
    // The pointers are shared, so other holders of these constraints see the change too; an empty
    // list does nothing.
    for (const auto& c : constraints) c->setPriority(priority);
    return constraints;
}

const Constraints& setConstant(const Constraints& constraints, double constant) {
    for (const auto& c : constraints) c->setConstant(constant);
    return constraints;
}

}  // namespace qm
