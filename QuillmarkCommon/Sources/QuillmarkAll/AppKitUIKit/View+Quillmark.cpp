/*
 * Builds layout constraints for views: sizes and limits, links between neighbours, alignment, runs
 * and grids. The qcc functions only construct constraints; the qmb functions also put them into
 * effect, through activated for a single one, activate for a list, or addConstraints for a fixed
 * width and height pair. Construction ends in make, and spread is the shared engine behind runs
 * and grids. No state is kept here, but AppKit needs related views to share an ancestor before
 * activation, so the views must be in the hierarchy before a qmb call.
 */
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

#include "foundation/Fatal.h"

namespace qm {

namespace {

using A = ns::LayoutAttribute;
using R = ns::LayoutRelation;

// Reads as a.aa r multiplier * b.ba + constant; check the signs in the rest of the code against
// this form.
Constraint make(const Item& a, A aa, R r, const Item& b, A ba, double multiplier, double constant) {
    return ns::LayoutConstraint::make(a, aa, r, b, ba, multiplier, constant);
}
// Lets the two attributes differ, as edge to edge links need: eq(a, right, b, left, -8) ends a 8
// points before b begins.
Constraint eq(const Item& a, A aa, const Item& b, A ba, double constant = 0) {
    return make(a, aa, R::equal, b, ba, 1, constant);
}
Constraint eq(const Item& a, A attribute, const Item& b, double constant = 0) {
    return eq(a, attribute, b, attribute, constant);
}
// With no second item and notAnAttribute, the constant alone forms the right side, so the
// multiplier of 1 has no effect.
Constraint size(const ViewPtr& v, A attribute, R r, double value) {
    return make(v, attribute, r, nullptr, A::notAnAttribute, 1, value);
}
// An absent p keeps the priority the constraint was made with. This has to run before activation,
// since AppKit refuses to change a required priority on an installed constraint.
Constraint prioritized(Constraint c, Priority p) {
    if (p) c->setPriority(*p);
    return c;
}
// Hands the constraint back so that a qmb function can build, activate and return in one
// expression.
Constraint activated(Constraint c) {
    c->setActive(true);
    return c;
}
// Adds the constraints to v itself. That suits fixed sizes, which mention no other view; AppKit
// would reject a constraint here that names a view outside v's own subtree.
Constraints added(const ViewPtr& v, Constraints list) {
    v->addConstraints(list);
    return list;
}

// Spreads along one axis. start/end name the edges of the container on each side of the
// run, before/after the edges of a view facing its previous and next neighbour.
struct Axis {
    // The start is left or top and the end is the opposite edge. spread recognises a row by start
    // being left and treats anything else as a column.
    A start, end;
};

// Chains the views in list order from one container edge towards the other. A forward row of three
// with inset 10, spacing 8 and end inset 12 gives front.left = c.left + 10, two links of the form
// prev.right = v.left - 8, and back.right = c.right - 12. The result holds the start constraint,
// the links, the end constraint and then the pipes. With both insets and a pipe, n views give 2n
// constraints, here six.
Constraints spread(const ViewPtr& c, const Views& views, Inset inset, double spacing, bool forward, Inset endInset,
                   Pipe pipe, Axis axis, bool centres) {
    Constraints result, pipes;
    // Must come before the calls to front() and back(), which are undefined on an empty vector.
    if (views.empty()) return result;
    // A backward run begins at the right or bottom edge, so views.front() becomes the rightmost or
    // lowest view.
    const A start = forward ? axis.start : axis.end;
    const A finish = forward ? axis.end : axis.start;
    // A positive inset always lies inside the container.
    const double sign = start == A::left || start == A::top ? 1 : -1;
    // Without an inset the run is not tied to the container at this end and needs its position
    // from elsewhere. In a backward row the sign is -1, so an inset of 10 gives front.right =
    // c.right - 10.
    if (inset) result.push_back(eq(views.front(), start, c, sign * *inset));
    for (std::size_t k = 1; k < views.size(); ++k) {
        const auto& prev = views[k - 1];
        const auto& v = views[k];
        const A centre = axis.start == A::left ? A::centerX : A::centerY;
        // In this mode spacing is the distance between centres, not the gap between edges: two
        // views 50 wide with spacing 40 overlap by 10. The container insets still apply to the
        // outer edges of the first and last views.
        if (centres) {
            if (forward) result.push_back(eq(prev, centre, v, -spacing));
            else result.push_back(eq(v, centre, prev, -spacing));
        } else if (axis.start == A::left) {
            // Rows: prev.right = v.left − s, or v.right = prev.left − s.
            if (forward) result.push_back(eq(prev, A::right, v, A::left, -spacing));
            else result.push_back(eq(v, A::right, prev, A::left, -spacing));
        } else {
            // Columns: v.top = prev.bottom + s, or prev.top = v.bottom + s.
            if (forward) result.push_back(eq(v, A::top, prev, A::bottom, spacing));
            else result.push_back(eq(prev, A::top, v, A::bottom, spacing));
        }
        // Aligns each view with its predecessor on the cross axis, such as equal tops in a row.
        // The pipes are gathered apart so that they follow the end constraint in the result.
        if (pipe) pipes.push_back(eq(prev, *pipe, v));
    }
    // The far edge needs the opposite sign to stay inside: a forward run subtracts endInset from
    // right or bottom, a backward one adds it to left or top.
    if (endInset) result.push_back(eq(views.back(), finish, c, -sign * *endInset));
    result.insert(result.end(), pipes.begin(), pipes.end());
    return result;
}

constexpr Axis horizontal{A::left, A::right};
constexpr Axis vertical{A::top, A::bottom};

// Ties every later view to the first one rather than to its neighbour, so k does not build up:
// with k = 5 and a first width of 100, all the others are 95 wide. Fewer than two views give an
// empty list.
Constraints sameAll(const Views& views, A a, Priority p, std::optional<double> k) {
    Constraints result;
    for (std::size_t i = 1; i < views.size(); ++i)
        result.push_back(prioritized(eq(views.front(), a, views[i], k.value_or(0)), p));
    return result;
}

void append(Constraints& to, const Constraints& from) { to.insert(to.end(), from.begin(), from.end()); }

// Cuts the list into groups of k, lays each group along one axis and then lays the groups' first
// views along the other. Seven views with k = 3 form groups of 3, 3 and 1. They give 12 equal size
// constraints, 6 for each full group, 1 for the short one and 4 for the run of first views, 29 in
// total.
Constraints matrix2(const ViewPtr& c, const Views& views, int k, cg::Size spacing, cg::EdgeInsets padding,
                    bool byColumns) {
    // The test for k < 1 has to come first: a negative k would turn into a huge unsigned value in
    // the comparison, and a zero step would keep the loop below from advancing. Fewer views than k
    // would leave no full group to fix the common size.
    if (k < 1 || views.size() < std::size_t(k)) qm::fatal("");
    // Equal sizes combined with full groups pinned at both ends settle the cell size. In a
    // container 340 wide with side paddings of 10, spacing 10 and three columns, each view gets
    // (340 - 20 - 20) / 3 = 100.
    Constraints result = sameAll(views, A::width, {}, {});
    append(result, sameAll(views, A::height, {}, {}));
    Views firsts;
    for (std::size_t i = 0; i < views.size(); i += std::size_t(k)) {
        // The end is clamped to the list size, so the last group may be shorter than k.
        const Views group(views.begin() + long(i), views.begin() + long(std::min(views.size(), i + std::size_t(k))));
        firsts.push_back(group.front());
        // Only a full group may be closed at the far padding. Closing a single leftover view in
        // the 340 wide example would demand a width of 320 against the shared 100.
        if (group.size() == std::size_t(k)) {
            if (byColumns)
                append(result, spread(c, group, padding.left, spacing.width, true, padding.right, A::top, horizontal, false));
            else
                append(result, spread(c, group, padding.top, spacing.height, true, padding.bottom, A::left, vertical, false));
        } else {
            // The shorter last group starts at the padding and gets no end constraint.
            if (byColumns)
                append(result, spread(c, group, padding.left, spacing.width, true, {}, A::top, horizontal, false));
            else
                append(result, spread(c, group, padding.top, spacing.height, true, {}, A::left, vertical, false));
        }
    }
    // One view per group is enough to place the whole group, because the others follow it through
    // the pipe inside their group. The pipe used here agrees with the starting padding that each
    // group already has.
    if (byColumns)
        append(result, spread(c, firsts, padding.top, spacing.height, true, padding.bottom, A::left, vertical, false));
    else
        append(result, spread(c, firsts, padding.left, spacing.width, true, padding.right, A::top, horizontal, false));
    return result;
}

// Only these four have a defined inward direction, which qccAttach needs to pick a sign; centres,
// sizes, leading and trailing are refused.
bool isEdge(A edge) { return edge == A::left || edge == A::right || edge == A::top || edge == A::bottom; }

}  // namespace

// Null entries are skipped, so optional views can be listed directly. The list order becomes the
// subview order, in which later siblings are drawn above earlier ones.
void addSubviews(const ViewPtr& view, const Views& subviews) {
    for (const auto& v : subviews)
        if (v) view->addSubview(v);
}

// The width comes first and the height second in the result.
Constraints qccConstrainSize(const ViewPtr& v, cg::Size s) {
    return {size(v, A::width, R::equal, s.width), size(v, A::height, R::equal, s.height)};
}
Constraints qmbConstrainSize(const ViewPtr& v, cg::Size s) { return added(v, qccConstrainSize(v, s)); }

// An absent dimension is left free; with both absent the result is empty.
Constraints qccConstrainSize(const ViewPtr& v, std::optional<double> width, std::optional<double> height) {
    Constraints result;
    if (width) result.push_back(size(v, A::width, R::equal, *width));
    if (height) result.push_back(size(v, A::height, R::equal, *height));
    return result;
}
Constraints qmbConstrainSize(const ViewPtr& v, std::optional<double> width, std::optional<double> height) {
    return added(v, qccConstrainSize(v, width, height));
}

Constraint qccConstrainWidth(const ViewPtr& v, double width) { return size(v, A::width, R::equal, width); }
Constraint qmbConstrainWidth(const ViewPtr& v, double width) { return activated(qccConstrainWidth(v, width)); }
Constraint qccConstrainHeight(const ViewPtr& v, double height) { return size(v, A::height, R::equal, height); }
Constraint qmbConstrainHeight(const ViewPtr& v, double height) { return activated(qccConstrainHeight(v, height)); }
// Sets a lower bound only. The view may still grow, so something else has to decide its actual
// width.
Constraint qccRequireMinWidth(const ViewPtr& v, double width) {
    return size(v, A::width, R::greaterThanOrEqual, width);
}
Constraint qmbRequireMinWidth(const ViewPtr& v, double width) { return activated(qccRequireMinWidth(v, width)); }
Constraint qccRequireMinHeight(const ViewPtr& v, double height) {
    return size(v, A::height, R::greaterThanOrEqual, height);
}
Constraint qmbRequireMinHeight(const ViewPtr& v, double height) { return activated(qccRequireMinHeight(v, height)); }
Constraints qccRequireMinSize(const ViewPtr& v, cg::Size s) {
    return {qccRequireMinWidth(v, s.width), qccRequireMinHeight(v, s.height)};
}
Constraints qmbRequireMinSize(const ViewPtr& v, cg::Size s) { return activate(qccRequireMinSize(v, s)); }
// Sets an upper bound only; paired with qccRequireMinWidth it leaves a range.
Constraint qccLimitWidthTo(const ViewPtr& v, double width) { return size(v, A::width, R::lessThanOrEqual, width); }
Constraint qmbLimitWidthTo(const ViewPtr& v, double width) { return activated(qccLimitWidthTo(v, width)); }
Constraint qccLimitHeightTo(const ViewPtr& v, double height) {
    return size(v, A::height, R::lessThanOrEqual, height);
}
Constraint qmbLimitHeightTo(const ViewPtr& v, double height) { return activated(qccLimitHeightTo(v, height)); }
Constraints qccLimitSizeTo(const ViewPtr& v, cg::Size s) {
    return {qccLimitWidthTo(v, s.width), qccLimitHeightTo(v, s.height)};
}
Constraints qmbLimitSizeTo(const ViewPtr& v, cg::Size s) { return activate(qccLimitSizeTo(v, s)); }

// Either bound may be absent. When both are present the minimum must not exceed the maximum, or
// the pair cannot be satisfied. The minimum comes first in the result.
Constraints qccConstrainWidthBetween(const ViewPtr& v, std::optional<double> minimum, std::optional<double> maximum) {
    Constraints result;
    if (minimum) result.push_back(qccRequireMinWidth(v, *minimum));
    if (maximum) result.push_back(qccLimitWidthTo(v, *maximum));
    return result;
}
Constraints qmbConstrainWidthBetween(const ViewPtr& v, std::optional<double> minimum, std::optional<double> maximum) {
    return activate(qccConstrainWidthBetween(v, minimum, maximum));
}
Constraints qccConstrainHeightBetween(const ViewPtr& v, std::optional<double> minimum, std::optional<double> maximum) {
    Constraints result;
    if (minimum) result.push_back(qccRequireMinHeight(v, *minimum));
    if (maximum) result.push_back(qccLimitHeightTo(v, *maximum));
    return result;
}
Constraints qmbConstrainHeightBetween(const ViewPtr& v, std::optional<double> minimum, std::optional<double> maximum) {
    return activate(qccConstrainHeightBetween(v, minimum, maximum));
}

// The ratio is width over height: 1.5 makes a view 100 high 150 wide. Both sides name v, so one
// dimension must still be fixed by another constraint.
Constraint qccAspectRatio(const ViewPtr& v, double ratio) { return make(v, A::width, R::equal, v, A::height, ratio, 0); }
Constraint qmbAspectRatio(const ViewPtr& v, double ratio) { return activated(qccAspectRatio(v, ratio)); }

// Imitates an intrinsic size for a view that has none. Each dimension gets a lower bound at the
// resistance priority, which opposes shrinking, and an upper bound at the hugging priority, which
// opposes growing. With a width of 100, resistance 750 and hugging 250, a competing constraint at
// 500 can stretch the view but not squeeze it.
Constraints qccConstrainSizeHuggingAndCompressionResistance(const ViewPtr& v, cg::Size s, ns::LayoutPriority hHug,
                                                            ns::LayoutPriority hResist, ns::LayoutPriority vHug,
                                                            ns::LayoutPriority vResist) {
    const cg::Size intrinsic = v->intrinsicContentSize();
    // Both dimensions must lack an intrinsic metric; a view with even one of them stops the
    // process, as its own content size would compete with these bounds.
    if (intrinsic.width != ns::View::noIntrinsicMetric || intrinsic.height != ns::View::noIntrinsicMetric)
        qm::fatal("");
    Constraints result{size(v, A::width, R::greaterThanOrEqual, s.width),
                       size(v, A::height, R::greaterThanOrEqual, s.height),
                       size(v, A::width, R::lessThanOrEqual, s.width), size(v, A::height, R::lessThanOrEqual, s.height)};
    // The indices rely on the order of the list above: the two lower bounds, then the two upper
    // ones, width before height in each pair.
    result[0]->setPriority(hResist);
    result[1]->setPriority(vResist);
    result[2]->setPriority(hHug);
    result[3]->setPriority(vHug);
    return result;
}
Constraints qmbConstrainSizeHuggingAndCompressionResistance(const ViewPtr& v, cg::Size s, ns::LayoutPriority hHug,
                                                            ns::LayoutPriority hResist, ns::LayoutPriority vHug,
                                                            ns::LayoutPriority vResist) {
    return activate(qccConstrainSizeHuggingAndCompressionResistance(v, s, hHug, hResist, vHug, vResist));
}

// Puts a to the left of b: with spacing 8 and b starting at 100, a ends at 92. The unnamed first
// view takes no part in the constraint.
Constraint qccConnectHorizontally(const ViewPtr&, const ViewPtr& a, const ViewPtr& b, double spacing) {
    return eq(a, A::right, b, A::left, -spacing);
}
Constraint qmbConnectHorizontally(const ViewPtr& r, const ViewPtr& a, const ViewPtr& b, double spacing) {
    return activated(qccConnectHorizontally(r, a, b, spacing));
}
// Puts b below a, with b.top = a.bottom + spacing. Here b leads, so the spacing keeps its sign.
Constraint qccConnectVertically(const ViewPtr&, const ViewPtr& a, const ViewPtr& b, double spacing) {
    return eq(b, A::top, a, A::bottom, spacing);
}
Constraint qmbConnectVertically(const ViewPtr& r, const ViewPtr& a, const ViewPtr& b, double spacing) {
    return activated(qccConnectVertically(r, a, b, spacing));
}
// Spacing is measured from centre to centre, so b's centre lies that far to the right of a's
// whatever their widths.
Constraint qccLinkCentersHorizontally(const ViewPtr&, const ViewPtr& a, const ViewPtr& b, double spacing) {
    return eq(a, A::centerX, b, -spacing);
}
Constraint qmbLinkCentersHorizontally(const ViewPtr& r, const ViewPtr& a, const ViewPtr& b, double spacing) {
    return activated(qccLinkCentersHorizontally(r, a, b, spacing));
}
Constraint qccLinkCentersVertically(const ViewPtr&, const ViewPtr& a, const ViewPtr& b, double spacing) {
    return eq(a, A::centerY, b, -spacing);
}
Constraint qmbLinkCentersVertically(const ViewPtr& r, const ViewPtr& a, const ViewPtr& b, double spacing) {
    return activated(qccLinkCentersVertically(r, a, b, spacing));
}

// A positive inset moves v inward at any of the four edges: added at left and top, subtracted at
// right and bottom. If the container ends at 200, attaching right with inset 10 puts v.right at
// 190.
Constraint qccAttach(const ViewPtr& c, const ViewPtr& v, A edge, double inset) {
    if (!isEdge(edge)) qm::fatal("edge has wrong value");
    return eq(v, edge, c, edge == A::left || edge == A::top ? inset : -inset);
}
Constraint qmbAttach(const ViewPtr& c, const ViewPtr& v, A edge, double inset) {
    return activated(qccAttach(c, v, edge, inset));
}
Constraints qccAttachViews(const ViewPtr& c, const Views& views, A edge, double inset) {
    Constraints result;
    // The edge is checked inside qccAttach, once per view, so an empty list returns without any
    // check.
    for (const auto& v : views) result.push_back(qccAttach(c, v, edge, inset));
    return result;
}
Constraints qmbAttachViews(const ViewPtr& c, const Views& views, A edge, double inset) {
    return activate(qccAttachViews(c, views, edge, inset));
}

// A positive dx moves v to the right and a positive dy moves it down, the direction in which a top
// inset grows.
Constraints qccPlaceInCenter(const ViewPtr& c, const ViewPtr& v, double dx, double dy) {
    return {eq(v, A::centerX, c, dx), eq(v, A::centerY, c, dy)};
}
Constraints qmbPlaceInCenter(const ViewPtr& c, const ViewPtr& v, double dx, double dy) {
    return activate(qccPlaceInCenter(c, v, dx, dy));
}
Constraints qccPlaceInCenter(const ViewPtr& c, const ViewPtr& v, cg::Point offset) {
    return qccPlaceInCenter(c, v, offset.x, offset.y);
}
Constraints qmbPlaceInCenter(const ViewPtr& c, const ViewPtr& v, cg::Point offset) {
    return activate(qccPlaceInCenter(c, v, offset));
}
Constraint qccPlaceInCenterX(const ViewPtr& c, const ViewPtr& v, double offset) { return eq(v, A::centerX, c, offset); }
Constraint qmbPlaceInCenterX(const ViewPtr& c, const ViewPtr& v, double offset) {
    return activated(qccPlaceInCenterX(c, v, offset));
}
// Centres v on the view given as of; the unnamed first view does not enter the constraint.
Constraint qccPlaceInCenterX(const ViewPtr&, const ViewPtr& v, const ViewPtr& of, double offset) {
    return eq(v, A::centerX, of, offset);
}
Constraint qmbPlaceInCenterX(const ViewPtr& c, const ViewPtr& v, const ViewPtr& of, double offset) {
    return activated(qccPlaceInCenterX(c, v, of, offset));
}
// The multiplier scales the centre before the offset is added: with c's centre at 100, a
// multiplier of 0.5 and an offset of 10 put v's centre at 60.
Constraint qccPlaceInCenterY(const ViewPtr& c, const ViewPtr& v, double offset, double multiplier) {
    return make(v, A::centerY, R::equal, c, A::centerY, multiplier, offset);
}
Constraint qmbPlaceInCenterY(const ViewPtr& c, const ViewPtr& v, double offset, double multiplier) {
    return activated(qccPlaceInCenterY(c, v, offset, multiplier));
}
Constraint qccPlaceInCenterY(const ViewPtr&, const ViewPtr& v, const ViewPtr& of, double offset, double multiplier) {
    return make(v, A::centerY, R::equal, of, A::centerY, multiplier, offset);
}
Constraint qmbPlaceInCenterY(const ViewPtr& c, const ViewPtr& v, const ViewPtr& of, double offset, double multiplier) {
    return activated(qccPlaceInCenterY(c, v, of, offset, multiplier));
}
// Makes the same constraint as qmbPlaceInCenterX without going through its qcc form, so a change
// to qccPlaceInCenterX does not reach it.
Constraint qmbPlaceInCenterHorizontally(const ViewPtr& c, const ViewPtr& v, double offset) {
    return activated(eq(v, A::centerX, c, offset));
}
Constraint qmbPlaceInCenterVertically(const ViewPtr& c, const ViewPtr& v, double offset) {
    return activated(eq(v, A::centerY, c, offset));
}

// States c.a = with.a + k, where an absent k counts as 0, so a positive k makes c's value the
// larger one.
Constraint qccSame(const ViewPtr& c, A a, const ViewPtr& with, Priority p, std::optional<double> k) {
    return prioritized(eq(c, a, with, k.value_or(0)), p);
}
Constraint qmbSame(const ViewPtr& c, A a, const ViewPtr& with, Priority p, std::optional<double> k) {
    return activated(qccSame(c, a, with, p, k));
}
Constraints qccSame(const ViewPtr& c, const std::vector<A>& attributes, const ViewPtr& with, Priority p,
                    std::optional<double> k) {
    Constraints result;
    // Every attribute gets the same k, with no adjustment per edge: left and right with k = 10
    // shift c by 10 to the right and keep its width equal, rather than insetting it.
    for (A a : attributes) result.push_back(qccSame(c, a, with, p, k));
    return result;
}
Constraints qmbSame(const ViewPtr& c, const std::vector<A>& attributes, const ViewPtr& with, Priority p,
                    std::optional<double> k) {
    return activate(qccSame(c, attributes, with, p, k));
}
Constraints qccSame(const ViewPtr&, A a, const Views& views, Priority p, std::optional<double> k) {
    return sameAll(views, a, p, k);
}
Constraints qmbSame(const ViewPtr& r, A a, const Views& views, Priority p, std::optional<double> k) {
    return activate(qccSame(r, a, views, p, k));
}
Constraints qccSame(const ViewPtr&, const std::vector<A>& attributes, const Views& views, Priority p,
                    std::optional<double> k) {
    Constraints result;
    // Views form the outer loop, so the result is grouped by view: for left and width over three
    // views it holds left and width of the second, then left and width of the third.
    for (std::size_t i = 1; i < views.size(); ++i)
        for (A a : attributes) result.push_back(prioritized(eq(views.front(), a, views[i], k.value_or(0)), p));
    return result;
}
Constraints qmbSame(const ViewPtr& r, const std::vector<A>& attributes, const Views& views, Priority p,
                    std::optional<double> k) {
    return activate(qccSame(r, attributes, views, p, k));
}
// Links each view to the next, unlike qccSame, so the constant builds up: widths starting at 100
// with a constant of 5 run 100, 95, 90.
Constraints qccEqual(const ViewPtr&, A a, const Views& views, double constant) {
    Constraints result;
    // Written as i + 1 < size because size() - 1 would wrap to a huge value for an empty list.
    for (std::size_t i = 0; i + 1 < views.size(); ++i) result.push_back(eq(views[i], a, views[i + 1], constant));
    return result;
}
Constraints qmbEqual(const ViewPtr& r, A a, const Views& views, double constant) {
    return activate(qccEqual(r, a, views, constant));
}
// The constant is subtracted from the right side: c.a1 r multiplier * v.a2 - constant. With right,
// lessThanOrEqual, left, a multiplier of 1 and a constant of 8, c has to end at least 8 points
// before every listed view.
Constraints qccRelation(const ViewPtr& c, A a1, R r, const Views& views, A a2, double multiplier, double constant,
                        Priority p) {
    Constraints result;
    for (const auto& v : views) result.push_back(prioritized(make(c, a1, r, v, a2, multiplier, -constant), p));
    return result;
}
Constraints qmbRelation(const ViewPtr& c, A a1, R r, const Views& views, A a2, double multiplier, double constant,
                        Priority p) {
    return activate(qccRelation(c, a1, r, views, a2, multiplier, constant, p));
}
// The view to stands on the left side: to.a = multiplyBy * v.a + constant. If v is 40 wide, a
// factor of 2 and a constant of 5 make to 85 wide.
Constraint qccRelate(const ViewPtr&, const ViewPtr& v, A a, double multiplyBy, double constant, const ViewPtr& to,
                     Priority) {
    return make(to, a, R::equal, v, a, multiplyBy, constant);
}
Constraint qmbRelate(const ViewPtr& r, const ViewPtr& v, A a, double multiplyBy, double constant, const ViewPtr& to,
                     Priority p) {
    return activated(qccRelate(r, v, a, multiplyBy, constant, to, p));
}

// When leftToRight is false the first view sits at the right edge and inset is measured from
// there, while endInset applies at the left.
Constraints qccSpreadHorizontally(const ViewPtr& c, const Views& views, Inset inset, double spacing, bool leftToRight,
                                  Inset endInset, Pipe pipeBy) {
    return spread(c, views, inset, spacing, leftToRight, endInset, pipeBy, horizontal, false);
}
Constraints qmbSpreadHorizontally(const ViewPtr& c, const Views& views, Inset inset, double spacing, bool leftToRight,
                                  Inset endInset, Pipe pipeBy) {
    return activate(qccSpreadHorizontally(c, views, inset, spacing, leftToRight, endInset, pipeBy));
}
Constraints qccSpreadVertically(const ViewPtr& c, const Views& views, Inset inset, double spacing, bool topToBottom,
                                Inset endInset, Pipe pipeBy) {
    return spread(c, views, inset, spacing, topToBottom, endInset, pipeBy, vertical, false);
}
Constraints qmbSpreadVertically(const ViewPtr& c, const Views& views, Inset inset, double spacing, bool topToBottom,
                                Inset endInset, Pipe pipeBy) {
    return activate(qccSpreadVertically(c, views, inset, spacing, topToBottom, endInset, pipeBy));
}
// This flag runs opposite to the one in qccSpreadHorizontally, hence the negation before it
// reaches spread as forward.
Constraints qccLinkCentersHorizontally(const ViewPtr& c, const Views& views, Inset inset, double spacing,
                                       bool rightToLeft, Inset endInset, Pipe pipeBy) {
    return spread(c, views, inset, spacing, !rightToLeft, endInset, pipeBy, horizontal, true);
}
Constraints qmbLinkCentersHorizontally(const ViewPtr& c, const Views& views, Inset inset, double spacing,
                                       bool rightToLeft, Inset endInset, Pipe pipeBy) {
    return activate(qccLinkCentersHorizontally(c, views, inset, spacing, rightToLeft, endInset, pipeBy));
}
// As in the horizontal form, the flag is negated for spread: bottomToTop set to true puts the
// first view lowest.
Constraints qccLinkCentersVertically(const ViewPtr& c, const Views& views, Inset inset, double spacing,
                                     bool bottomToTop, Inset endInset, Pipe pipeBy) {
    return spread(c, views, inset, spacing, !bottomToTop, endInset, pipeBy, vertical, true);
}
Constraints qmbLinkCentersVertically(const ViewPtr& c, const Views& views, Inset inset, double spacing,
                                     bool bottomToTop, Inset endInset, Pipe pipeBy) {
    return activate(qccLinkCentersVertically(c, views, inset, spacing, bottomToTop, endInset, pipeBy));
}

// Links neighbours only, so n views give n - 1 constraints and none touches the container; the
// column as a whole must be placed by other constraints.
Constraints qccAdjacentVertically(const ViewPtr&, const Views& views, double spacing) {
    Constraints result;
    for (std::size_t k = 1; k < views.size(); ++k) result.push_back(eq(views[k], A::top, views[k - 1], A::bottom, spacing));
    return result;
}
Constraints qmbAdjacentVertically(const ViewPtr& r, const Views& views, double spacing) {
    return activate(qccAdjacentVertically(r, views, spacing));
}
// The same chain with the roles swapped: each view sits above the one before it, leaving views[0]
// lowest.
Constraints qccAdjacentVerticallyBottomUp(const ViewPtr&, const Views& views, double spacing) {
    Constraints result;
    for (std::size_t k = 1; k < views.size(); ++k) result.push_back(eq(views[k - 1], A::top, views[k], A::bottom, spacing));
    return result;
}
Constraints qmbAdjacentVerticallyBottomUp(const ViewPtr& r, const Views& views, double spacing) {
    return activate(qccAdjacentVerticallyBottomUp(r, views, spacing));
}
// Negates the spacing because the earlier view's right edge leads the equation, whereas the
// vertical chains lead with a top edge.
Constraints qccAdjacentHorizontally(const ViewPtr&, const Views& views, double spacing) {
    Constraints result;
    for (std::size_t k = 1; k < views.size(); ++k) result.push_back(eq(views[k - 1], A::right, views[k], A::left, -spacing));
    return result;
}
Constraints qmbAdjacentHorizontally(const ViewPtr& r, const Views& views, double spacing) {
    return activate(qccAdjacentHorizontally(r, views, spacing));
}
// Each later view ends where the previous one begins, less the spacing, so views[0] is rightmost.
Constraints qccAdjacentHorizontallyRTL(const ViewPtr&, const Views& views, double spacing) {
    Constraints result;
    for (std::size_t k = 1; k < views.size(); ++k) result.push_back(eq(views[k], A::right, views[k - 1], A::left, -spacing));
    return result;
}
Constraints qmbAdjacentHorizontallyRTL(const ViewPtr& r, const Views& views, double spacing) {
    return activate(qccAdjacentHorizontallyRTL(r, views, spacing));
}

Constraints qccSpreadAsMatrix(const ViewPtr& c, const Views& views, int columns, Inset startInset, double spacing,
                              Inset endInset) {
    // A column count below 1 has to be stopped here, as a zero step would never end the loop that
    // follows.
    if (views.empty() || columns < 1) qm::fatal("");
    const std::size_t k = std::size_t(columns);
    Constraints result;
    // Each group of k consecutive views runs from top to bottom. Unlike in matrix2, a shorter last
    // group is also given endInset.
    for (std::size_t i = 0; i < views.size(); i += k) {
        const Views group(views.begin() + long(i), views.begin() + long(std::min(views.size(), i + k)));
        append(result, spread(c, group, startInset, spacing, true, endInset, {}, vertical, false));
    }
    for (std::size_t h = 0; h < views.size() / k; ++h) {
        Views line;
        for (std::size_t i = 0; i < views.size(); ++i)
            if (i % k == h) line.push_back(views[i]);
        append(result, spread(c, line, startInset, spacing, true, endInset, {}, horizontal, false));
    }
    return result;
}
Constraints qmbSpreadAsMatrix(const ViewPtr& c, const Views& views, int columns, Inset startInset, double spacing,
                              Inset endInset) {
    return activate(qccSpreadAsMatrix(c, views, columns, startInset, spacing, endInset));
}
// The Columns and Rows types select the overload. Here the count is the number of views in a row,
// so views[1] lies to the right of views[0].
Constraints qccSpreadAsMatrix2(const ViewPtr& c, const Views& views, Columns columns, cg::Size spacing,
                               cg::EdgeInsets padding) {
    return matrix2(c, views, columns.count, spacing, padding, true);
}
Constraints qmbSpreadAsMatrix2(const ViewPtr& c, const Views& views, Columns columns, cg::Size spacing,
                               cg::EdgeInsets padding) {
    return activate(qccSpreadAsMatrix2(c, views, columns, spacing, padding));
}
// Here the count is the number of views in a column, and the list fills column by column, so
// views[1] lies below views[0].
Constraints qccSpreadAsMatrix2(const ViewPtr& c, const Views& views, Rows rows, cg::Size spacing,
                               cg::EdgeInsets padding) {
    return matrix2(c, views, rows.count, spacing, padding, false);
}
Constraints qmbSpreadAsMatrix2(const ViewPtr& c, const Views& views, Rows rows, cg::Size spacing,
                               cg::EdgeInsets padding) {
    return activate(qccSpreadAsMatrix2(c, views, rows, spacing, padding));
}

// Returns one inner list per view at the view's own index; with both dimensions absent those inner
// lists are empty.
std::vector<Constraints> qccConstrainSize(const Views& views, std::optional<double> width,
                                          std::optional<double> height) {
    std::vector<Constraints> result;
    for (const auto& v : views) result.push_back(qccConstrainSize(v, width, height));
    return result;
}
std::vector<Constraints> qmbConstrainSize(const Views& views, std::optional<double> width,
                                          std::optional<double> height) {
    std::vector<Constraints> result;
    // Takes effect view by view through addConstraints, since each call goes to the qmb form for a
    // single view.
    for (const auto& v : views) result.push_back(qmbConstrainSize(v, width, height));
    return result;
}
// Returns a flat list, with result[i] belonging to views[i], because each view contributes exactly
// one constraint.
Constraints qccConstrainWidth(const Views& views, double width) {
    Constraints result;
    for (const auto& v : views) result.push_back(qccConstrainWidth(v, width));
    return result;
}
Constraints qmbConstrainWidth(const Views& views, double width) {
    Constraints result;
    // Each constraint becomes active as it is made, rather than in one batch after the loop.
    for (const auto& v : views) result.push_back(qmbConstrainWidth(v, width));
    return result;
}
Constraints qccConstrainHeight(const Views& views, double height) {
    Constraints result;
    for (const auto& v : views) result.push_back(qccConstrainHeight(v, height));
    return result;
}
Constraints qmbConstrainHeight(const Views& views, double height) {
    Constraints result;
    for (const auto& v : views) result.push_back(qmbConstrainHeight(v, height));
    return result;
}
// Entries must not be null, as each is dereferenced, unlike in addSubviews. In AppKit, removal
// also drops the constraints that tie a view to the hierarchy it leaves, so adding it again calls
// for new ones.
void removeFromSuperviews(const Views& views) {
    for (const auto& v : views) v->removeFromSuperview();
}

}  // namespace qm
