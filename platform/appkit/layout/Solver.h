// An incremental Cassowary solver for linear equalities and inequalities, the engine
// under Auto Layout. Required constraints (strength 1000 or more) are hard. Weaker ones
// are kept in strict strength order: the objective is a vector with one component per
// strength, compared from the strongest down, so one violated constraint of a higher
// strength outweighs any number of weaker ones. Edit variables take suggested values
// (the stays that hold an otherwise free value where it was) and are re-solved with the
// dual simplex. A required constraint that cannot be met is refused and the tableau is
// left as it was before.
// Not covered: strengths as plain weights, non-linear constraints, variable bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ns::layout {

inline constexpr float requiredStrength = 1000;

// A variable is a handle: copies name the same value.
class Variable {
public:
    Variable() : data_(std::make_shared<Data>()) {}
    explicit Variable(std::string name) : data_(std::make_shared<Data>(Data{std::move(name), 0})) {}
    double value() const { return data_->value; }
    const std::string& name() const { return data_->name; }
    const void* id() const { return data_.get(); }
    friend bool operator==(const Variable& a, const Variable& b) { return a.data_ == b.data_; }

private:
    friend class Solver;
    struct Data {
        std::string name;
        double value = 0;
    };
    std::shared_ptr<Data> data_;
};

struct Term {
    Variable variable;
    double coefficient = 1;
};

// Sum of terms plus a constant.
struct Expression {
    std::vector<Term> terms;
    double constant = 0;

    Expression() = default;
    Expression(double c) : constant(c) {}  // NOLINT: numbers read as expressions
    Expression(Variable v) : terms{{std::move(v), 1}} {}  // NOLINT
    Expression& add(const Variable& v, double coefficient) {
        terms.push_back({v, coefficient});
        return *this;
    }
    Expression& add(const Expression& e, double factor = 1);
};

enum class Relation { lessOrEqual = -1, equal = 0, greaterOrEqual = 1 };

// lhs relation rhs, stored as (lhs - rhs) relation 0.
class Constraint {
public:
    Constraint(const Expression& lhs, Relation relation, const Expression& rhs, float strength = requiredStrength);
    const Expression& expression() const { return data_->expression; }
    Relation relation() const { return data_->relation; }
    float strength() const { return data_->strength; }
    bool isRequired() const { return data_->strength >= requiredStrength; }
    const void* id() const { return data_.get(); }

private:
    struct Data {
        Expression expression;
        Relation relation;
        float strength;
    };
    std::shared_ptr<const Data> data_;
};

// A value per strength, highest strength first; the lexicographic order of these is the
// order of the objective.
class Weight {
public:
    Weight() = default;
    Weight(float strength, double value);
    void addScaled(const Weight& other, double factor);
    Weight scaled(double factor) const;
    bool isZero() const { return parts_.empty(); }
    // Sign of the first non-zero component.
    int sign() const;
    // The strongest strength with a non-zero value.
    float leadingStrength() const { return parts_.empty() ? 0.0f : parts_.front().first; }
    friend int compare(const Weight& a, const Weight& b);

private:
    std::vector<std::pair<float, double>> parts_;  // strength descending, no zeros
};

class Solver {
public:
    Solver();
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    enum class Result { added, unsatisfiable, duplicate };
    Result addConstraint(const Constraint& constraint);
    // False when the constraint was not in the solver.
    bool removeConstraint(const Constraint& constraint);
    bool hasConstraint(const Constraint& constraint) const;

    // Strengths at or above required are lowered to just below it.
    void addEditVariable(const Variable& variable, float strength);
    void removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const;
    void suggestValue(const Variable& variable, double value);

    // Copies the solution into the variables.
    void updateVariables();

    // True when the variable could take another value without violating any constraint
    // stronger than the given strength more: the stronger constraints leave it free, and
    // only the weaker ones (such as stays) chose its value.
    bool isUndetermined(const Variable& variable, float strength) const;


    std::size_t constraintCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ns::layout
