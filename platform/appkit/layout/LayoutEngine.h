// The layout pass of one view tree: turns the tree's active constraints, the views'
// autoresizing masks and intrinsic sizes, and a weakest stay on every frame edge into
// solver constraints, keeps them in one incremental solver between passes (only what
// changed is removed and added again), and sets the solved frames. Layout space has x to
// the right and y downward from the root's top left; frames are converted back to each
// superview's y-up (or flipped) coordinates and rounded to device pixels.
#pragma once

#include "appkit/LayoutConstraint.h"
#include "appkit/layout/Solver.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ns {

class View;

class LayoutEngine {
public:
    // The strength of the stays that keep undetermined values where they were.
    static constexpr float stayStrength = 0;

    // Solves the tree of root and sets the frames.
    void layout(View& root);
    // True while layout() sets frames.
    bool isApplying() const { return applying_; }
    // After layout(): whether the item's frame is left free by the constraints.
    bool isAmbiguous(const Voli& item) const;
    // Solves the subtree of view alone with its size pulled toward zero; sets nothing.
    cg::Size fittingSize(View& view);

private:
    enum class Mode { apply, fitting };
    struct ItemState {
        Voli::Variables variables;
        float sizeStrength = stayStrength;
        bool seen = false;
    };
    struct Generated {
        std::vector<double> key;
        std::vector<layout::Constraint> constraints;
        bool seen = false;
    };
    struct Installed {
        std::weak_ptr<LayoutConstraint> constraint;
        unsigned version = 0;
        std::optional<layout::Constraint> solved;  // absent when refused
        bool seen = false;
    };

    void solve(View& root, Mode mode);
    void collect(View& view, std::vector<View*>& views, std::vector<LayoutGuide*>& guides);
    // The stays hold the rectangle; the root's size is held at sizeStrength, so that a
    // new window size is only a new suggestion.
    void ensureItem(const Voli& item, cg::Rect layoutRect, float sizeStrength = stayStrength);
    void generate(const Voli* item, int kind, std::vector<double> key,
                  const std::function<std::vector<layout::Constraint>()>& make);
    void install(const std::shared_ptr<LayoutConstraint>& constraint);
    void dropUnseen();
    void apply(View& root, const std::vector<View*>& views, const std::vector<LayoutGuide*>& guides);

    layout::Solver solver_;
    std::unordered_map<const Voli*, ItemState> items_;
    std::map<std::pair<const Voli*, int>, Generated> generated_;
    std::unordered_map<const LayoutConstraint*, Installed> installed_;
    bool applying_ = false;
};

}  // namespace ns
