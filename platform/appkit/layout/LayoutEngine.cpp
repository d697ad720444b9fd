/*
 * Turns a view tree into solver variables and constraints, solves them, and writes the results
 * back as frames. All rectangles are solved in one space whose origin is the root's top left
 * corner with y growing downward, and are converted to each parent's own orientation only on the
 * way out. A pass first gathers views and guides, then adds or keeps constraints, suggests current
 * positions for the variables, drops what the pass did not reach, and only then reads values. The
 * solver and its bookkeeping maps persist between passes, so unchanged constraints cost little,
 * and layout and fitting passes share that same state.
 */
#include "appkit/layout/LayoutEngine.h"

#include "appkit/View.h"
#include "appkit/Window.h"

#include "foundation/OSLog.h"

#include <cmath>
#include <functional>

namespace ns {

namespace {

using layout::Constraint;
using layout::Expression;
using layout::Relation;

// Built on first use, since it is a function-local static, and then shared by all later calls.
const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSLayoutConstraint");
    return l;
}

// Second half of the key into generated_, so one item can hold several independent groups of
// constraints, such as one for its intrinsic width and one for its height, each replaced on its
// own.
enum Kind { rootOrigin, rootSize, mask, intrinsicWidth, intrinsicHeight };

// Writes an attribute as a linear expression over the item's left, top, width and height. The
// variables describe the frame, while attributes refer to the alignment rectangle, so the insets
// go into the constant. Each assignment to constant lands in e because add hands back the
// expression it was called on.
Expression attributeExpression(const Voli& item, LayoutAttribute attribute) {
    const auto& v = item.layoutVariables();
    const cg::EdgeInsets in = item.layoutInsets();
    Expression e;
    switch (attribute) {
    case LayoutAttribute::left:
    case LayoutAttribute::leading:
        e.add(v.left, 1).constant = in.left;
        break;
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
        e.add(v.left, 1).add(v.width, 1).constant = -in.right;
        break;
    case LayoutAttribute::top:
        e.add(v.top, 1).constant = in.top;
        break;
    case LayoutAttribute::bottom:
        e.add(v.top, 1).add(v.height, 1).constant = -in.bottom;
        break;
    case LayoutAttribute::width:
        // A frame 84 wide with insets of 2 on both sides has an alignment width of 80.
        e.add(v.width, 1).constant = -in.left - in.right;
        break;
    case LayoutAttribute::height:
        e.add(v.height, 1).constant = -in.top - in.bottom;
        break;
    case LayoutAttribute::centerX:
        // Half the inset difference moves the centre from the frame to the alignment rectangle:
        // left 10, width 84, left inset 4 and right inset 0 give 10 + 42 + 2 = 54, the middle of
        // 14 to 94.
        e.add(v.left, 1).add(v.width, 0.5).constant = (in.left - in.right) / 2;
        break;
    case LayoutAttribute::centerY:
        e.add(v.top, 1).add(v.height, 0.5).constant = (in.top - in.bottom) / 2;
        break;
    case LayoutAttribute::firstBaseline:
        e.add(v.top, 1).constant = in.top + item.layoutFirstBaseline();
        break;
    case LayoutAttribute::lastBaseline:
        // Measured upward from the alignment bottom: top 0, height 30, bottom inset 2 and a
        // baseline offset of 5 give 23.
        e.add(v.top, 1).add(v.height, 1).constant = -in.bottom - item.layoutLastBaselineFromBottom();
        break;
    case LayoutAttribute::notAnAttribute:
        // Leaves the expression empty, with no variable term.
        break;
    }
    return e;
}

Relation solverRelation(LayoutRelation r) {
    switch (r) {
    case LayoutRelation::lessThanOrEqual: return Relation::lessOrEqual;
    case LayoutRelation::greaterThanOrEqual: return Relation::greaterOrEqual;
    case LayoutRelation::equal: break;
    }
    return Relation::equal;
}

// The view's frame in layout space, from the frames of its superviews.
cg::Rect layoutRectOf(const View& view, const View& root) {
    // The recursion ends here, and the root's own frame origin is ignored. The view must lie in
    // the root's subtree, because the walk dereferences each superview until it meets the root.
    if (&view == &root) return {0, 0, view.frame().size.width, view.frame().size.height};
    const auto parent = view.superview();
    const cg::Rect p = layoutRectOf(*parent, root);
    const cg::Rect f = view.frame();
    // An unflipped parent counts y from its bottom edge: with a parent height of 100, a frame at y
    // 10 with height 20 has its top at 100 - 10 - 20 = 70.
    const cg::Float y = parent->isFlipped() ? f.origin.y : p.size.height - f.origin.y - f.size.height;
    return {p.origin.x + f.origin.x, p.origin.y + y, f.size.width, f.size.height};
}

cg::Rect solvedRect(const Voli& item) {
    const auto& v = item.layoutVariables();
    return {v.left.value(), v.top.value(), v.width.value(), v.height.value()};
}

// A layout-space rectangle in the coordinates of the parent whose layout-space
// rectangle is given, edges rounded to device pixels.
cg::Rect toParent(cg::Rect r, cg::Rect parent, bool parentFlipped, double scale) {
    // Edges are rounded rather than sizes, so siblings that share an edge still meet after
    // rounding. At scale 2, a left of 10.3 and a width of 5.3 give edges 10.5 and 15.5, hence a
    // width of 5.
    auto round = [scale](cg::Float v) { return std::round(v * scale) / scale; };
    const cg::Float left = round(r.origin.x - parent.origin.x);
    const cg::Float right = round(r.origin.x + r.size.width - parent.origin.x);
    cg::Float top = round(r.origin.y - parent.origin.y);
    cg::Float bottom = round(r.origin.y + r.size.height - parent.origin.y);
    if (!parentFlipped) {
        const cg::Float h = round(parent.size.height);
        // The pair is computed in full before either variable is assigned, so both results use the
        // old edges. With h 100, top 70 and bottom 90 become 10 and 30.
        std::tie(top, bottom) = std::pair{h - bottom, h - top};
    }
    // Widths and heights are clamped at zero, since a solution may put the right edge left of the
    // left edge.
    return {left, top, std::max<cg::Float>(right - left, 0), std::max<cg::Float>(bottom - top, 0)};
}

}  // namespace

// Walks in preorder, so each view comes before its subviews and the root is first. The raw
// pointers are used only within the current pass.
void LayoutEngine::collect(View& view, std::vector<View*>& views, std::vector<LayoutGuide*>& guides) {
    views.push_back(&view);
    for (const auto& g : view.layoutGuides()) guides.push_back(g.get());
    for (const auto& s : view.subviews()) collect(*s, views, guides);
}

// Registers the item's four variables as edit variables and suggests the given rectangle for them.
// These weak pulls hold an item where it is wherever constraints leave it free. Only width and
// height take sizeStrength; left and top use stayStrength.
void LayoutEngine::ensureItem(const Voli& item, cg::Rect r, float sizeStrength) {
    auto it = items_.find(&item);
    // The map is keyed by address, so comparing variables is what tells a new item from a former
    // one. The entry's own variables are used to take the former item's edits out of the solver.
    if (it != items_.end() && !(it->second.variables.left == item.layoutVariables().left)) {
        // Another item at the address of one that went away.
        for (const auto* v : {&it->second.variables.left, &it->second.variables.top, &it->second.variables.width,
                              &it->second.variables.height})
            solver_.removeEditVariable(*v);
        items_.erase(it);
        it = items_.end();
    }
    if (it == items_.end()) {
        it = items_.emplace(&item, ItemState{item.layoutVariables(), sizeStrength, false}).first;
        const auto& v = it->second.variables;
        solver_.addEditVariable(v.left, stayStrength);
        solver_.addEditVariable(v.top, stayStrength);
        solver_.addEditVariable(v.width, sizeStrength);
        solver_.addEditVariable(v.height, sizeStrength);
    } else if (it->second.sizeStrength != sizeStrength) {
        const auto& v = it->second.variables;
        // A strength is fixed when the edit variable is added, so changing it means removing and
        // adding again. The suggestions below then give the fresh edits their values.
        for (const auto* var : {&v.width, &v.height}) {
            solver_.removeEditVariable(*var);
            solver_.addEditVariable(*var, sizeStrength);
        }
        it->second.sizeStrength = sizeStrength;
    }
    it->second.seen = true;
    const auto& v = it->second.variables;
    solver_.suggestValue(v.left, r.origin.x);
    solver_.suggestValue(v.top, r.origin.y);
    solver_.suggestValue(v.width, r.size.width);
    solver_.suggestValue(v.height, r.size.height);
}

// Keeps one group of constraints per item and kind, and rebuilds it only when key changes. Numbers
// that make depends on belong in key; a change missing from it would leave the old constraints in
// the solver. make runs before this returns, so it may capture locals by reference.
void LayoutEngine::generate(const Voli* item, int kind, std::vector<double> key,
                            const std::function<std::vector<Constraint>()>& make) {
    auto& g = generated_[{item, kind}];
    g.seen = true;
    // An empty group is rebuilt on every pass, which costs nothing more than calling make. The
    // entry is marked as seen before this return, or dropUnseen would remove a group that is still
    // wanted.
    if (!g.constraints.empty() && g.key == key) return;
    for (const auto& c : g.constraints) solver_.removeConstraint(c);
    g.key = std::move(key);
    g.constraints = make();
    for (const auto& c : g.constraints)
        if (solver_.addConstraint(c) == layout::Solver::Result::unsatisfiable)
            logger().error("Unable to simultaneously satisfy the constraints of a view's own frame or size");
}

// Brings one constraint into the solver, or keeps it if nothing changed. The first item must not
// be null; solve checks that before calling.
void LayoutEngine::install(const std::shared_ptr<LayoutConstraint>& constraint) {
    auto it = installed_.find(constraint.get());
    if (it != installed_.end()) {
        // The weak pointer guards against a different constraint allocated at the same address,
        // and the version against a change to the same one. An entry without a solved form also
        // returns here, so a constraint that could not be satisfied is neither retried nor logged
        // again while its version stands.
        if (it->second.constraint.lock() == constraint && it->second.version == constraint->version()) {
            it->second.seen = true;
            return;
        }
        if (it->second.solved) solver_.removeConstraint(*it->second.solved);
        installed_.erase(it);
    }
    Installed entry{constraint, constraint->version(), std::nullopt, true};
    const auto first = constraint->firstItem();
    const auto second = constraint->secondItem();
    Expression lhs = attributeExpression(*first, constraint->firstAttribute());
    Expression rhs(constraint->constant());
    // Without a second attribute the right side is just the constant. Otherwise a width of half
    // another item's width plus 8 becomes 8 plus that width expression times 0.5.
    if (second && constraint->secondAttribute() != LayoutAttribute::notAnAttribute)
        rhs.add(attributeExpression(*second, constraint->secondAttribute()), constraint->multiplier());
    Constraint solved(lhs, solverRelation(constraint->relation()), rhs,
                      std::min(constraint->priority(), LayoutPriorityValue::required));
    if (solver_.addConstraint(solved) == layout::Solver::Result::added) {
        entry.solved = solved;
    } else {
        logger().error("Unable to simultaneously satisfy constraints. Will attempt to recover by breaking "
                       "%{public}s",
                       constraint->description());
    }
    installed_.emplace(constraint.get(), std::move(entry));
}

// Sweeps away what the pass did not mark and clears the marks on the rest for the next pass. It
// must run after every install, generate and ensureItem of a pass, since anything not yet marked
// would be removed. Constraints go before the edit variables of the items they may mention.
void LayoutEngine::dropUnseen() {
    for (auto it = installed_.begin(); it != installed_.end();) {
        if (it->second.seen) {
            it->second.seen = false;
            ++it;
            continue;
        }
        if (it->second.solved) solver_.removeConstraint(*it->second.solved);
        it = installed_.erase(it);
    }
    for (auto it = generated_.begin(); it != generated_.end();) {
        if (it->second.seen) {
            it->second.seen = false;
            ++it;
            continue;
        }
        for (const auto& c : it->second.constraints) solver_.removeConstraint(c);
        it = generated_.erase(it);
    }
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->second.seen) {
            it->second.seen = false;
            ++it;
            continue;
        }
        const auto& v = it->second.variables;
        for (const auto* var : {&v.left, &v.top, &v.width, &v.height}) solver_.removeEditVariable(*var);
        it = items_.erase(it);
    }
}

// Both modes run the same steps on the same solver; they differ in how the root's size is held and
// in whether frames are written.
void LayoutEngine::solve(View& root, Mode mode) {
    std::vector<View*> views;
    std::vector<LayoutGuide*> guides;
    collect(root, views, guides);
    for (View* v : views) {
        const auto& var = v->layoutVariables();
        if (v == &root) {
            generate(v, rootOrigin, {}, [&] {
                return std::vector{Constraint(var.left, Relation::equal, 0), Constraint(var.top, Relation::equal, 0)};
            });
            if (mode == Mode::fitting || !v->translatesAutoresizingMaskIntoConstraints()) {
                // Intrinsic sizes of the root apply as for any other view.
            } else {
                continue;
            }
        } else if (v->translatesAutoresizingMaskIntoConstraints()) {
            // A view that translates its mask has its frame turned into four equalities relative
            // to its parent, so its current frame is input to the solver, not output.
            const auto parent = v->superview();
            const cg::Rect f = v->frame();
            const bool flipped = parent->isFlipped();
            generate(v, mask, {f.origin.x, f.origin.y, f.size.width, f.size.height, flipped ? 1.0 : 0.0}, [&] {
                const auto& p = parent->layoutVariables();
                Expression left = Expression(p.left).add(Expression(f.origin.x));
                // With an unflipped parent the offset is tied to the parent's bottom edge through
                // its height variable. The view thus keeps its distance from the bottom if the
                // solved parent height differs from the current one.
                Expression top = flipped ? Expression(p.top).add(Expression(f.origin.y))
                                         : Expression(p.top).add(p.height, 1).add(Expression(-f.origin.y - f.size.height));
                return std::vector{Constraint(var.left, Relation::equal, left), Constraint(var.top, Relation::equal, top),
                                   Constraint(var.width, Relation::equal, f.size.width),
                                   Constraint(var.height, Relation::equal, f.size.height)};
            });
            continue;
        }
        const cg::Size intrinsic = v->intrinsicContentSize();
        const cg::EdgeInsets in = v->alignmentRectInsets();
        // Splits an intrinsic size into two inequalities with separate strengths: hugging resists
        // growth and compression resistance resists shrinking. For an intrinsic width of 80 and
        // insets totalling 4, both meet at a width variable of 84.
        auto sizeConstraints = [&](const layout::Variable& length, double insets, double value, float hug, float resist) {
            Expression alignLength = Expression(length).add(Expression(-insets));
            return std::vector{Constraint(alignLength, Relation::lessOrEqual, value, hug),
                               Constraint(alignLength, Relation::greaterOrEqual, value, resist)};
        };
        // When a view stops reporting a metric, its earlier group is not marked in this pass and
        // is dropped at the end.
        if (intrinsic.width != View::noIntrinsicMetric) {
            const float hug = v->contentHuggingPriority(LayoutOrientation::horizontal);
            const float resist = v->contentCompressionResistancePriority(LayoutOrientation::horizontal);
            generate(v, intrinsicWidth, {intrinsic.width, hug, resist, in.left + in.right},
                     [&] { return sizeConstraints(var.width, in.left + in.right, intrinsic.width, hug, resist); });
        }
        if (intrinsic.height != View::noIntrinsicMetric) {
            const float hug = v->contentHuggingPriority(LayoutOrientation::vertical);
            const float resist = v->contentCompressionResistancePriority(LayoutOrientation::vertical);
            generate(v, intrinsicHeight, {intrinsic.height, hug, resist, in.top + in.bottom},
                     [&] { return sizeConstraints(var.height, in.top + in.bottom, intrinsic.height, hug, resist); });
        }
    }

    // Constraints whose items are not both in this tree wait until they are.
    std::unordered_map<const View*, bool> inTree;
    for (View* v : views) inTree[v] = true;
    // A null item counts as absent, as does one whose owner view is gone or outside this tree. A
    // null second item is let through separately below, since a constraint may involve one item
    // only.
    auto present = [&](const std::shared_ptr<Voli>& item) {
        if (!item) return false;
        const auto owner = item->layoutOwnerView();
        return owner && inTree.count(owner.get());
    };
    for (View* v : views)
        for (const auto& c : v->constraints()) {
            const auto second = c->secondItem();
            if (!present(c->firstItem()) || (second && !present(second))) continue;
            install(c);
        }
    // Stays come after the constraints: rows then start from the items' own variables,
    // which saves most pivots of a first layout.
    std::unordered_map<const View*, cg::Rect> rects;
    // These rectangles come from the frames as they stand before solving, so they serve as the
    // starting suggestions. They are also kept for the guides, whose owners are all among these
    // views.
    for (View* v : views) {
        cg::Rect r = layoutRectOf(*v, root);
        rects.emplace(v, r);
        if (v != &root) {
            ensureItem(*v, r);
            continue;
        }
        // A window's content may change the window's size; a root of its own keeps its
        // frame while it translates its mask; fitting pulls the size toward zero.
        float strength = LayoutPriorityValue::windowSizeStayPut;
        if (mode == Mode::fitting) {
            strength = LayoutPriorityValue::fittingSizeCompression;
            r.size = {0, 0};
        } else if (v->translatesAutoresizingMaskIntoConstraints() && !v->window()) {
            strength = LayoutPriorityValue::required;
        }
        // A required size is solved as constants, which keeps the rows short; a weaker
        // one follows suggestions, which makes resizing a window cheap.
        ensureItem(*v, r, strength == LayoutPriorityValue::required ? stayStrength : strength);
        const cg::Size size = r.size;
        const bool fixedSize = strength == LayoutPriorityValue::required;
        // The third key entry separates a fixed size from a suggested one even when the numbers
        // agree: going from a required 0 by 0 root to a fitting pass changes 1 to 0, which removes
        // the required equalities.
        generate(v, rootSize, {size.width, size.height, fixedSize ? 1.0 : 0.0}, [&] {
            if (!fixedSize) return std::vector<Constraint>{};
            const auto& var = v->layoutVariables();
            return std::vector{Constraint(var.width, Relation::equal, size.width),
                               Constraint(var.height, Relation::equal, size.height)};
        });
    }
    for (LayoutGuide* g : guides) {
        const auto owner = g->owningView();
        const cg::Rect o = rects.at(owner.get());
        const cg::Rect f = g->frame();
        const cg::Float y = owner->isFlipped() ? f.origin.y : o.size.height - f.origin.y - f.size.height;
        ensureItem(*g, {o.origin.x + f.origin.x, o.origin.y + y, f.size.width, f.size.height});
    }

    // Comes before updateVariables so that the values read afterwards owe nothing to constraints
    // or items that have left the tree.
    dropUnseen();
    solver_.updateVariables();
    if (mode == Mode::apply) apply(root, views, guides);
}

// Copies solved values into frames, so it relies on updateVariables having run. applying_ is true
// for the duration, and the local struct's destructor clears it on every way out, including an
// exception.
void LayoutEngine::apply(View& root, const std::vector<View*>& views, const std::vector<LayoutGuide*>& guides) {
    applying_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{applying_};
    const double scale = root.backingScaleFactor();
    for (View* v : views) {
        const cg::Rect solved = solvedRect(*v);
        if (v == &root) {
            // Passing the root as its own parent cancels the origin and leaves only the rounded
            // size.
            const cg::Rect r = toParent(solved, solved, true, scale);
            if (auto w = root.window(); w && w->contentView().get() == &root) {
                // The window is told of a new size only when it differs from the current one. The
                // content view's frame is not set here.
                if (!(r.size == root.frame().size)) w->contentSizeFollowsLayout(r.size);
            } else if (!root.translatesAutoresizingMaskIntoConstraints()) {
                root.setFrameSize(r.size);
            }
            continue;
        }
        if (v->translatesAutoresizingMaskIntoConstraints()) continue;
        const auto parent = v->superview();
        // The offset is taken from the parent's unrounded solved rectangle, so a parent's rounding
        // does not add to that of its children.
        v->setFrame(toParent(solved, solvedRect(*parent), parent->isFlipped(), scale));
    }
    for (LayoutGuide* g : guides) {
        const auto owner = g->owningView();
        g->frame_ = toParent(solvedRect(*g), solvedRect(*owner), owner->isFlipped(), scale);
    }
}

void LayoutEngine::layout(View& root) { solve(root, Mode::apply); }

// Reports on the state left by the last solve; one undetermined variable out of the four is
// enough. An item that solve did not register gives false.
bool LayoutEngine::isAmbiguous(const Voli& item) const {
    auto it = items_.find(&item);
    if (it == items_.end()) return false;
    const auto& v = it->second.variables;
    for (const auto* var : {&v.left, &v.top, &v.width, &v.height})
        if (solver_.isUndetermined(*var, stayStrength)) return true;
    return false;
}

// Solves with the root size pulled toward zero and leaves all frames as they were. The next layout
// call restores the root's usual size handling through the changed strength and key.
cg::Size LayoutEngine::fittingSize(View& view) {
    solve(view, Mode::fitting);
    const auto& v = view.layoutVariables();
    // Rounds up so content is not cut off, with a small allowance for numerical noise: 100.0000001
    // gives 100, while 100.2 gives 101.
    return {std::ceil(v.width.value() - 1e-6), std::ceil(v.height.value() - 1e-6)};
}

}  // namespace ns
