// Chainable setters and list operations on layout constraints, and the constraint cask
// (a list of constraints under a caller's code).
#pragma once

#include "appkit/LayoutConstraint.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

using Constraint = std::shared_ptr<ns::LayoutConstraint>;
using Constraints = ns::LayoutConstraints;

inline constexpr ns::LayoutPriority LayoutPriorityDefaultLow = 250;
inline constexpr ns::LayoutPriority LayoutPriorityDefaultHigh = 750;

// Each returns the constraint it was given.
const Constraint& setConstant(const Constraint& constraint, double constant);
const Constraint& setPriority(const Constraint& constraint, ns::LayoutPriority priority);
// An absent identifier clears it.
const Constraint& setIdentifier(const Constraint& constraint, std::optional<std::string> identifier);
const Constraint& qmActivate(const Constraint& constraint);
const Constraint& qmDeactivate(const Constraint& constraint);
// A new, inactive constraint like the given one but for the multiplier; the given one
// keeps its state.
Constraint withMultiplier(const Constraint& constraint, double multiplier);

// Each returns the list it was given.
const Constraints& activate(const Constraints& constraints);
const Constraints& deactivate(const Constraints& constraints);
const Constraints& setPriority(const Constraints& constraints, ns::LayoutPriority priority);
const Constraints& setConstant(const Constraints& constraints, double constant);

struct LayoutConstraintCask {
    std::string code;
    Constraints constraints;

    LayoutConstraintCask(std::string code_, Constraints constraints_)
        : code(std::move(code_)), constraints(std::move(constraints_)) {}
    // The block runs once, here.
    LayoutConstraintCask(std::string code_, const std::function<Constraints()>& block)
        : code(std::move(code_)), constraints(block()) {}

    // Casks are told apart by their codes alone.
    friend bool operator==(const LayoutConstraintCask& a, const LayoutConstraintCask& b) { return a.code == b.code; }
};

}  // namespace qm
