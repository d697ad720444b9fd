/*
 * Checks the constraint builders by comparing the text of the constraints they return with
 * expected lines. Most tests are tables: each row has a lambda that calls either the qcc form,
 * which leaves its constraints inactive, or the qmb form, which activates them, and runTable runs
 * both against the same expected text. A scene supplies the container s.c and named views, and
 * those names appear in the texts. The last two tests stand outside the tables and cover overloads
 * for lists of views and calls that must end the process.
 */
#include "BuilderScene.h"

#include <gtest/gtest.h>

namespace {

using namespace buildertest;

// Tells runTable what to check after a qmb call. Only addedToReceiver leads to an extra check, on
// the view that holds the constraints; rows with the other two values get the check of the active
// state alone.
enum class Install { addedToReceiver, activeFlag, listActivation };

// What a row hands back: the constraints in the order they were built, and the view that is
// expected to hold them when the row uses addedToReceiver.
struct Built {
    Constraints constraints;
    std::shared_ptr<View> receiver;
};

// One row of a builder table: the qcc form (install false) and the qmb form.
struct Case {
    const char* name;
    // Called twice per row, with install false and then true. The lambda has to create its views
    // in the scene it is given, since each call gets a new one.
    std::function<Built(Scene&, bool install)> build;
    // Compared as a whole list, so a change in the order of the constraints fails the row just as
    // a wrong constant does.
    Lines expected;
    Install how = Install::listActivation;
};

// Wraps a single constraint so that a builder returning one fits the list in Built.
Constraints one(const qm::Constraint& c) { return {c}; }

// Runs each row in both forms. The trace names the row but not the form, so a failure has to be
// told apart by the value of install in the message of the active check, or by debugging.
void runTable(const std::vector<Case>& cases) {
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (bool install : {false, true}) {
            // A new scene for each form keeps the constraints and views of the qcc run from mixing
            // with those of the qmb run, and lets both use the same view names.
            Scene s;
            const Built built = k.build(s, install);
            EXPECT_EQ(s.texts(built.constraints), k.expected);
            // The expected active state is install itself: false for the qcc form, true for the
            // qmb form.
            EXPECT_TRUE(allActive(built.constraints, install));
            if (install && k.how == Install::addedToReceiver) {
                // The qcc form is left out here because its constraints have not been installed on
                // a view yet.
                for (const auto& c : built.constraints) EXPECT_EQ(c->installedView(), built.receiver);
            }
        }
    }
}

TEST(ViewBuildersTest, sizesOfTheReceiver) {
    runTable({
        {"ConstrainSize", [](Scene& s, bool i) {
             auto v = s.view("v");
             return Built{i ? qm::qmbConstrainSize(v, cg::Size{3, 4}) : qm::qccConstrainSize(v, cg::Size{3, 4}), v};
         }, {"v.width = 3", "v.height = 4"}, Install::addedToReceiver},
        {"ConstrainSize with absent values", [](Scene& s, bool i) {
             // With both values absent there is nothing to constrain, so the result is an empty
             // list and not a constraint to zero.
             auto v = s.view("v");
             return Built{i ? qm::qmbConstrainSize(v, std::nullopt, std::nullopt)
                            : qm::qccConstrainSize(v, std::nullopt, std::nullopt), v};
         }, {}, Install::addedToReceiver},
        {"ConstrainSize with a height", [](Scene& s, bool i) {
             auto v = s.view("v");
             return Built{i ? qm::qmbConstrainSize(v, std::nullopt, 5.0) : qm::qccConstrainSize(v, std::nullopt, 5.0), v};
         }, {"v.height = 5"}, Install::addedToReceiver},
        {"single sizes", [](Scene& s, bool i) {
             auto v = s.view("v");
             Constraints r;
             r.push_back(i ? qm::qmbConstrainWidth(v, 1) : qm::qccConstrainWidth(v, 1));
             r.push_back(i ? qm::qmbConstrainHeight(v, 2) : qm::qccConstrainHeight(v, 2));
             r.push_back(i ? qm::qmbRequireMinWidth(v, 3) : qm::qccRequireMinWidth(v, 3));
             r.push_back(i ? qm::qmbRequireMinHeight(v, 4) : qm::qccRequireMinHeight(v, 4));
             r.push_back(i ? qm::qmbLimitWidthTo(v, 5) : qm::qccLimitWidthTo(v, 5));
             r.push_back(i ? qm::qmbLimitHeightTo(v, 6) : qm::qccLimitHeightTo(v, 6));
             // The ratio multiplies the height, so 1.5 means wider than tall: a height of 2 would
             // go with a width of 3.
             r.push_back(i ? qm::qmbAspectRatio(v, 1.5) : qm::qccAspectRatio(v, 1.5));
             return Built{r, v};
         }, {"v.width = 1", "v.height = 2", "v.width >= 3", "v.height >= 4", "v.width <= 5", "v.height <= 6",
             "v.width = v.height * 1.5"}, Install::activeFlag},
        {"size pairs", [](Scene& s, bool i) {
             auto v = s.view("v");
             // Each pair lists the width before the height. The maximum list is appended to the
             // minimum list, which gives the order of the four expected lines.
             Constraints r = i ? qm::qmbRequireMinSize(v, {1, 2}) : qm::qccRequireMinSize(v, {1, 2});
             auto more = i ? qm::qmbLimitSizeTo(v, {3, 4}) : qm::qccLimitSizeTo(v, {3, 4});
             r.insert(r.end(), more.begin(), more.end());
             return Built{r, v};
         }, {"v.width >= 1", "v.height >= 2", "v.width <= 3", "v.height <= 4"}},
        {"ConstrainWidthBetween with no minimum and maximum 200", [](Scene& s, bool i) {
             // An absent bound gives no constraint, so only the maximum remains. The next row
             // gives both bounds and gets the minimum first.
             auto v = s.view("v");
             return Built{i ? qm::qmbConstrainWidthBetween(v, std::nullopt, 200.0)
                            : qm::qccConstrainWidthBetween(v, std::nullopt, 200.0), v};
         }, {"v.width <= 200"}},
        {"ConstrainHeightBetween", [](Scene& s, bool i) {
             auto v = s.view("v");
             return Built{i ? qm::qmbConstrainHeightBetween(v, 10.0, 20.0) : qm::qccConstrainHeightBetween(v, 10.0, 20.0), v};
         }, {"v.height >= 10", "v.height <= 20"}},
        {"hugging and compression resistance stand-in", [](Scene& s, bool i) {
             // The four priorities differ so that a swap shows up. They are passed as horizontal
             // hugging 251, horizontal resistance 752, vertical hugging 253 and vertical
             // resistance 754. Resistance becomes a lower bound (width >= 30 at 752) and hugging
             // an upper bound (width <= 30 at 251), and both lower bounds come first.
             auto v = s.view("v");
             return Built{i ? qm::qmbConstrainSizeHuggingAndCompressionResistance(v, {30, 10}, 251, 752, 253, 754)
                            : qm::qccConstrainSizeHuggingAndCompressionResistance(v, {30, 10}, 251, 752, 253, 754), v};
         }, {"v.width >= 30 @752", "v.height >= 10 @754", "v.width <= 30 @251", "v.height <= 10 @253"}},
    });
}

TEST(ViewBuildersTest, twoViewsAndSubviewsAgainstTheContainer) {
    runTable({
        {"connect and link", [](Scene& s, bool i) {
             // A positive spacing places b after a in all four calls, although the lines are
             // written differently. Horizontally a.right = b.left - 4 means that b starts 4 past
             // a; vertically b is on the left side of the equation, so the same gap appears as +
             // 5.
             auto a = s.view("a");
             auto b = s.view("b");
             Constraints r;
             r.push_back(i ? qm::qmbConnectHorizontally(s.c, a, b, 4) : qm::qccConnectHorizontally(s.c, a, b, 4));
             r.push_back(i ? qm::qmbConnectVertically(s.c, a, b, 5) : qm::qccConnectVertically(s.c, a, b, 5));
             r.push_back(i ? qm::qmbLinkCentersHorizontally(s.c, a, b, 6) : qm::qccLinkCentersHorizontally(s.c, a, b, 6));
             r.push_back(i ? qm::qmbLinkCentersVertically(s.c, a, b, 7) : qm::qccLinkCentersVertically(s.c, a, b, 7));
             return Built{r, s.c};
         }, {"a.right = b.left - 4", "b.top = a.bottom + 5", "a.centerX = b.centerX - 6", "a.centerY = b.centerY - 7"},
         Install::activeFlag},
        {"attach to each edge", [](Scene& s, bool i) {
             auto v = s.view("v");
             Constraints r;
             // A positive inset moves the view inwards at each edge, so the sign depends on the
             // edge: + 3 at left and top, - 3 at right and bottom. In a container 100 wide, the
             // right edge would lie at 97.
             for (A e : {A::left, A::top, A::right, A::bottom})
                 r.push_back(i ? qm::qmbAttach(s.c, v, e, 3) : qm::qccAttach(s.c, v, e, 3));
             return Built{r, s.c};
         }, {"v.left = c.left + 3", "v.top = c.top + 3", "v.right = c.right - 3", "v.bottom = c.bottom - 3"},
         Install::activeFlag},
        {"attach views", [](Scene& s, bool i) {
             auto views = s.views({"a", "b"});
             return Built{i ? qm::qmbAttachViews(s.c, views, A::bottom, 2) : qm::qccAttachViews(s.c, views, A::bottom, 2), s.c};
         }, {"a.bottom = c.bottom - 2", "b.bottom = c.bottom - 2"}},
        {"centres", [](Scene& s, bool i) {
             // The calls that take w relate v to w instead of the container. The trailing factor
             // applies to the other view's centre before the offset is added: with 0.5 and 7, a
             // container centre at 100 puts v at 57.
             auto v = s.view("v");
             auto w = s.view("w");
             Constraints r = i ? qm::qmbPlaceInCenter(s.c, v, 1, 2) : qm::qccPlaceInCenter(s.c, v, 1, 2);
             auto more = i ? qm::qmbPlaceInCenter(s.c, v, cg::Point{3, 4}) : qm::qccPlaceInCenter(s.c, v, cg::Point{3, 4});
             r.insert(r.end(), more.begin(), more.end());
             r.push_back(i ? qm::qmbPlaceInCenterX(s.c, v, 5) : qm::qccPlaceInCenterX(s.c, v, 5));
             r.push_back(i ? qm::qmbPlaceInCenterX(s.c, v, w, 6) : qm::qccPlaceInCenterX(s.c, v, w, 6));
             r.push_back(i ? qm::qmbPlaceInCenterY(s.c, v, 7, 0.5) : qm::qccPlaceInCenterY(s.c, v, 7, 0.5));
             r.push_back(i ? qm::qmbPlaceInCenterY(s.c, v, w, 8, 2) : qm::qccPlaceInCenterY(s.c, v, w, 8, 2));
             // The qmb calls here have longer names than the qcc calls beside them, so the two
             // branches are written out. Both must give the same two lines.
             if (i) {
                 r.push_back(qm::qmbPlaceInCenterHorizontally(s.c, v, 9));
                 r.push_back(qm::qmbPlaceInCenterVertically(s.c, v, 10));
             } else {
                 r.push_back(qm::qccPlaceInCenterX(s.c, v, 9));
                 r.push_back(qm::qccPlaceInCenterY(s.c, v, 10));
             }
             return Built{r, s.c};
         }, {"v.centerX = c.centerX + 1", "v.centerY = c.centerY + 2", "v.centerX = c.centerX + 3",
             "v.centerY = c.centerY + 4", "v.centerX = c.centerX + 5", "v.centerX = w.centerX + 6",
             "v.centerY = c.centerY * 0.5 + 7", "v.centerY = w.centerY * 2 + 8", "v.centerX = c.centerX + 9",
             "v.centerY = c.centerY + 10"}},
    });
}

TEST(ViewBuildersTest, equalAttributesAndRelations) {
    runTable({
        {"Same with a view", [](Scene& s, bool i) {
             auto a = s.view("a");
             auto b = s.view("b");
             Constraints r;
             // The float is the priority and the double the constant, which gives + 2 @300. The
             // call below passes neither, and its lines carry no constant and no priority.
             r.push_back(i ? qm::qmbSame(a, A::width, b, 300.0f, 2.0) : qm::qccSame(a, A::width, b, 300.0f, 2.0));
             auto more = i ? qm::qmbSame(a, std::vector{A::top, A::height}, b) : qm::qccSame(a, std::vector{A::top, A::height}, b);
             r.insert(r.end(), more.begin(), more.end());
             return Built{r, a};
         }, {"a.width = b.width + 2 @300", "a.top = b.top", "a.height = b.height"}},
        {"Same for the slider pair and for three views", [](Scene& s, bool i) {
             auto pair = s.views({"a", "b"});
             // The first view is the reference for the others, so n views give n - 1 constraints:
             // one for the pair, two for the three views and none for the single view. That makes
             // the three expected lines.
             auto three = qm::Views{pair[0], pair[1], s.view("c3")};
             Constraints r = i ? qm::qmbSame(s.c, A::width, pair) : qm::qccSame(s.c, A::width, pair);
             auto more = i ? qm::qmbSame(s.c, A::width, three) : qm::qccSame(s.c, A::width, three);
             r.insert(r.end(), more.begin(), more.end());
             auto single = i ? qm::qmbSame(s.c, A::width, qm::Views{pair[0]}) : qm::qccSame(s.c, A::width, qm::Views{pair[0]});
             r.insert(r.end(), single.begin(), single.end());
             return Built{r, s.c};
         }, {"a.width = b.width", "a.width = b.width", "a.width = c3.width"}},
        {"Same of attributes for views: views outside, attributes inside", [](Scene& s, bool i) {
             // The order of the lines shows the nesting: b is tied to a for both attributes before
             // d gets its turn.
             auto views = s.views({"a", "b", "d"});
             const std::vector<A> attrs{A::left, A::width};
             return Built{i ? qm::qmbSame(s.c, attrs, views, 100.0f) : qm::qccSame(s.c, attrs, views, 100.0f), s.c};
         }, {"a.left = b.left @100", "a.width = b.width @100", "a.left = d.left @100", "a.width = d.width @100"}},
        {"Equal of neighbours, and of an empty list", [](Scene& s, bool i) {
             // Here each view is tied to its next neighbour, not to the first view, so the
             // constant adds up along the list: a.top is b.top + 1 and therefore d.top + 2.
             auto views = s.views({"a", "b", "d"});
             Constraints r = i ? qm::qmbEqual(s.c, A::top, views, 1) : qm::qccEqual(s.c, A::top, views, 1);
             // The empty result is checked on the spot, because the list of texts that the row
             // returns would not show which call produced a line.
             auto none = i ? qm::qmbEqual(s.c, A::top, {}, 1) : qm::qccEqual(s.c, A::top, {}, 1);
             EXPECT_TRUE(none.empty());
             return Built{r, s.c};
         }, {"a.top = b.top + 1", "b.top = d.top + 1"}},
        {"Relation reverses its constant", [](Scene& s, bool i) {
             // The constant is subtracted: passing 10 gives c.width = a.width - 10, so each view
             // ends up 10 wider than the container.
             auto views = s.views({"a", "b"});
             return Built{i ? qm::qmbRelation(s.c, A::width, R::equal, views, A::width, 1, 10)
                            : qm::qccRelation(s.c, A::width, R::equal, views, A::width, 1, 10), s.c};
         }, {"c.width = a.width - 10", "c.width = b.width - 10"}},
        {"Relation with a priority and an inequality", [](Scene& s, bool i) {
             // The same reversal turns -3 into + 3. The factor 2 keeps its sign, and the priority
             // is kept as @600.
             auto views = s.views({"a"});
             return Built{i ? qm::qmbRelation(s.c, A::height, R::greaterThanOrEqual, views, A::width, 2, -3, 600.0f)
                            : qm::qccRelation(s.c, A::height, R::greaterThanOrEqual, views, A::width, 2, -3, 600.0f), s.c};
         }, {"c.height >= a.width * 2 + 3 @600"}},
        {"Relate ignores its priority", [](Scene& s, bool i) {
             // The view passed first ends up on the right side of the equation: w follows v, so a
             // v of width 20 gives w a width of 20 * 0.5 + 4 = 14. The 200 leaves no mark in the
             // expected text.
             auto v = s.view("v");
             auto w = s.view("w");
             return Built{one(i ? qm::qmbRelate(s.c, v, A::width, 0.5, 4, w, 200.0f)
                                : qm::qccRelate(s.c, v, A::width, 0.5, 4, w, 200.0f)), s.c};
         }, {"w.width = v.width * 0.5 + 4"}, Install::activeFlag},
    });
}

TEST(ViewBuildersTest, rowsAndColumns) {
    runTable({
        {"row of one view with inset and end inset", [](Scene& s, bool i) {
             // A single view is both first and last in the row, so it is pinned at both ends and
             // there is no spacing constraint.
             auto v = s.views({"v0"});
             return Built{i ? qm::qmbSpreadHorizontally(s.c, v, 10.0, 0, true, 20.0)
                            : qm::qccSpreadHorizontally(s.c, v, 10.0, 0, true, 20.0), s.c};
         }, {"v0.left = c.left + 10", "v0.right = c.right - 20"}},
        {"row left to right with pipe", [](Scene& s, bool i) {
             // The lines come in the order start inset, gaps, end inset, and then the alignment of
             // neighbours on the pipe attribute. Three views give two gaps and two alignments.
             auto v = s.views({"a", "b", "d"});
             return Built{i ? qm::qmbSpreadHorizontally(s.c, v, 1.0, 2, true, 3.0, A::top)
                            : qm::qccSpreadHorizontally(s.c, v, 1.0, 2, true, 3.0, A::top), s.c};
         }, {"a.left = c.left + 1", "a.right = b.left - 2", "b.right = d.left - 2", "d.right = c.right - 3",
             "a.top = b.top", "b.top = d.top"}},
        {"row right to left of (a, b), spacing 8, pipe centerY", [](Scene& s, bool i) {
             // Absent insets leave both ends free. Going right to left swaps the roles in the gap,
             // so b ends 8 before a starts, but the pipe line still follows the list order, a
             // before b.
             auto v = s.views({"a", "b"});
             return Built{i ? qm::qmbSpreadHorizontally(s.c, v, std::nullopt, 8, false, std::nullopt, A::centerY)
                            : qm::qccSpreadHorizontally(s.c, v, std::nullopt, 8, false, std::nullopt, A::centerY), s.c};
         }, {"b.right = a.left - 8", "a.centerY = b.centerY"}},
        {"row right to left with insets", [](Scene& s, bool i) {
             // The first inset belongs to the end where the list starts. Right to left that is the
             // right edge, so a gets c.right - 4, and the end inset of 5 holds b at the left edge.
             auto v = s.views({"a", "b"});
             return Built{i ? qm::qmbSpreadHorizontally(s.c, v, 4.0, 8, false, 5.0)
                            : qm::qccSpreadHorizontally(s.c, v, 4.0, 8, false, 5.0), s.c};
         }, {"a.right = c.right - 4", "b.right = a.left - 8", "b.left = c.left + 5"}},
        {"column top to bottom and bottom to top", [](Scene& s, bool i) {
             // Vertical gaps name the lower view first. Top to bottom that is b, giving b.top =
             // a.bottom + 2; bottom to top it is a, giving a.top = b.bottom + 5.
             auto v = s.views({"a", "b"});
             Constraints r = i ? qm::qmbSpreadVertically(s.c, v, 1.0, 2, true, 3.0, A::left)
                               : qm::qccSpreadVertically(s.c, v, 1.0, 2, true, 3.0, A::left);
             auto up = i ? qm::qmbSpreadVertically(s.c, v, 4.0, 5, false, 6.0) : qm::qccSpreadVertically(s.c, v, 4.0, 5, false, 6.0);
             r.insert(r.end(), up.begin(), up.end());
             return Built{r, s.c};
         }, {"a.top = c.top + 1", "b.top = a.bottom + 2", "b.bottom = c.bottom - 3", "a.left = b.left",
             "a.bottom = c.bottom - 4", "a.top = b.bottom + 5", "b.top = c.top + 6"}},
        {"linked centres in rows", [](Scene& s, bool i) {
             // The direction flag has the opposite sense from the spread builders: false runs left
             // to right here, and true right to left. Only the gaps use centres; the first and
             // last views are still pinned by their edges.
             auto v = s.views({"a", "b"});
             Constraints r = i ? qm::qmbLinkCentersHorizontally(s.c, v, 1.0, 2, false, 3.0, A::top)
                               : qm::qccLinkCentersHorizontally(s.c, v, 1.0, 2, false, 3.0, A::top);
             auto rtl = i ? qm::qmbLinkCentersHorizontally(s.c, v, 4.0, 5, true, 6.0)
                          : qm::qccLinkCentersHorizontally(s.c, v, 4.0, 5, true, 6.0);
             r.insert(r.end(), rtl.begin(), rtl.end());
             return Built{r, s.c};
         }, {"a.left = c.left + 1", "a.centerX = b.centerX - 2", "b.right = c.right - 3", "a.top = b.top",
             "a.right = c.right - 4", "b.centerX = a.centerX - 5", "b.left = c.left + 6"}},
        {"linked centres in columns relate centerY", [](Scene& s, bool i) {
             // The flag works as in the row form: false runs top to bottom, true bottom to top.
             auto v = s.views({"a", "b"});
             Constraints r = i ? qm::qmbLinkCentersVertically(s.c, v, 1.0, 2, false, 3.0)
                               : qm::qccLinkCentersVertically(s.c, v, 1.0, 2, false, 3.0);
             auto up = i ? qm::qmbLinkCentersVertically(s.c, v, 4.0, 5, true, 6.0)
                         : qm::qccLinkCentersVertically(s.c, v, 4.0, 5, true, 6.0);
             r.insert(r.end(), up.begin(), up.end());
             return Built{r, s.c};
         }, {"a.top = c.top + 1", "a.centerY = b.centerY - 2", "b.bottom = c.bottom - 3", "a.bottom = c.bottom - 4",
             "b.centerY = a.centerY - 5", "b.top = c.top + 6"}},
        {"empty lists, also with an end inset", [](Scene& s, bool i) {
             Constraints r;
             // Both directions are tried with both insets present, since the insets need a first
             // and a last view and an empty list has neither.
             for (bool flag : {true, false}) {
                 auto add = [&](const Constraints& more) { r.insert(r.end(), more.begin(), more.end()); };
                 add(i ? qm::qmbSpreadHorizontally(s.c, {}, 1.0, 2, flag, 3.0, A::top) : qm::qccSpreadHorizontally(s.c, {}, 1.0, 2, flag, 3.0, A::top));
                 add(i ? qm::qmbSpreadVertically(s.c, {}, 1.0, 2, flag, 3.0) : qm::qccSpreadVertically(s.c, {}, 1.0, 2, flag, 3.0));
                 add(i ? qm::qmbLinkCentersHorizontally(s.c, {}, 1.0, 2, flag, 3.0) : qm::qccLinkCentersHorizontally(s.c, {}, 1.0, 2, flag, 3.0));
                 add(i ? qm::qmbLinkCentersVertically(s.c, {}, 1.0, 2, flag, 3.0) : qm::qccLinkCentersVertically(s.c, {}, 1.0, 2, flag, 3.0));
             }
             return Built{r, s.c};
         }, {}},
        {"adjacent lists", [](Scene& s, bool i) {
             // The adjacent builders take only a spacing and set just the gaps between neighbours,
             // so no line mentions the container.
             auto v = s.views({"label", "slider", "slider2"});
             Constraints r = i ? qm::qmbAdjacentHorizontally(s.c, v, 5) : qm::qccAdjacentHorizontally(s.c, v, 5);
             auto add = [&](const Constraints& more) { r.insert(r.end(), more.begin(), more.end()); };
             qm::Views two{v[0], v[1]};
             add(i ? qm::qmbAdjacentHorizontallyRTL(s.c, two, 1) : qm::qccAdjacentHorizontallyRTL(s.c, two, 1));
             add(i ? qm::qmbAdjacentVertically(s.c, two, 2) : qm::qccAdjacentVertically(s.c, two, 2));
             add(i ? qm::qmbAdjacentVerticallyBottomUp(s.c, two, 3) : qm::qccAdjacentVerticallyBottomUp(s.c, two, 3));
             // One view has no neighbour, so this call adds nothing to the five expected lines.
             add(i ? qm::qmbAdjacentVertically(s.c, {v[0]}, 3) : qm::qccAdjacentVertically(s.c, {v[0]}, 3));
             return Built{r, s.c};
         }, {"label.right = slider.left - 5", "slider.right = slider2.left - 5", "slider.right = label.left - 1",
             "slider.top = label.bottom + 2", "label.top = slider.bottom + 3"}},
    });
}

TEST(ViewBuildersTest, matrices) {
    runTable({
        {"SpreadAsMatrix2 of five views in two columns", [](Scene& s, bool i) {
             // The views fill row by row: (v0, v1), (v2, v3), (v4). The lines give equal sizes
             // first, then the rows, then the column of row heads v0, v2, v4. The incomplete last
             // row pins only v4.left, as its width already follows from v0. The insets are top 1,
             // left 2, bottom 3, right 4; the spacing is 5 between columns and 6 between rows.
             auto v = s.views({"v0", "v1", "v2", "v3", "v4"});
             const cg::EdgeInsets padding{1, 2, 3, 4};
             return Built{i ? qm::qmbSpreadAsMatrix2(s.c, v, qm::Columns{2}, {5, 6}, padding)
                            : qm::qccSpreadAsMatrix2(s.c, v, qm::Columns{2}, {5, 6}, padding), s.c};
         }, {"v0.width = v1.width", "v0.width = v2.width", "v0.width = v3.width", "v0.width = v4.width",
             "v0.height = v1.height", "v0.height = v2.height", "v0.height = v3.height", "v0.height = v4.height",
             "v0.left = c.left + 2", "v0.right = v1.left - 5", "v1.right = c.right - 4", "v0.top = v1.top",
             "v2.left = c.left + 2", "v2.right = v3.left - 5", "v3.right = c.right - 4", "v2.top = v3.top",
             "v4.left = c.left + 2",
             "v0.top = c.top + 1", "v2.top = v0.bottom + 6", "v4.top = v2.bottom + 6", "v4.bottom = c.bottom - 3",
             "v0.left = v2.left", "v2.left = v4.left"}},
        {"SpreadAsMatrix2 of three views in two rows", [](Scene& s, bool i) {
             // With a number of rows the views fill column by column: (v0, v1), (v2). The columns
             // come first and the row of column heads v0, v2 last. The short column pins only
             // v2.top, because its height already equals that of v0.
             auto v = s.views({"v0", "v1", "v2"});
             const cg::EdgeInsets padding{1, 2, 3, 4};
             return Built{i ? qm::qmbSpreadAsMatrix2(s.c, v, qm::Rows{2}, {5, 6}, padding)
                            : qm::qccSpreadAsMatrix2(s.c, v, qm::Rows{2}, {5, 6}, padding), s.c};
         }, {"v0.width = v1.width", "v0.width = v2.width", "v0.height = v1.height", "v0.height = v2.height",
             "v0.top = c.top + 1", "v1.top = v0.bottom + 6", "v1.bottom = c.bottom - 3", "v0.left = v1.left",
             "v2.top = c.top + 1",
             "v0.left = c.left + 2", "v0.right = v2.left - 5", "v2.right = c.right - 4", "v0.top = v2.top"}},
        {"SpreadAsMatrix of a square list", [](Scene& s, bool i) {
             // This builder also fills by column, (a, b) and then (d, e), and lists the columns
             // before the rows. No sizes are made equal. The start inset 1, spacing 2 and end
             // inset 3 hold in both directions.
             auto v = s.views({"a", "b", "d", "e"});
             return Built{i ? qm::qmbSpreadAsMatrix(s.c, v, 2, 1.0, 2, 3.0) : qm::qccSpreadAsMatrix(s.c, v, 2, 1.0, 2, 3.0), s.c};
         }, {"a.top = c.top + 1", "b.top = a.bottom + 2", "b.bottom = c.bottom - 3",
             "d.top = c.top + 1", "e.top = d.bottom + 2", "e.bottom = c.bottom - 3",
             "a.left = c.left + 1", "a.right = d.left - 2", "d.right = c.right - 3",
             "b.left = c.left + 1", "b.right = e.left - 2", "e.right = c.right - 3"}},
    });
}

TEST(ViewBuildersTest, listsOfViews) {
    Scene s;
    auto v = s.views({"a", "b"});
    // Sizes for a list of views come back as one list per view, since each view can get up to two
    // constraints. The width and height calls further down give one constraint per view in a flat
    // list.
    auto lists = qm::qmbConstrainSize(v, 3.0, std::nullopt);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(s.texts(lists[1]), Lines{"b.width = 3"});
    // Each constraint is held by the view it sizes, so the second list has to name the second
    // view.
    EXPECT_EQ(lists[1][0]->installedView(), v[1]);
    EXPECT_EQ(s.texts(qm::qccConstrainSize(v, std::nullopt, 4.0)[0]), Lines{"a.height = 4"});
    auto widths = qm::qmbConstrainWidth(v, 7);
    EXPECT_EQ(s.texts(widths), (Lines{"a.width = 7", "b.width = 7"}));
    EXPECT_TRUE(allActive(widths, true));
    auto heights = qm::qccConstrainHeight(v, 8);
    EXPECT_EQ(s.texts(heights), (Lines{"a.height = 8", "b.height = 8"}));
    EXPECT_TRUE(allActive(heights, false));
    EXPECT_TRUE(allActive(qm::qmbConstrainHeight(v, 8), true));
}

TEST(ViewBuildersDeathTest, callerErrorsStop) {
    Scene s;
    auto v = s.view("v");
    // The death checks run their statement in a child process, so the scene and the view here stay
    // unchanged and can be used again by the next check.
    EXPECT_DEATH(qm::qccAttach(s.c, v, A::centerX, 1), "edge has wrong value");
    EXPECT_DEATH(qm::qmbAttachViews(s.c, {v}, A::width, 1), "View\\+Quillmark");
    // The attribute is as wrong as in the line above, but with no views it is not rejected and the
    // result is just empty.
    EXPECT_TRUE(qm::qmbAttachViews(s.c, {}, A::width, 1).empty());
    // The table above makes the same call on a plain view and gets constraints. A SizedView stops
    // it.
    auto label = std::make_shared<SizedView>();
    s.c->addSubview(label);
    EXPECT_DEATH(qm::qmbConstrainSizeHuggingAndCompressionResistance(label, {1, 1}, 250, 750, 250, 750),
                 "View\\+Quillmark");
    // The empty pattern matches whatever is printed, so these three check only that the process
    // ends: one view for two columns, zero rows, and an empty list.
    EXPECT_DEATH(qm::qccSpreadAsMatrix2(s.c, {v}, qm::Columns{2}, {}, {}), "");
    EXPECT_DEATH(qm::qccSpreadAsMatrix2(s.c, {v}, qm::Rows{0}, {}, {}), "");
    EXPECT_DEATH(qm::qccSpreadAsMatrix(s.c, {}, 1, 1.0, 1, 1.0), "");
}

}  // namespace
