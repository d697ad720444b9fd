/*
 * Checks the constraint layout behind ns::View by building small view trees, laying them out and
 * comparing the frames with sums worked out by hand. Local helpers make the views and install the
 * constraints, which a layout pass turns into frames. Frames in an unflipped superview count y
 * from the bottom while the top and bottom attributes grow downwards, so an expected y is the
 * superview's height less the top offset and the view's own height. The cases run from priorities
 * and conflicts to flipped views, guides, refused numbers and a window that grows with its
 * content.
 */
#include "appkit/LayoutConstraint.h"
#include "appkit/View.h"
#include "appkit/Window.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ns::LayoutAttribute;
using ns::LayoutConstraint;
using ns::LayoutRelation;
using ns::View;
using A = ns::LayoutAttribute;
using R = ns::LayoutRelation;

// A view that measures like a label.
class SizedView : public View {
public:
    explicit SizedView(cg::Size size) : View({}), size_(size) {}
    cg::Size intrinsicContentSize() const override { return size_; }
    // The new size is stored before the invalidation, so a measurement that follows reads the new
    // one. Without the invalidation a finished layout would have no sign that the label had
    // changed.
    void setSize(cg::Size size) {
        size_ = size;
        invalidateIntrinsicContentSize();
    }

private:
    cg::Size size_;
};

// With mask translation off, the view's frame is no longer turned into constraints, so the ones a
// test installs can place it without a clash. The frame passed in still matters where the
// constraints leave a value open.
std::shared_ptr<View> makeFree(cg::Rect frame = {}) {
    auto v = View::make(frame);
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    return v;
}

// Reads as a.aa r m * b.ba + c. The constant and priority come before the multiplier here, while
// LayoutConstraint::make takes the multiplier first. The priority is set before activation, so the
// constraint joins the layout at its final strength. Many callers drop the result and the
// constraint still takes effect, so an active one does not depend on the caller's pointer.
std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<ns::Voli>& a, A aa, R r,
                                       const std::shared_ptr<ns::Voli>& b, A ba, double c = 0,
                                       float priority = 1000, double m = 1) {
    auto k = LayoutConstraint::make(a, aa, r, b, ba, m, c);
    k->setPriority(priority);
    k->setActive(true);
    return k;
}

// Compares an attribute with a plain number by leaving the second item null. The relation comes
// last here, after the priority, so an inequality has to spell out the priority too.
std::shared_ptr<LayoutConstraint> fixed(const std::shared_ptr<ns::Voli>& a, A aa, double c, float priority = 1000,
                                        R r = R::equal) {
    return make(a, aa, r, nullptr, A::notAnAttribute, c, priority);
}

// A 200 × 100 container; the root keeps its frame while it translates its mask.
std::shared_ptr<View> container(double width = 200, double height = 100) {
    return View::make({0, 0, width, height});
}

TEST(LayoutTest, aStrongerPriorityHoldsAgainstManyWeakerOnes) {
    auto c = container();
    auto v = makeFree();
    c->addSubview(v);
    fixed(v, A::height, 10);
    make(v, A::left, R::equal, c, A::left, 5);
    make(v, A::top, R::equal, c, A::top, 5);
    // The three widths at 250 add up to 750, the same as this one's priority, yet they must not
    // outvote it: strengths are compared level by level and not summed.
    fixed(v, A::width, 80, 750);
    fixed(v, A::width, 20, 250);
    fixed(v, A::width, 30, 250);
    fixed(v, A::width, 40, 250);
    c->layoutSubtreeIfNeeded();
    // The top edge is 5 down and the height is 10, so y is 100 - 5 - 10 = 85.
    EXPECT_EQ(v->frame(), cg::Rect(5, 85, 80, 10));
}

// Two labels side by side in a row too narrow for both; cases from the configure
// sheet's rows: the label with the lower resistance is the one that gets cut.
TEST(LayoutTest, compressionResistanceAndHuggingDecideWhoGivesWay) {
    struct Case {
        const char* name;
        double rowWidth;
        float resistA, resistB, hugA, hugB;
        double widthA, widthB;
    };
    // The labels want 60 and 80, 140 together. A row of 120 is 20 short, and the label with the
    // lower resistance loses it: 60 - 20 = 40 or 80 - 20 = 60. A row of 300 has 160 to spare, and
    // the label that hugs less takes it: 60 + 160 = 220 or 80 + 160 = 240.
    const Case cases[] = {
        {"a resists less", 120, 500, 750, 250, 250, 40, 80},
        {"b resists less", 120, 750, 500, 250, 250, 60, 60},
        {"a hugs less", 300, 750, 750, 200, 250, 220, 80},
        {"b hugs less", 300, 750, 750, 250, 200, 60, 240},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = container(k.rowWidth, 30);
        auto a = std::make_shared<SizedView>(cg::Size{60, 20});
        auto b = std::make_shared<SizedView>(cg::Size{80, 20});
        for (auto& v : {a, b}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            c->addSubview(v);
            make(v, A::top, R::equal, c, A::top);
        }
        a->setContentCompressionResistancePriority(k.resistA, ns::LayoutOrientation::horizontal);
        b->setContentCompressionResistancePriority(k.resistB, ns::LayoutOrientation::horizontal);
        a->setContentHuggingPriority(k.hugA, ns::LayoutOrientation::horizontal);
        b->setContentHuggingPriority(k.hugB, ns::LayoutOrientation::horizontal);
        // These three equalities chain the labels from edge to edge, so their widths must add up
        // to the row's width and one label has to give way.
        make(a, A::left, R::equal, c, A::left);
        make(b, A::left, R::equal, a, A::right);
        make(c, A::right, R::equal, b, A::right);
        c->layoutSubtreeIfNeeded();
        EXPECT_EQ(a->frame().size.width, k.widthA);
        EXPECT_EQ(b->frame().size.width, k.widthB);
        EXPECT_EQ(b->frame().origin.x, k.widthA);
        EXPECT_EQ(a->frame().size.height, 20);
        // The unequal priorities leave a single best answer; the height comes from the intrinsic
        // 20.
        EXPECT_FALSE(a->hasAmbiguousLayout());
    }
}

TEST(LayoutTest, deactivatingGivesTheLayoutOfTheSystemWithoutTheConstraint) {
    // Builds the same tree twice, with the extra width as the one difference. The extra pointer is
    // written when withExtra is true, so the plain build may pass null. The returned tuple keeps
    // the views alive for the checks.
    auto build = [](bool withExtra, std::shared_ptr<LayoutConstraint>* extra) {
        auto c = container();
        auto a = makeFree();
        auto b = makeFree();
        c->addSubview(a);
        c->addSubview(b);
        make(a, A::left, R::equal, c, A::left, 10);
        make(b, A::left, R::equal, a, A::right, 8);
        make(c, A::right, R::equal, b, A::right, 10);
        // At 500 this equal-widths wish yields to the extra constraint at 750: with a at 150, b is
        // left with 200 - 10 - 150 - 8 - 10 = 22.
        make(a, A::width, R::equal, b, A::width, 0, 500);
        for (auto& v : {a, b}) {
            make(v, A::top, R::equal, c, A::top);
            fixed(v, A::height, 20);
        }
        if (withExtra) *extra = fixed(a, A::width, 150, 750);
        return std::tuple{c, a, b};
    };
    std::shared_ptr<LayoutConstraint> extra;
    auto [c0, a0, b0] = build(false, nullptr);
    c0->layoutSubtreeIfNeeded();
    auto [c1, a1, b1] = build(true, &extra);
    c1->layoutSubtreeIfNeeded();
    EXPECT_EQ(a1->frame().size.width, 150);
    extra->setActive(false);
    // Deactivating must mark the container for layout by itself; otherwise the next call would do
    // nothing and a would stay at 150.
    EXPECT_TRUE(c1->needsLayout());
    c1->layoutSubtreeIfNeeded();
    EXPECT_EQ(a1->frame(), a0->frame());
    EXPECT_EQ(b1->frame(), b0->frame());
    // The margins and the gap take 10 + 8 + 10 = 28 of 200, and the remaining 172 is split into
    // two widths of 86.
    EXPECT_EQ(a0->frame(), cg::Rect(10, 80, 86, 20));
    EXPECT_TRUE(c1->constraints().size() == c0->constraints().size());
}

TEST(LayoutTest, anUnsatisfiableRequiredConstraintIsLoggedOnceAndLeftOut) {
    oslog::Capture capture;
    auto c = container();
    auto v = makeFree();
    c->addSubview(v);
    make(v, A::left, R::equal, c, A::left, 10);
    make(v, A::top, R::equal, c, A::top, 10);
    fixed(v, A::height, 10);
    fixed(v, A::width, 50);
    // Both widths are required, so they cannot both hold. The one installed first stays at 50 and
    // this one is left out.
    auto bad = fixed(v, A::width, 70);
    c->layoutSubtreeIfNeeded();
    EXPECT_EQ(v->frame(), cg::Rect(10, 80, 50, 10));
    // A weak extra height forces a second layout while the conflict is still there. It loses to
    // the required 10, and the conflict must not be logged again.
    fixed(v, A::height, 12, 250);
    c->layoutSubtreeIfNeeded();
    std::size_t count = 0;
    for (const auto& r : capture.records())
        if (r.message.find("Unable to simultaneously satisfy constraints") != std::string::npos) {
            ++count;
            EXPECT_NE(r.message.find(bad->description()), std::string::npos) << r.message;
        }
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(v->frame(), cg::Rect(10, 80, 50, 10));
}

TEST(LayoutTest, aViewFixedOnlyInWidthIsAmbiguousAndKeepsItsOrigin) {
    auto c = container();
    auto v = makeFree({12, 30, 5, 6});
    c->addSubview(v);
    fixed(v, A::width, 40);
    // No layout call comes before these checks, so the queries themselves have to bring the layout
    // up to date.
    EXPECT_TRUE(v->hasAmbiguousLayout());
    // Just the width is solved, 5 to 40; the origin and the height keep what the view was made
    // with.
    EXPECT_EQ(v->frame(), cg::Rect(12, 30, 40, 6));
    EXPECT_FALSE(c->hasAmbiguousLayout());
    make(v, A::left, R::equal, c, A::left);
    make(v, A::bottom, R::equal, c, A::bottom);
    fixed(v, A::height, 20);
    EXPECT_FALSE(v->hasAmbiguousLayout());
    // Equal bottoms put the view at y 0 in an unflipped container.
    EXPECT_EQ(v->frame(), cg::Rect(0, 0, 40, 20));
    // An inequality alone leaves the value free too.
    auto w = makeFree();
    c->addSubview(w);
    fixed(w, A::width, 10, 1000, R::greaterThanOrEqual);
    EXPECT_TRUE(w->hasAmbiguousLayout());
}

TEST(LayoutTest, framesAreConvertedToFlippedAndUnflippedSuperviews) {
    class FlippedView : public View {
    public:
        FlippedView() : View({}) {}
        bool isFlipped() const override { return true; }
    };
    auto root = container(300, 200);
    auto flipped = std::make_shared<FlippedView>();
    flipped->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto inner = makeFree();
    root->addSubview(flipped);
    flipped->addSubview(inner);
    make(flipped, A::left, R::equal, root, A::left, 20);
    make(flipped, A::top, R::equal, root, A::top, 30);
    fixed(flipped, A::width, 100);
    fixed(flipped, A::height, 100);
    make(inner, A::left, R::equal, flipped, A::left, 5);
    make(inner, A::top, R::equal, flipped, A::top, 7);
    // Half of the flipped view's 100, less 10, gives a width of 40.
    make(inner, A::width, R::equal, flipped, A::width, -10, 1000, 0.5);
    fixed(inner, A::height, 11);
    // A subview that keeps its frame through its mask, inside the flipped view.
    auto masked = View::make({1, 2, 3, 4});
    flipped->addSubview(masked);
    auto follower = makeFree();
    root->addSubview(follower);
    make(follower, A::top, R::equal, masked, A::bottom);
    make(follower, A::left, R::equal, masked, A::right);
    fixed(follower, A::width, 1);
    fixed(follower, A::height, 1);
    root->layoutSubtreeIfNeeded();
    // In the unflipped root y is 200 - 30 - 100 = 70. The inner view's top offset of 7 is its y as
    // it stands, since its superview is flipped.
    EXPECT_EQ(flipped->frame(), cg::Rect(20, 70, 100, 100));
    EXPECT_EQ(inner->frame(), cg::Rect(5, 7, 40, 11));
    EXPECT_EQ(masked->frame(), cg::Rect(1, 2, 3, 4));
    // The follower lives in the root but is tied to a view inside the flipped one. That view's
    // right edge is 20 + 1 + 3 = 24, and its bottom is 30 + 2 + 4 = 36 down from the root's top,
    // so y is 200 - 36 - 1 = 163.
    EXPECT_EQ(follower->frame(), cg::Rect(24, 200 - 30 - 6 - 1, 1, 1));
}

TEST(LayoutTest, guidesAndAlignmentInsetsTakePartInLayout) {
    class InsetView : public View {
    public:
        InsetView() : View({}) {}
        cg::EdgeInsets alignmentRectInsets() const override { return {2, 3, 4, 5}; }
        cg::Size intrinsicContentSize() const override { return {50, 20}; }
    };
    auto root = container(200, 100);
    auto guide = ns::LayoutGuide::make();
    root->addLayoutGuide(guide);
    make(guide, A::left, R::equal, root, A::left, 10);
    make(root, A::right, R::equal, guide, A::right, 10);
    make(guide, A::top, R::equal, root, A::top, 10);
    // Bottom grows downwards, so -10 lifts the guide's lower edge 10 above the root's.
    make(guide, A::bottom, R::equal, root, A::bottom, -10);
    auto v = std::make_shared<InsetView>();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(v);
    make(v, A::left, R::equal, guide, A::left);
    make(v, A::top, R::equal, guide, A::top);
    root->layoutSubtreeIfNeeded();
    EXPECT_EQ(guide->frame(), cg::Rect(10, 10, 180, 80));
    // Constraints and the intrinsic size act on the alignment rectangle, and the frame adds the
    // insets around it: x is 10 - 3 = 7, the top is 10 - 2 = 8 down, the width 3 + 50 + 5 = 58 and
    // the height 2 + 20 + 4 = 26.
    EXPECT_EQ(v->frame(), cg::Rect(7, 100 - 8 - 26, 58, 26));
    EXPECT_FALSE(guide->hasAmbiguousLayout());
    EXPECT_EQ(v->fittingSize(), cg::Size(58, 26));
}

TEST(LayoutTest, intrinsicSizeChangesAndConstantsRelayout) {
    auto root = container(200, 100);
    auto label = std::make_shared<SizedView>(cg::Size{30, 10});
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(label);
    auto left = make(label, A::left, R::equal, root, A::left, 4);
    make(label, A::top, R::equal, root, A::top);
    root->layoutSubtreeIfNeeded();
    EXPECT_EQ(label->frame(), cg::Rect(4, 90, 30, 10));
    // Two kinds of change, a new intrinsic size and a new constant, are made before one layout
    // pass that must pick up both. The top edge stays put, so y falls from 90 to 100 - 12 = 88.
    label->setSize({44, 12});
    left->setConstant(9);
    EXPECT_TRUE(root->needsLayout());
    root->layoutSubtreeIfNeeded();
    EXPECT_EQ(label->frame(), cg::Rect(9, 88, 44, 12));
}

TEST(LayoutTest, refusesConstraintsWhoseNumbersAreNotFinite) {
    oslog::Capture capture;
    auto root = container();
    auto v = makeFree();
    root->addSubview(v);
    const double bad[] = {std::numeric_limits<double>::infinity(), std::nan("")};
    for (double value : bad) {
        // The bad number is the constant here and the multiplier further down. The two are also
        // installed by different routes, setActive and addConstraint, and both must refuse.
        auto c = LayoutConstraint::make(v, A::width, R::equal, nullptr, A::notAnAttribute, 1, value);
        c->setActive(true);
        EXPECT_FALSE(c->isActive());
        auto m = LayoutConstraint::make(v, A::width, R::equal, root, A::width, value, 0);
        root->addConstraint(m);
        EXPECT_FALSE(m->isActive());
    }
    EXPECT_TRUE(root->constraints().empty());
    EXPECT_TRUE(capture.contains("not finite"));
    auto good = fixed(v, A::width, 20);
    // On a constraint already active, a number that is not finite is dropped and the old constant
    // stays.
    good->setConstant(std::numeric_limits<double>::infinity());
    EXPECT_EQ(good->constant(), 20);
}

TEST(LayoutTest, windowContentFollowsItsConstraints) {
    auto window = ns::Window::make({0, 0, 100, 50});
    auto content = View::make({});
    window->setContentView(content);
    auto v = makeFree();
    content->addSubview(v);
    make(v, A::left, R::equal, content, A::left, 20);
    make(v, A::top, R::equal, content, A::top, 20);
    make(content, A::right, R::equal, v, A::right, 20);
    make(content, A::bottom, R::equal, v, A::bottom, 20);
    fixed(v, A::width, 200);
    fixed(v, A::height, 10, 250);
    content->layoutSubtreeIfNeeded();
    // The required widths need 20 + 200 + 20 = 240, so laying out the content widens the window
    // from 100. The height already fits, 20 + 10 + 20 = 50, and stays.
    EXPECT_EQ(window->frame().size, cg::Size(240, 50));
    EXPECT_EQ(content->frame().size, cg::Size(240, 50));
    EXPECT_EQ(v->frame(), cg::Rect(20, 20, 200, 10));
    EXPECT_EQ(content->fittingSize(), cg::Size(240, 50));
}

TEST(LayoutTest, constraintsDescribeThemselves) {
    auto root = container();
    auto v = makeFree();
    root->addSubview(v);
    // The arguments after the attribute are the constant -4, the priority 250 and the multiplier
    // 0.5.
    auto c = make(v, A::width, R::greaterThanOrEqual, root, A::width, -4, 250, 0.5);
    const std::string text = c->description();
    EXPECT_NE(text.find(".width >= ns::View:"), std::string::npos) << text;
    // A negative constant is written as a subtraction, "- 4.0", and not as an added negative
    // number.
    EXPECT_NE(text.find("* 0.5 - 4.0 @250.0 (active)"), std::string::npos) << text;
    // A constraint between a view and its superview is installed on the superview, the nearest
    // view that contains both.
    EXPECT_EQ(c->installedView(), root);
}

}  // namespace
