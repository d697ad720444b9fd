/*
 * Checks the constraint builders by turning their results into text and comparing whole lists, so
 * that the order of the constraints counts as well as their content. Each test makes a Scene,
 * whose container "c" and named views supply the names in those texts. The qcc functions return
 * inactive constraints and the qmb functions active ones, and allActive tells the two apart. Later
 * tests cover the calls that change, copy or switch existing constraints, and the helpers for
 * adding and removing views.
 */
#include "BuilderScene.h"

#include <gtest/gtest.h>

namespace {

using namespace buildertest;

// Each case builds once with the qcc form (nothing active) and once with the qmb form
// (everything active), and both must give the same constraints in the same order.
TEST(ConstraintBuildersTest, placementsPinItemsAtInsets) {
    using Build = std::function<Constraints(Scene&, bool)>;
    // build makes its views in the scene it is given and uses install to choose the qmb form
    // (true) or the qcc form (false).
    struct Case {
        const char* name;
        Build build;
        Lines expected;
    };
    const Case cases[] = {
        {"slider row label at (1, 0, 1, absent)",
         [](Scene& s, bool install) {
             auto label = s.view("label");
             // The order is top, left, bottom, right. An absent inset makes no constraint at all,
             // while 0 still makes one, printed without a constant. For bottom and right the
             // container comes first, so a positive inset moves the item inwards on every side.
             const qm::PlaceInsets at{1, 0, 1, std::nullopt};
             return install ? qm::qmbPlace(s.c, label, at) : qm::qccPlace(s.c, label, at);
         },
         {"label.top = c.top + 1", "label.left = c.left", "c.bottom = label.bottom + 1"}},
        {"all four absent",
         [](Scene& s, bool install) {
             auto v = s.view("v");
             return install ? qm::qmbPlace(s.c, v, qm::PlaceInsets{}) : qm::qccPlace(s.c, v, qm::PlaceInsets{});
         },
         {}},
        {"one value",
         [](Scene& s, bool install) {
             auto v = s.view("v");
             return install ? qm::qmbPlace(s.c, v, 3.0) : qm::qccPlace(s.c, v, 3.0);
         },
         {"v.top = c.top + 3", "v.left = c.left + 3", "c.bottom = v.bottom + 3", "c.right = v.right + 3"}},
        {"two values: horizontal, then vertical",
         [](Scene& s, bool install) {
             auto v = s.view("v");
             // The first value is for left and right, the second for top and bottom, yet the
             // result keeps the order top, left, bottom, right. One branch passes separate values
             // and the other a vector, so both ways of calling are covered.
             return install ? qm::qmbPlace(s.c, v, 5.0, 7.0) : qm::qccPlace(s.c, v, std::vector<qm::Inset>{5.0, 7.0});
         },
         {"v.top = c.top + 7", "v.left = c.left + 5", "c.bottom = v.bottom + 7", "c.right = v.right + 5"}},
        {"four values with one absent",
         [](Scene& s, bool install) {
             auto v = s.view("v");
             return install ? qm::qmbPlace(s.c, v, 1.0, std::nullopt, 3.0, 4.0)
                            : qm::qccPlace(s.c, v, 1.0, std::nullopt, 3.0, 4.0);
         },
         {"v.top = c.top + 1", "c.bottom = v.bottom + 3", "c.right = v.right + 4"}},
        {"one inset",
         [](Scene& s, bool install) {
             auto v = s.view("v");
             return install ? qm::qmbPlaceInset(s.c, v, 2) : qm::qccPlaceInset(s.c, v, 2);
         },
         {"v.top = c.top + 2", "v.left = c.left + 2", "c.bottom = v.bottom + 2", "c.right = v.right + 2"}},
        {"horizontal and vertical pairs",
         [](Scene& s, bool install) {
             auto v = s.view("v");
             // Each pair leaves out its absent side, so only left and bottom remain of the four
             // edges.
             Constraints r = install ? qm::qmbPlaceHorizontal(s.c, v, 1, std::nullopt)
                                     : qm::qccPlaceHorizontal(s.c, v, 1, std::nullopt);
             auto more = install ? qm::qmbPlaceVertical(s.c, v, std::nullopt, 2)
                                 : qm::qccPlaceVertical(s.c, v, std::nullopt, 2);
             r.insert(r.end(), more.begin(), more.end());
             return r;
         },
         {"v.left = c.left + 1", "c.bottom = v.bottom + 2"}},
        {"single edges and system spacing",
         [](Scene& s, bool install) {
             auto v = s.view("v");
             Constraints r;
             auto add = [&](const Constraints& more) { r.insert(r.end(), more.begin(), more.end()); };
             add(install ? qm::qmbPlaceLeft(s.c, v, 1) : qm::qccPlaceLeft(s.c, v, 1));
             add(install ? qm::qmbPlaceRight(s.c, v, 2) : qm::qccPlaceRight(s.c, v, 2));
             add(install ? qm::qmbPlaceTop(s.c, v, 3) : qm::qccPlaceTop(s.c, v, 3));
             add(install ? qm::qmbPlaceBottom(s.c, v, 4) : qm::qccPlaceBottom(s.c, v, 4));
             // The system spacing is 8 at the sides and 10 at top and bottom. These constraints
             // contradict the ones above, left being both 1 and 8, which does no harm here because
             // the test runs no layout and reads only texts and active states.
             add(install ? qm::qmbPlaceLeft_system(s.c, v) : qm::qccPlaceLeft_system(s.c, v));
             add(install ? qm::qmbPlaceRight_system(s.c, v) : qm::qccPlaceRight_system(s.c, v));
             add(install ? qm::qmbPlaceTop_system(s.c, v) : qm::qccPlaceTop_system(s.c, v));
             add(install ? qm::qmbPlaceBottom_system(s.c, v) : qm::qccPlaceBottom_system(s.c, v));
             return r;
         },
         {"v.left = c.left + 1", "c.right = v.right + 2", "v.top = c.top + 3", "c.bottom = v.bottom + 4",
          "v.left = c.left + 8", "c.right = v.right + 8", "v.top = c.top + 10", "c.bottom = v.bottom + 10"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (bool install : {false, true}) {
            // A new scene for each form keeps the active constraints and views of one run out of
            // the other.
            Scene s;
            const auto list = k.build(s, install);
            EXPECT_EQ(s.texts(list), k.expected);
            EXPECT_TRUE(allActive(list, install));
        }
    }
}

TEST(ConstraintBuildersTest, guidesAndViewsPlaceEachOther) {
    Scene s;
    auto guide = ns::LayoutGuide::make();
    s.c->addLayoutGuide(guide);
    // Scene::view() names only the views it makes, so the guide is entered by hand, under its Voli
    // address like the rest.
    s.names[static_cast<ns::Voli*>(guide.get())] = "g";
    auto v = s.view("v");
    EXPECT_EQ(s.texts(qm::qmbPlaceLeft(guide, v, 4)), Lines{"v.left = g.left + 4"});
    // Here the view is the container and the guide the item, which is why v stands first in a
    // bottom constraint.
    EXPECT_EQ(s.texts(qm::qmbPlaceBottom(v, guide, 2)), Lines{"v.bottom = g.bottom + 2"});
    s.c->layoutSubtreeIfNeeded();
    auto k = qm::qccPlaceTop(guide, v, 1).front();
    // The addresses show that the call activates the caller's own pointer and returns it by
    // reference, not a copy.
    EXPECT_EQ(&qm::qmaddConstraint(guide, k), &k);
    EXPECT_TRUE(k->isActive());
}

TEST(ConstraintBuildersDeathTest, listPlacementsNeedOneTwoOrFourValues) {
    Scene s;
    auto v = s.view("v");
    // The number of values is checked only at run time, and a wrong one ends the process. The
    // message says qmbPlace for the qcc form too. The parentheses are escaped because the expected
    // text is a regular expression.
    EXPECT_DEATH(qm::qccPlace(s.c, v, 1.0, 2.0, 3.0), "qmbPlace\\(at:inset:\\) needs 1, 2 or 4 insets");
    EXPECT_DEATH(qm::qmbPlace(s.c, v, 1.0, 2.0, 3.0), "QuillmarkAutolayout");
    EXPECT_DEATH(qm::qccPlace(s.c, v, std::vector<qm::Inset>{}), "needs 1, 2 or 4 insets");
}

TEST(ConstraintBuildersTest, constraintOperationsChain) {
    Scene s;
    auto v = s.view("v");
    auto k = qm::qmbConstrainWidth(v, 10);
    k->shouldBeArchived = true;
    // Each setter returns the reference it was given, which is what lets calls be nested.
    EXPECT_EQ(&qm::setPriority(qm::setConstant(k, 12), 300), &k);
    qm::setIdentifier(k, "w");
    // The copy takes over constant, priority, identifier, archive flag and items but starts
    // inactive, while the original stays active with multiplier 1. To replace one by the other, a
    // caller has to deactivate the old and activate the new.
    auto copy = qm::withMultiplier(k, 2);
    EXPECT_NE(copy, k);
    EXPECT_FALSE(copy->isActive());
    EXPECT_TRUE(k->isActive());
    EXPECT_EQ(k->multiplier(), 1);
    EXPECT_EQ(copy->multiplier(), 2);
    EXPECT_EQ(copy->constant(), 12);
    EXPECT_EQ(copy->priority(), 300);
    EXPECT_EQ(copy->identifier(), std::optional<std::string>("w"));
    EXPECT_TRUE(copy->shouldBeArchived);
    EXPECT_EQ(copy->firstItem(), k->firstItem());
    qm::setIdentifier(k, std::nullopt);
    EXPECT_FALSE(k->identifier());
    qm::qmDeactivate(k);
    EXPECT_FALSE(k->isActive());
    qm::qmActivate(k);
    EXPECT_TRUE(k->isActive());

    Constraints list = qm::qccRequireMinSize(v, {3, 4});
    EXPECT_EQ(&qm::activate(list), &list);
    EXPECT_TRUE(allActive(list, true));
    // On a list the setters change every element: the differing constants 3 and 4 both become 9.
    qm::setPriority(qm::setConstant(list, 9), 700);
    EXPECT_EQ(s.texts(list), (Lines{"v.width >= 9 @700", "v.height >= 9 @700"}));
    qm::deactivate(list);
    EXPECT_TRUE(allActive(list, false));
}

TEST(ConstraintBuildersTest, casksAreEqualByCode) {
    Scene s;
    auto v = s.view("v");
    int calls = 0;
    const qm::LayoutConstraintCask a("row", qm::qccRequireMinSize(v, {1, 1}));
    // The counter shows that the closure has run once by the time the cask is built, and that
    // comparing casks does not run it again.
    const qm::LayoutConstraintCask b("row", [&] {
        ++calls;
        return Constraints{};
    });
    const qm::LayoutConstraintCask c("other", a.constraints);
    EXPECT_EQ(calls, 1);
    // Only the code decides: a holds two constraints and b none, yet they are equal, while c has
    // a's constraints under another code and differs.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

TEST(ConstraintBuildersTest, addSubviewsSkipsAbsentViews) {
    auto parent = View::make({});
    auto a = View::make({});
    auto b = View::make({});
    // The null entry is skipped and the views around it keep their order.
    qm::addSubviews(parent, {a, nullptr, b});
    EXPECT_EQ(parent->subviews(), (qm::Views{a, b}));
    auto same = qm::disableAutoresizingMasks(a);
    EXPECT_EQ(same, a);
    EXPECT_FALSE(a->translatesAutoresizingMaskIntoConstraints());
    qm::removeFromSuperviews({a, b});
    EXPECT_TRUE(parent->subviews().empty());
}

}  // namespace
