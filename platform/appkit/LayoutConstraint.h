// Stand-in for AppKit's NSLayoutConstraint and NSLayoutGuide, and Voli, the common base
// of the items that constraints relate (views and layout guides). A constraint is made
// with the item-based constructor: first.attribute relation second.attribute ×
// multiplier + constant, at a priority. Activating it installs it on the nearest common
// ancestor of its items (or on its first item when they share none yet); the window's
// layout pass solves every active constraint of the tree. A constant or multiplier that
// is not finite is refused at activation with a log line, so one bad value cannot break
// every later layout of its window.
// Not covered: layout anchors, leading and trailing as anything but left and right,
// archiving (shouldBeArchived is kept as a flag), the visual format language.
#pragma once

#include "appkit/layout/Solver.h"
#include "coregraphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class View;

// NSLayoutConstraint.Attribute raw values.
enum class LayoutAttribute : int {
    notAnAttribute = 0,
    left = 1,
    right = 2,
    top = 3,
    bottom = 4,
    leading = 5,
    trailing = 6,
    width = 7,
    height = 8,
    centerX = 9,
    centerY = 10,
    lastBaseline = 11,
    firstBaseline = 12,
};

// NSLayoutConstraint.Relation raw values.
enum class LayoutRelation : int { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };

// NSLayoutConstraint.Orientation raw values.
enum class LayoutOrientation : int { horizontal = 0, vertical = 1 };

// NSLayoutConstraint.Priority.
using LayoutPriority = float;
namespace LayoutPriorityValue {
inline constexpr LayoutPriority required = 1000;
inline constexpr LayoutPriority defaultHigh = 750;
inline constexpr LayoutPriority dragThatCanResizeWindow = 510;
inline constexpr LayoutPriority windowSizeStayPut = 500;
inline constexpr LayoutPriority defaultLow = 250;
inline constexpr LayoutPriority fittingSizeCompression = 50;
}  // namespace LayoutPriorityValue

// "left", "width", "centerY", ... as constraint descriptions print them.
std::string attributeName(LayoutAttribute attribute);

// A layout item: its frame edges are solver variables, in the layout space of its tree
// (x to the right, y downward, from the top left of the tree's root).
class Voli {
public:
    Voli();
    virtual ~Voli() = default;
    Voli(const Voli&) = delete;
    Voli& operator=(const Voli&) = delete;

    // The view itself, or the view that owns a guide.
    virtual std::shared_ptr<View> layoutOwnerView() const = 0;
    virtual std::string description() const = 0;
    // The item's part that constraints relate; a view's alignment rectangle differs
    // from its frame by its alignment insets.
    virtual cg::EdgeInsets layoutInsets() const { return {}; }
    virtual double layoutFirstBaseline() const { return 0; }
    virtual double layoutLastBaselineFromBottom() const { return 0; }

    struct Variables {
        layout::Variable left, top, width, height;
    };
    const Variables& layoutVariables() const { return variables_; }

private:
    Variables variables_;
};

class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
public:
    // constraintWithItem:attribute:relatedBy:toItem:attribute:multiplier:constant:
    static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<Voli>& firstItem,
                                                  LayoutAttribute firstAttribute, LayoutRelation relation,
                                                  const std::shared_ptr<Voli>& secondItem,
                                                  LayoutAttribute secondAttribute, double multiplier, double constant);
    LayoutConstraint(const std::shared_ptr<Voli>& firstItem, LayoutAttribute firstAttribute, LayoutRelation relation,
                     const std::shared_ptr<Voli>& secondItem, LayoutAttribute secondAttribute, double multiplier,
                     double constant);

    std::shared_ptr<Voli> firstItem() const { return firstItem_.lock(); }
    std::shared_ptr<Voli> secondItem() const { return secondItem_.lock(); }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    LayoutRelation relation() const { return relation_; }
    double multiplier() const { return multiplier_; }

    double constant() const { return constant_; }
    void setConstant(double constant);
    LayoutPriority priority() const { return priority_; }
    void setPriority(LayoutPriority priority);
    const std::optional<std::string>& identifier() const { return identifier_; }
    void setIdentifier(std::optional<std::string> identifier) { identifier_ = std::move(identifier); }
    bool shouldBeArchived = false;

    bool isActive() const { return active_; }
    // Installs on (or removes from) the nearest common ancestor of the items.
    void setActive(bool active);
    static void activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    // Counts changes that the layout pass must see.
    unsigned version() const { return version_; }
    // The view it is installed on.
    std::shared_ptr<View> installedView() const { return installedOn_.lock(); }

    // "<NSLayoutConstraint:0x... ns::View:0x....width == 200 (active)>"
    std::string description() const;

private:
    friend class View;
    void changed();
    bool finiteNumbers() const;

    std::weak_ptr<Voli> firstItem_;
    std::weak_ptr<Voli> secondItem_;
    LayoutAttribute firstAttribute_;
    LayoutAttribute secondAttribute_;
    LayoutRelation relation_;
    double multiplier_;
    double constant_;
    LayoutPriority priority_ = LayoutPriorityValue::required;
    std::optional<std::string> identifier_;
    bool active_ = false;
    unsigned version_ = 0;
    std::weak_ptr<View> installedOn_;
};

using LayoutConstraints = std::vector<std::shared_ptr<LayoutConstraint>>;

// NSLayoutGuide: a rectangle in its owning view's coordinates that constraints place.
class LayoutGuide : public Voli, public std::enable_shared_from_this<LayoutGuide> {
public:
    static std::shared_ptr<LayoutGuide> make() { return std::make_shared<LayoutGuide>(); }
    std::shared_ptr<View> owningView() const { return owningView_.lock(); }
    std::shared_ptr<View> layoutOwnerView() const override { return owningView(); }
    std::string identifier;
    // The solved rectangle in the owning view's coordinates.
    cg::Rect frame() const { return frame_; }
    bool hasAmbiguousLayout() const;
    std::string description() const override;

private:
    friend class View;
    friend class LayoutEngine;
    std::weak_ptr<View> owningView_;
    cg::Rect frame_;
};

}  // namespace ns
