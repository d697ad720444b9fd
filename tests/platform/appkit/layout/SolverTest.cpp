/*
 * Checks the layout solver from the outside: constraints go in through addConstraint,
 * updateVariables writes the solution into the variables, and the tests read it back with value().
 * The first tests use small systems whose answers can be worked out by hand, while the last two
 * build random systems and compare violation scores, since different points can be equally good.
 * Two solvers can work on the same variables, and the later update overwrites the earlier
 * solution, so such tests copy the first solver's values before the second one updates.
 * Constraints built without a strength act as required ones.
 */
#include "appkit/layout/Solver.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using ns::layout::Constraint;
using ns::layout::Expression;
using ns::layout::Relation;
using ns::layout::Solver;
using ns::layout::Variable;

// The expression is taken by value, so the sum changes a copy and the caller's expression stays as
// it was.
Expression operator+(Expression e, double c) {
    e.constant += c;
    return e;
}
Expression operator+(Expression a, const Expression& b) { return a.add(b); }

TEST(SolverTest, solvesRequiredEqualitiesAndInequalities) {
    Solver solver;
    Variable x("x"), y("y");
    // The required rules allow y from 5 to 30 and so x from 15 to 40. The weaker wish x = 30 lies
    // inside that range, is met exactly, and gives y = 30 - 10 = 20.
    EXPECT_EQ(solver.addConstraint(Constraint(x, Relation::equal, Expression(y) + 10)), Solver::Result::added);
    EXPECT_EQ(solver.addConstraint(Constraint(y, Relation::greaterOrEqual, 5)), Solver::Result::added);
    EXPECT_EQ(solver.addConstraint(Constraint(x, Relation::lessOrEqual, 40)), Solver::Result::added);
    EXPECT_EQ(solver.addConstraint(Constraint(x, Relation::equal, 30, 500)), Solver::Result::added);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 30);
    EXPECT_DOUBLE_EQ(y.value(), 20);
}

// One constraint of a higher strength outweighs any number of weaker ones pulling
// the other way, which plain weights would not guarantee.
TEST(SolverTest, strengthsAreLexicographic) {
    struct Case {
        int weakCount;
        float weakStrength;
    };
    // With plain weights, the first case would still give 100 and the second would tie, as 3 * 250
    // = 750. The third puts 250000 against 750, and the last uses a strength just below 750, so a
    // solver that adds weights up would move x to 0.
    const Case cases[] = {{1, 250}, {3, 250}, {1000, 250}, {5000, 749}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weakCount);
        Solver solver;
        Variable x("x");
        solver.addConstraint(Constraint(x, Relation::equal, 100, 750));
        for (int i = 0; i < c.weakCount; ++i) solver.addConstraint(Constraint(x, Relation::equal, 0, c.weakStrength));
        solver.updateVariables();
        EXPECT_DOUBLE_EQ(x.value(), 100);
    }
}

TEST(SolverTest, refusesAnUnsatisfiableRequiredConstraintAndKeepsTheRest) {
    Solver solver;
    Variable x("x"), y("y");
    solver.addConstraint(Constraint(x, Relation::equal, 10));
    solver.addConstraint(Constraint(y, Relation::greaterOrEqual, Expression(x) + 5));
    // Kept in a variable because the same constraint is used for the lookup after the refusal. The
    // required rules already force y to be at least 10 + 5 = 15, so y <= 3 cannot hold.
    const Constraint bad(y, Relation::lessOrEqual, 3);
    EXPECT_EQ(solver.addConstraint(bad), Solver::Result::unsatisfiable);
    EXPECT_FALSE(solver.hasConstraint(bad));
    // A refused constraint must leave nothing behind: if part of y <= 3 were still active, y could
    // not reach 20 here.
    EXPECT_EQ(solver.addConstraint(Constraint(y, Relation::equal, 20, 250)), Solver::Result::added);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 10);
    EXPECT_DOUBLE_EQ(y.value(), 20);
}

TEST(SolverTest, removingAConstraintRestoresTheLayoutWithoutIt) {
    Variable x("x"), y("y");
    const Constraint extra(x, Relation::equal, 70, 750);
    // The extra constraint goes in between the others, so removing it later has to undo something
    // that newer constraints were solved on top of. Without it the answer is x = 30, y = 70; with
    // it x = 70 at strength 750 beats x = 30 at 250.
    auto build = [&](Solver& s, bool withExtra) {
        s.addConstraint(Constraint(Expression(x) + Expression(y), Relation::equal, 100));
        if (withExtra) s.addConstraint(extra);
        s.addConstraint(Constraint(x, Relation::equal, 30, 250));
        s.addConstraint(Constraint(y, Relation::greaterOrEqual, 10));
    };
    Solver reference;
    build(reference, false);
    reference.updateVariables();
    // Copied now because the second solver writes into the same x and y.
    const double refX = x.value(), refY = y.value();
    Solver solver;
    build(solver, true);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 70);
    EXPECT_TRUE(solver.removeConstraint(extra));
    // Removing the same constraint again reports false, and the layout checked below must not be
    // disturbed by it.
    EXPECT_FALSE(solver.removeConstraint(extra));
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), refX);
    EXPECT_DOUBLE_EQ(y.value(), refY);
}

TEST(SolverTest, editVariablesFollowSuggestions) {
    Solver solver;
    Variable left("left"), width("width");
    solver.addConstraint(Constraint(width, Relation::greaterOrEqual, 20));
    solver.addConstraint(Constraint(Expression(left) + Expression(width), Relation::lessOrEqual, 100));
    solver.addEditVariable(left, 0);
    solver.addEditVariable(width, 0);
    // Suggestions give way to constraints: left can take 10, but the width of 5 is raised to the
    // required minimum of 20.
    solver.suggestValue(left, 10);
    solver.suggestValue(width, 5);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(left.value(), 10);
    EXPECT_DOUBLE_EQ(width.value(), 20);
    // The width still needs at least 20, so left at 95 would make 115. The required limit wins and
    // the two add up to exactly 100.
    solver.suggestValue(left, 95);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(left.value() + width.value(), 100);
    // Up to here left is held only by an inequality and its suggestion, which does not count as
    // being determined. The two equalities added next fix both variables, and 3 + 40 stays under
    // the limit of 100.
    EXPECT_TRUE(solver.isUndetermined(left, 0));
    solver.addConstraint(Constraint(left, Relation::equal, 3));
    solver.addConstraint(Constraint(width, Relation::equal, 40, 250));
    solver.updateVariables();
    EXPECT_FALSE(solver.isUndetermined(left, 0));
    EXPECT_FALSE(solver.isUndetermined(width, 0));
    EXPECT_DOUBLE_EQ(width.value(), 40);
}

// A brute-force reference for one variable pair: every point of a fine grid is scored
// by its violations, strongest strength first; the solver's answer must score as well.
TEST(SolverTest, matchesAGridSearchOnRandomSmallSystems) {
    // A fixed seed repeats the same systems on each run with the same standard library, so a round
    // number from the trace is enough to reproduce a failure.
    std::mt19937 random(33);
    const float strengths[] = {1000, 750, 500, 250};
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Variable x("x"), y("y");
        struct Row {
            double a, b, c;
            Relation r;
            float s;
        };
        std::vector<Row> rows;
        std::uniform_int_distribution<int> coefficient(-2, 2), constant(-20, 20), relation(-1, 1), strength(0, 3);
        // Rounds cycle through systems of two to five rows.
        const int count = 2 + round % 4;
        for (int i = 0; i < count; ++i) {
            // Values in a braced list are evaluated from left to right, which fixes the order of
            // the random draws. The cast needs the relations to be numbered from -1 to 1.
            Row row{double(coefficient(random)), double(coefficient(random)), double(constant(random)),
                    Relation(relation(random)), strengths[strength(random)]};
            // A row with both coefficients 0 would constrain no variable, so it is turned into a
            // rule on x.
            if (row.a == 0 && row.b == 0) row.a = 1;
            rows.push_back(row);
        }
        // Keeps the system bounded: x and y in [-50, 50] and pulled to 0 weakly.
        Solver solver;
        auto expr = [&](const Row& r) { return Expression().add(x, r.a).add(y, r.b); };
        for (const Variable& v : {x, y}) {
            solver.addConstraint(Constraint(v, Relation::lessOrEqual, 50));
            solver.addConstraint(Constraint(v, Relation::greaterOrEqual, -50));
        }
        // Random required rows can contradict each other or the bounds. Those the solver refuses
        // are marked here and left out of both the score and the feasibility test.
        std::vector<bool> used;
        for (const auto& r : rows)
            used.push_back(solver.addConstraint(Constraint(expr(r), r.r, r.c, r.s)) == Solver::Result::added);
        solver.updateVariables();
        // The distance by which a point misses a row. For x + y <= 5 the point (4, 3) gives d = 2
        // and a violation of 2; with greaterOrEqual the same point gives 0.
        auto violation = [](const Row& r, double px, double py) {
            const double d = r.a * px + r.b * py - r.c;
            if (r.r == Relation::equal) return std::fabs(d);
            if (r.r == Relation::lessOrEqual) return std::max(0.0, d);
            return std::max(0.0, -d);
        };
        auto score = [&](double px, double py) {
            std::vector<double> s;
            // Strength 1000 is missing because required rows are not weighed against others;
            // feasible() rejects points that break them.
            for (float level : {750.0f, 500.0f, 250.0f}) {
                double sum = 0;
                for (std::size_t i = 0; i < rows.size(); ++i)
                    if (used[i] && rows[i].s == level) sum += violation(rows[i], px, py);
                s.push_back(sum);
            }
            return s;
        };
        auto feasible = [&](double px, double py) {
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (used[i] && rows[i].s == 1000 && violation(rows[i], px, py) > 1e-6) return false;
            return std::fabs(px) <= 50 && std::fabs(py) <= 50;
        };
        ASSERT_TRUE(feasible(x.value(), y.value())) << x.value() << ", " << y.value();
        const auto mine = score(x.value(), y.value());
        // Steps of 0.5 are exact in binary, so both loops hit 50 precisely and visit 201 * 201
        // points. The optimum may lie between grid points, so the solver only has to be no worse
        // than each of them.
        for (double px = -50; px <= 50; px += 0.5)
            for (double py = -50; py <= 50; py += 0.5) {
                if (!feasible(px, py)) continue;
                const auto other = score(px, py);
                // The first level that differs decides. With mine = {2, 0, 7} and other = {2, 1,
                // 0}, the first level ties, the second is worse for the grid point, and the loop
                // stops before comparing 7 with 0.
                for (std::size_t k = 0; k < other.size(); ++k) {
                    if (other[k] < mine[k] - 1e-6) FAIL() << "better point " << px << ", " << py;
                    if (other[k] > mine[k] + 1e-6) break;
                }
            }
    }
}

// Removing constraints from a solved system gives a solution as good as solving the
// remaining system from nothing: the same violation at every strength.
TEST(SolverTest, removalsMatchSolvingTheRestFromNothing) {
    std::mt19937 random(3301);
    const float strengths[] = {1000, 750, 500, 250};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Variable x("x"), y("y"), z("z");
        // These are copies, so comparing a term's variable with them and reading the results from
        // x, y and z both need a copy to stand for the same variable.
        const Variable vars[] = {x, y, z};
        std::uniform_int_distribution<int> coefficient(-2, 2), constant(-30, 30), relation(-1, 1), strength(0, 3);
        std::vector<Constraint> all;
        for (const Variable& v : vars) {
            all.emplace_back(v, Relation::lessOrEqual, 60);
            all.emplace_back(v, Relation::greaterOrEqual, -60);
        }
        // The six bounds come first and are not candidates for removal, which keeps each system
        // bounded.
        const std::size_t bounds = all.size();
        for (int i = 0; i < 6; ++i) {
            Expression e;
            for (const Variable& v : vars) e.add(v, coefficient(random));
            // Indexing the terms relies on add() keeping one term per call, even for a coefficient
            // of 0.
            if (e.terms[0].coefficient == 0 && e.terms[1].coefficient == 0 && e.terms[2].coefficient == 0)
                e.terms[0].coefficient = 1;
            all.emplace_back(e, Relation(relation(random)), constant(random), strengths[strength(random)]);
        }
        Solver incremental;
        std::vector<bool> added;
        for (const auto& c : all) added.push_back(incremental.addConstraint(c) == Solver::Result::added);
        std::vector<bool> keep(all.size(), true);
        for (std::size_t i = bounds; i < all.size(); ++i)
            if (random() % 2) {
                keep[i] = false;
                // A constraint that was refused is not in the solver, so only accepted ones are
                // expected to be removable.
                if (added[i]) {
                    EXPECT_TRUE(incremental.removeConstraint(all[i]));
                }
            }
        incremental.updateVariables();
        const double mine[] = {x.value(), y.value(), z.value()};
        Solver fresh;
        std::vector<bool> freshAdded(all.size(), false);
        // Constraints the first solver refused are skipped, even if the one they clashed with has
        // since been removed; otherwise the two solvers would hold different systems.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (keep[i] && added[i]) freshAdded[i] = fresh.addConstraint(all[i]) == Solver::Result::added;
        fresh.updateVariables();
        const double theirs[] = {x.value(), y.value(), z.value()};
        auto score = [&](const double* p) {
            std::vector<double> s(4, 0.0);
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (!keep[i] || !added[i]) continue;
                const auto& e = all[i].expression();
                // The expression is compared with 0, so its constant has to include the right-hand
                // side already.
                double d = e.constant;
                for (const auto& t : e.terms)
                    for (int k = 0; k < 3; ++k)
                        if (t.variable == vars[k]) d += t.coefficient * p[k];
                double v = all[i].relation() == Relation::equal ? std::fabs(d)
                           : all[i].relation() == Relation::lessOrEqual ? std::max(0.0, d)
                                                                       : std::max(0.0, -d);
                const int level = all[i].strength() >= 1000 ? 0 : all[i].strength() >= 750 ? 1 : all[i].strength() >= 500 ? 2 : 3;
                s[std::size_t(level)] += v;
            }
            return s;
        };
        const auto a = score(mine), b = score(theirs);
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_NEAR(a[k], b[k], 1e-6) << "level " << k;
            // Once a stronger level differs, the weaker ones are no longer comparable.
            if (std::fabs(a[k] - b[k]) > 1e-6) break;
        }
        EXPECT_NEAR(a[0], 0, 1e-6);
    }
}

}  // namespace
