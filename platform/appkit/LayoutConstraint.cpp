/*
 * Builds, installs, edits and describes layout constraints, and tells whether a layout guide is
 * ambiguous. Activation picks a view with installationView(), adds the constraint to that view's
 * list and requests layout; later edits pass through changed(), which raises the version and
 * requests layout from the same view. A constant or multiplier that is not finite is refused at
 * activation, and setConstant() refuses such a constant while the constraint is active, so an
 * inactive one may hold it.
 */
#include "appkit/LayoutConstraint.h"

#include "appkit/View.h"
#include "appkit/layout/LayoutEngine.h"

#include "foundation/OSLog.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSLayoutConstraint");
    return l;
}

std::string itemName(const std::shared_ptr<Voli>& item) {
    if (!item) return "nil";
    if (auto view = std::dynamic_pointer_cast<View>(item))
        return fmt::format("{}:{}", view->className(), static_cast<const void*>(view.get()));
    return fmt::format("NSLayoutGuide:{}", static_cast<const void*>(item.get()));
}

// The nearest view that holds both items' views, or the first item's view when they
// share none yet.
std::shared_ptr<View> installationView(const std::shared_ptr<Voli>& first, const std::shared_ptr<Voli>& second) {
    // A constraint such as width == 100 has no second item and goes on the first item's view; two
    // siblings go on the parent they share.
    auto a = first ? first->layoutOwnerView() : nullptr;
    auto b = second ? second->layoutOwnerView() : nullptr;
    if (!a) return b;
    if (!b) return a;
    for (auto v = a; v; v = v->superview())
        if (b->isDescendantOf(*v)) return v;
    return a;
}

}  // namespace

std::string attributeName(LayoutAttribute attribute) {
    switch (attribute) {
    case LayoutAttribute::notAnAttribute: return "notAnAttribute";
    case LayoutAttribute::left: return "left";
    case LayoutAttribute::right: return "right";
    case LayoutAttribute::top: return "top";
    case LayoutAttribute::bottom: return "bottom";
    case LayoutAttribute::leading: return "leading";
    case LayoutAttribute::trailing: return "trailing";
    case LayoutAttribute::width: return "width";
    case LayoutAttribute::height: return "height";
    case LayoutAttribute::centerX: return "centerX";
    case LayoutAttribute::centerY: return "centerY";
    case LayoutAttribute::lastBaseline: return "lastBaseline";
    case LayoutAttribute::firstBaseline: return "firstBaseline";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return fmt::format("attribute {}", static_cast<int>(attribute));
}

Voli::Voli() = default;

LayoutConstraint::LayoutConstraint(const std::shared_ptr<Voli>& firstItem, LayoutAttribute firstAttribute,
                                   LayoutRelation relation, const std::shared_ptr<Voli>& secondItem,
                                   LayoutAttribute secondAttribute, double multiplier, double constant)
    : firstItem_(firstItem),
      secondItem_(secondItem),
      firstAttribute_(firstAttribute),
      secondAttribute_(secondAttribute),
      relation_(relation),
      multiplier_(multiplier),
      constant_(constant) {}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<Voli>& firstItem,
                                                         LayoutAttribute firstAttribute, LayoutRelation relation,
                                                         const std::shared_ptr<Voli>& secondItem,
                                                         LayoutAttribute secondAttribute, double multiplier,
                                                         double constant) {
    return std::make_shared<LayoutConstraint>(firstItem, firstAttribute, relation, secondItem, secondAttribute,
                                              multiplier, constant);
}

bool LayoutConstraint::finiteNumbers() const { return std::isfinite(constant_) && std::isfinite(multiplier_); }

// The version rises even while inactive; layout is requested only when active and the view still
// exists.
void LayoutConstraint::changed() {
    ++version_;
    if (active_)
        if (auto view = installedView()) view->setNeedsLayout(true);
}

void LayoutConstraint::setConstant(double constant) {
    if (constant == constant_) return;
    if (active_ && !std::isfinite(constant)) {
        logger().error("Refused a constant that is not finite for the active constraint %{public}s", description());
        return;
    }
    constant_ = constant;
    changed();
}

void LayoutConstraint::setPriority(LayoutPriority priority) {
    if (priority == priority_) return;
    // Out-of-range values are moved to the nearest limit, so 0 is stored as 1.
    priority_ = std::clamp(priority, LayoutPriority(1), LayoutPriorityValue::required);
    changed();
}

void LayoutConstraint::setActive(bool active) {
    // Without this, activating twice would put the constraint in the view's list twice.
    if (active == active_) return;
    if (!active) {
        if (auto view = installedView()) {
            std::erase_if(view->constraints_, [&](const auto& c) { return c.get() == this; });
            view->setNeedsLayout(true);
        }
        installedOn_.reset();
        active_ = false;
        return;
    }
    // This check and the one for a view come before any change, so a refused constraint stays
    // inactive and in no list.
    if (!finiteNumbers()) {
        logger().error("Refused to activate a constraint whose constant or multiplier is not finite: %{public}s",
                       description());
        return;
    }
    // The view is chosen at the moment of activation, and a repeated setActive(true) does not
    // choose again, so the items' place in the view tree at this point decides.
    auto view = installationView(firstItem(), secondItem());
    if (!view) {
        logger().error("Refused to activate a constraint that has no view to be installed on: %{public}s",
                       description());
        return;
    }
    active_ = true;
    installedOn_ = view;
    // shared_from_this() needs an object already owned by a shared_ptr, as make() creates it. The
    // list then shares ownership, so an active constraint can outlive the caller's pointer.
    view->constraints_.push_back(shared_from_this());
    view->setNeedsLayout(true);
}

void LayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    // Applied one by one: a refused constraint is logged and the rest are still activated.
    for (const auto& c : constraints) c->setActive(true);
}

void LayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) c->setActive(false);
}

std::string LayoutConstraint::description() const {
    static constexpr const char* relations[] = {"<=", "==", ">="};
    std::string text = fmt::format("<NSLayoutConstraint:{} ", static_cast<const void*>(this));
    if (identifier_) text += fmt::format("'{}' ", *identifier_);
    // The index below takes the relation's raw values as -1, 0 and 1 for <=, == and >=.
    text += fmt::format("{}.{} {} ", itemName(firstItem()), attributeName(firstAttribute_),
                        relations[static_cast<int>(relation_) + 1]);
    const auto second = secondItem();
    if (second && secondAttribute_ != LayoutAttribute::notAnAttribute) {
        text += fmt::format("{}.{}", itemName(second), attributeName(secondAttribute_));
        if (multiplier_ != 1) text += fmt::format(" * {}", cg::floatDescription(multiplier_));
        // The sign is written by hand: -8 prints as " - " and the text of 8, and 0 adds nothing.
        // NaN fails both comparisons, so it is tested by name to stay visible.
        if (constant_ > 0) text += fmt::format(" + {}", cg::floatDescription(constant_));
        else if (constant_ < 0 || std::isnan(constant_)) text += fmt::format(" - {}", cg::floatDescription(-constant_));
    } else {
        text += cg::floatDescription(constant_);
    }
    if (priority_ < LayoutPriorityValue::required) text += fmt::format(" @{}", cg::floatDescription(priority_));
    if (active_) text += " (active)";
    return text + ">";
}

bool LayoutGuide::hasAmbiguousLayout() const {
    auto owner = owningView();
    if (!owner) return true;
    // Layout runs first so that the engine is asked about the current constraints. A guide without
    // an owning view counts as ambiguous, one whose root has no engine does not.
    owner->layoutSubtreeIfNeeded();
    View& root = owner->layoutRoot();
    return root.engine_ && root.engine_->isAmbiguous(*this);
}

std::string LayoutGuide::description() const {
    return fmt::format("<NSLayoutGuide: {} \"{}\">", static_cast<const void*>(this), identifier);
}

}  // namespace ns
