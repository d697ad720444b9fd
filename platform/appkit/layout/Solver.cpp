/*
 * Runs a simplex tableau that keeps a set of linear constraints solved while constraints come and
 * go and edited values move. Adding a constraint turns it into a row over the current non-basic
 * symbols, picks a symbol to solve the row for, and pivots until no cost in the objective is
 * negative. Removing one first takes its costs out of the objective, then pivots its marker into
 * the basis and drops that row. A suggested value only shifts row constants, and dual pivots then
 * repair the rows that went below zero. Solutions stay inside the tableau until updateVariables
 * copies them out, so values must be read after that call.
 */
#include "appkit/layout/Solver.h"

#include "foundation/Fatal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace ns::layout {

namespace {

// Rounding in repeated pivots leaves tiny residues. Anything smaller than this counts as zero, so
// cancelled cells disappear instead of becoming pivots.
constexpr double epsilon = 1.0e-8;

bool nearZero(double value) { return std::fabs(value) < epsilon; }

// An external symbol stands for a caller's variable and may take either sign. Slack and error
// symbols are restricted to zero or more, which is why a negative constant makes their rows
// infeasible. A dummy marks a required equality and is skipped when an entering symbol is chosen,
// because moving it would break the equality.
enum class SymbolType : std::uint8_t { invalid, external, slack, error, dummy };

// Identity and order come from the id alone. Id 0 belongs to the default, invalid symbol, as
// makeSymbol counts from 1.
struct Symbol {
    std::uint32_t id = 0;
    SymbolType type = SymbolType::invalid;
    bool valid() const { return type != SymbolType::invalid; }
    bool isErrorOrSlack() const { return type == SymbolType::error || type == SymbolType::slack; }
    friend bool operator==(Symbol a, Symbol b) { return a.id == b.id; }
    friend bool operator<(Symbol a, Symbol b) { return a.id < b.id; }
};

struct SymbolHash {
    std::size_t operator()(Symbol s) const noexcept { return s.id; }
};

// A sorted vector keyed by symbol: rows are small and walked far more often than changed.
template <typename Value> class SymbolMap {
public:
    using Entry = std::pair<Symbol, Value>;

    const std::vector<Entry>& entries() const { return entries_; }
    // Callers may change values freely, but must leave the entries sorted by symbol and without
    // duplicates, since find and at use binary search.
    std::vector<Entry>& entries() { return entries_; }
    bool empty() const { return entries_.empty(); }

    const Value* find(Symbol s) const {
        auto it = lower(s);
        return it != entries_.end() && it->first == s ? &it->second : nullptr;
    }
    Value* find(Symbol s) {
        auto it = lower(s);
        return it != entries_.end() && it->first == s ? &it->second : nullptr;
    }
    // Inserts a zero value when the symbol is absent. The reference lasts only until the next
    // insertion or erasure, which may move the entries.
    Value& at(Symbol s) {
        auto it = lower(s);
        if (it == entries_.end() || !(it->first == s)) it = entries_.insert(it, {s, Value{}});
        return it->second;
    }
    void erase(Symbol s) {
        auto it = lower(s);
        if (it != entries_.end() && it->first == s) entries_.erase(it);
    }

private:
    typename std::vector<Entry>::iterator lower(Symbol s) {
        return std::lower_bound(entries_.begin(), entries_.end(), s,
                                [](const Entry& e, Symbol k) { return e.first < k; });
    }
    typename std::vector<Entry>::const_iterator lower(Symbol s) const {
        return std::lower_bound(entries_.begin(), entries_.end(), s,
                                [](const Entry& e, Symbol k) { return e.first < k; });
    }
    std::vector<Entry> entries_;
};

// basic symbol = constant + Σ coefficient × symbol, over non-basic symbols.
class Row {
public:
    explicit Row(double constant = 0) : constant_(constant) {}

    double constant() const { return constant_; }
    const SymbolMap<double>& cells() const { return cells_; }
    // Returns the new constant so that suggestValue can test feasibility in the same step.
    double add(double value) { return constant_ += value; }

    // A cell that cancels out is erased, so a symbol found in a row has a usable coefficient.
    void insert(Symbol s, double coefficient) {
        double& c = cells_.at(s);
        c += coefficient;
        if (nearZero(c)) cells_.erase(s);
    }
    // Adds other × factor, merging the two sorted cell lists.
    void insert(const Row& other, double factor) {
        constant_ += other.constant_ * factor;
        auto& mine = cells_.entries();
        // The buffer keeps its capacity between calls, and the result is copied back rather than
        // swapped in, so that repeated pivots seldom allocate.
        static thread_local std::vector<std::pair<Symbol, double>> merged;
        merged.clear();
        merged.reserve(mine.size() + other.cells_.entries().size());
        auto a = mine.begin();
        auto b = other.cells_.entries().begin();
        const auto aEnd = mine.end();
        const auto bEnd = other.cells_.entries().end();
        while (a != aEnd || b != bEnd) {
            if (b == bEnd || (a != aEnd && a->first < b->first)) {
                merged.push_back(*a++);
            } else if (a == aEnd || b->first < a->first) {
                merged.emplace_back(b->first, b->second * factor);
                ++b;
            } else {
                const double c = a->second + b->second * factor;
                if (!nearZero(c)) merged.emplace_back(a->first, c);
                ++a;
                ++b;
            }
        }
        mine.assign(merged.begin(), merged.end());
    }
    void remove(Symbol s) { cells_.erase(s); }
    void reverseSign() {
        constant_ = -constant_;
        for (auto& [s, c] : cells_.entries()) c = -c;
    }
    // Turns "0 = constant + c·s + rest" into "s = (constant + rest) / -c".
    void solveFor(Symbol s) {
        // The symbol must be present in the row, as the lookup is dereferenced unchecked. With 0 =
        // 6 - 2s - t the factor is 0.5, giving s = 3 - 0.5t.
        const double factor = -1.0 / *cells_.find(s);
        cells_.erase(s);
        constant_ *= factor;
        for (auto& [sym, c] : cells_.entries()) c *= factor;
    }
    // The row is basic in lhs; makes it basic in rhs.
    void solveFor(Symbol lhs, Symbol rhs) {
        // Moving lhs to the other side gives the "0 = ..." form that the one-argument solveFor
        // expects: lhs = 6 - 2s becomes 0 = 6 - 2s - lhs.
        insert(lhs, -1.0);
        solveFor(rhs);
    }
    double coefficientFor(Symbol s) const {
        const double* c = cells_.find(s);
        return c ? *c : 0.0;
    }
    void substitute(Symbol s, const Row& row) {
        if (const double* c = cells_.find(s)) {
            // The coefficient is copied first because the erase and the merge that follow
            // invalidate the pointer.
            const double coefficient = *c;
            cells_.erase(s);
            insert(row, coefficient);
        }
    }

private:
    double constant_ = 0;
    SymbolMap<double> cells_;
};

// The objective to minimize: a weight per non-basic symbol.
class Objective {
public:
    const SymbolMap<Weight>& cells() const { return cells_; }
    void insert(Symbol s, const Weight& w) {
        Weight& cell = cells_.at(s);
        cell.addScaled(w, 1.0);
        if (cell.isZero()) cells_.erase(s);
    }
    void insert(const Row& row, const Weight& w) {
        // The row's constant is left out: it shifts the objective's value but has no influence on
        // which symbol should enter.
        for (const auto& [s, c] : row.cells().entries()) insert(s, w.scaled(c));
    }
    void substitute(Symbol s, const Row& row) {
        if (const Weight* w = cells_.find(s)) {
            const Weight weight = *w;
            cells_.erase(s);
            insert(row, weight);
        }
    }
    void remove(Symbol s) { cells_.erase(s); }
    Weight coefficientFor(Symbol s) const {
        const Weight* w = cells_.find(s);
        return w ? *w : Weight{};
    }

private:
    SymbolMap<Weight> cells_;
};

// The symbols through which a constraint can be found again in the tableau. The marker is present
// for every constraint. The other symbol is valid only for non-required ones, which have a second
// symbol to absorb violation.
struct Tag {
    Symbol marker;
    Symbol other;
};

}  // namespace

// A factor of -1 subtracts the expression, which is how Constraint moves its right side to the
// left.
Expression& Expression::add(const Expression& e, double factor) {
    for (const auto& t : e.terms) terms.push_back({t.variable, t.coefficient * factor});
    constant += e.constant * factor;
    return *this;
}

// Each construction allocates new data, and the id is that address, so two constraints built from
// equal arguments are distinct to the solver; only copies share an id.
Constraint::Constraint(const Expression& lhs, Relation relation, const Expression& rhs, float strength) {
    Expression e = lhs;
    e.add(rhs, -1);
    // Terms of one variable are summed so the tableau sees each variable once.
    std::vector<Term> merged;
    for (const auto& t : e.terms) {
        // For example, 2x + y on the left and x on the right become x + y. Terms that cancel stay
        // here with coefficient 0 and are skipped by createRow.
        auto it = std::find_if(merged.begin(), merged.end(), [&](const Term& m) { return m.variable == t.variable; });
        if (it == merged.end()) merged.push_back(t);
        else it->coefficient += t.coefficient;
    }
    e.terms = std::move(merged);
    data_ = std::make_shared<const Data>(Data{std::move(e), relation, strength});
}

// A value near zero leaves the weight empty, which keeps the rule that stored parts are non-zero.
Weight::Weight(float strength, double value) {
    if (!nearZero(value)) parts_.emplace_back(strength, value);
}

// Merges two lists sorted by descending strength and drops parts that cancel. sign and
// leadingStrength read only the first part, so a leftover zero there would hide the weaker
// strengths behind it.
void Weight::addScaled(const Weight& other, double factor) {
    std::vector<std::pair<float, double>> merged;
    merged.reserve(parts_.size() + other.parts_.size());
    auto a = parts_.begin();
    auto b = other.parts_.begin();
    while (a != parts_.end() || b != other.parts_.end()) {
        if (b == other.parts_.end() || (a != parts_.end() && a->first > b->first)) {
            merged.push_back(*a++);
        } else if (a == parts_.end() || b->first > a->first) {
            const double v = b->second * factor;
            if (!nearZero(v)) merged.emplace_back(b->first, v);
            ++b;
        } else {
            const double v = a->second + b->second * factor;
            if (!nearZero(v)) merged.emplace_back(a->first, v);
            ++a;
            ++b;
        }
    }
    parts_ = std::move(merged);
}

Weight Weight::scaled(double factor) const {
    Weight w;
    for (const auto& [s, v] : parts_)
        if (!nearZero(v * factor)) w.parts_.emplace_back(s, v * factor);
    return w;
}

int Weight::sign() const {
    if (parts_.empty()) return 0;
    return parts_.front().second < 0 ? -1 : 1;
}

// Subtracts and takes the sign of the strongest remaining part. Comparing 1 at strength 750 with
// 100 at strength 250 leaves 1 and -100, so the first weight is greater.
int compare(const Weight& a, const Weight& b) {
    Weight d = a;
    d.addScaled(b, -1.0);
    return d.sign();
}

// The tableau. Each key of rows is a basic symbol and must not occur in the cells of a row or in
// an objective; symbols without a row are non-basic and have the value zero. Between operations,
// restricted basic symbols are meant to have constants of zero or more.
struct Solver::Impl {
    struct ConstraintEntry {
        Constraint constraint;
        Tag tag;
    };
    struct EditEntry {
        Constraint constraint;
        Tag tag;
        double constant = 0;
    };

    // Keyed by the address of the constraint's shared data. The stored copy keeps that data alive,
    // so the address cannot be reused while the entry exists. The variables map relies on the same
    // rule.
    std::unordered_map<const void*, ConstraintEntry> constraints;
    std::unordered_map<Symbol, Row, SymbolHash> rows;
    std::unordered_map<const void*, std::pair<Variable, Symbol>> variables;
    // Edit constraints are entered in constraints as well; constant remembers the last suggestion
    // so that the next one can be applied as a difference.
    std::unordered_map<const void*, EditEntry> edits;
    // Rows that may need dual pivots. An entry can be stale or repeated, so dualOptimize checks
    // the row again before acting on it.
    std::vector<Symbol> infeasibleRows;
    Objective objective;
    // Set only while phase one runs. substitute has to update it along with the real objective, or
    // optimize would read outdated costs.
    std::unique_ptr<Objective> artificial;
    std::uint32_t nextId = 1;

    Symbol makeSymbol(SymbolType type) { return {nextId++, type}; }

    Symbol variableSymbol(const Variable& v) {
        auto it = variables.find(v.id());
        if (it != variables.end()) return it->second.second;
        const Symbol s = makeSymbol(SymbolType::external);
        variables.emplace(v.id(), std::pair{v, s});
        return s;
    }

    // The strength is the position in the weight and the amount is 1, so even a constraint of
    // strength 0 has a real cost, below that of every positive strength.
    static Weight weightOf(float strength) { return Weight(strength, 1.0); }

    // Builds the row "0 = expression + own symbols" and fills the tag. For a non-required
    // constraint it also prices the error symbols in the objective, so the caller must go on to
    // install the row.
    Row createRow(const Constraint& c, Tag& tag) {
        const Expression& e = c.expression();
        Row row(e.constant);
        for (const auto& t : e.terms) {
            if (nearZero(t.coefficient)) continue;
            const Symbol s = variableSymbol(t.variable);
            // A variable that is already basic is replaced by its row, since basic symbols may not
            // appear in cells.
            if (auto it = rows.find(s); it != rows.end()) row.insert(it->second, t.coefficient);
            else row.insert(s, t.coefficient);
        }
        const Weight strength = weightOf(c.strength());
        switch (c.relation()) {
        case Relation::lessOrEqual:
        case Relation::greaterOrEqual: {
            // With slack s and error e, both at least zero, "expression <= 0" becomes expression +
            // s - e = 0. An expression worth 3 then forces e to at least 3, and that excess is
            // what the objective charges. For ">=" both signs flip.
            const double coefficient = c.relation() == Relation::lessOrEqual ? 1.0 : -1.0;
            const Symbol slack = makeSymbol(SymbolType::slack);
            tag.marker = slack;
            row.insert(slack, coefficient);
            if (!c.isRequired()) {
                const Symbol error = makeSymbol(SymbolType::error);
                tag.other = error;
                row.insert(error, -coefficient);
                objective.insert(error, strength);
            }
            break;
        }
        case Relation::equal:
            if (!c.isRequired()) {
                const Symbol plus = makeSymbol(SymbolType::error);
                const Symbol minus = makeSymbol(SymbolType::error);
                tag.marker = plus;
                tag.other = minus;
                // The expression equals plus - minus, so a value of 5 shows up in plus and -5 in
                // minus. Both are priced, which makes the cost the absolute deviation.
                row.insert(plus, -1.0);
                row.insert(minus, 1.0);
                objective.insert(plus, strength);
                objective.insert(minus, strength);
            } else {
                const Symbol dummy = makeSymbol(SymbolType::dummy);
                tag.marker = dummy;
                row.insert(dummy, 1.0);
            }
            break;
        }
        // Keeps the constant at zero or more, on which chooseSubject and the artificial variable
        // both rely to start from a feasible value.
        if (row.constant() < 0) row.reverseSign();
        return row;
    }

    // An external symbol may take any value, so its sign does not matter. A restricted one
    // qualifies only with a negative coefficient: 0 = 4 - s gives s = 4, while 0 = 4 + s would
    // give -4. A non-required constraint has two symbols of opposite sign and thus always yields a
    // subject, so only required ones reach phase one.
    static Symbol chooseSubject(const Row& row, const Tag& tag) {
        for (const auto& [s, c] : row.cells().entries())
            if (s.type == SymbolType::external) return s;
        if (tag.marker.isErrorOrSlack() && row.coefficientFor(tag.marker) < 0) return tag.marker;
        if (tag.other.isErrorOrSlack() && row.coefficientFor(tag.other) < 0) return tag.other;
        return {};
    }

    static bool allDummies(const Row& row) {
        return std::all_of(row.cells().entries().begin(), row.cells().entries().end(),
                           [](const auto& e) { return e.first.type == SymbolType::dummy; });
    }

    // Replaces the symbol everywhere it is used. The row passed in must not be in rows at this
    // point, so callers insert it afterwards.
    void substitute(Symbol symbol, const Row& row) {
        for (auto& [s, r] : rows) {
            r.substitute(symbol, row);
            if (s.type != SymbolType::external && r.constant() < 0) infeasibleRows.push_back(s);
        }
        objective.substitute(symbol, row);
        if (artificial) artificial->substitute(symbol, row);
    }

    // The most negative cost enters (Dantzig's rule), which takes far fewer pivots on
    // layout systems than the first negative one.
    static Symbol enteringSymbol(const Objective& o) {
        Symbol best;
        const Weight* bestWeight = nullptr;
        for (const auto& [s, w] : o.cells().entries())
            if (s.type != SymbolType::dummy && w.sign() < 0 && (!bestWeight || compare(w, *bestWeight) < 0)) {
                best = s;
                bestWeight = &w;
            }
        return best;
    }

    Symbol leavingRow(Symbol entering) {
        double ratio = std::numeric_limits<double>::max();
        Symbol found;
        for (const auto& [s, r] : rows) {
            if (s.type == SymbolType::external) continue;
            const double c = r.coefficientFor(entering);
            if (c < 0) {
                const double q = -r.constant() / c;
                // Each ratio is how far the entering symbol can grow before that row reaches zero.
                // With a = 6 - 2e and b = 4 - e the ratios are 3 and 4, so a leaves and b ends at
                // 1; choosing b would push a to -2. Ties go to the lower id, so that the result
                // does not depend on hash order.
                if (q < ratio || (q == ratio && s < found)) {
                    ratio = q;
                    found = s;
                }
            }
        }
        return found;
    }

    // Swaps one basic symbol for a non-basic one. The row is taken out of the map first, so
    // substitute works on the others only.
    void pivot(Symbol leaving, Symbol entering) {
        auto node = rows.extract(leaving);
        Row row = std::move(node.mapped());
        row.solveFor(leaving, entering);
        substitute(entering, row);
        rows.emplace(entering, std::move(row));
    }

    // The argument must be objective or *artificial, because the pivots update just those two and
    // the loop waits for their negative costs to vanish.
    void optimize(const Objective& o) {
        for (;;) {
            const Symbol entering = enteringSymbol(o);
            if (!entering.valid()) return;
            const Symbol leaving = leavingRow(entering);
            qm::precondition(leaving.valid(), "The layout objective is unbounded");
            pivot(leaving, entering);
        }
    }

    // Picks the symbol that lifts a negative row to zero at the lowest cost per unit. For -6 + 2s
    // + 3t with costs 4 and 3 at one strength the ratios are 2 and 1, so t enters and s keeps a
    // cost of 2. Letting s enter would turn the cost of t into -3 and lose optimality.
    Symbol dualEnteringSymbol(const Row& row) const {
        Symbol entering;
        Weight best;
        bool have = false;
        for (const auto& [s, c] : row.cells().entries()) {
            if (c <= 0 || s.type == SymbolType::dummy) continue;
            const Weight ratio = objective.coefficientFor(s).scaled(1.0 / c);
            if (!have || compare(ratio, best) < 0) {
                best = ratio;
                entering = s;
                have = true;
            }
        }
        return entering;
    }

    void dualOptimize() {
        while (!infeasibleRows.empty()) {
            const Symbol leaving = infeasibleRows.back();
            infeasibleRows.pop_back();
            auto it = rows.find(leaving);
            // The symbol may have left the basis, or an earlier pivot may have raised its
            // constant, since it was queued.
            if (it == rows.end() || nearZero(it->second.constant()) || it->second.constant() >= 0) continue;
            const Symbol entering = dualEnteringSymbol(it->second);
            qm::precondition(entering.valid(), "The layout solver lost feasibility");
            pivot(leaving, entering);
        }
    }

    // Used only for a row whose constant is about zero. Such a pivot leaves the other constants
    // unchanged, so the sign of the coefficient does not matter.
    static Symbol anyPivotableSymbol(const Row& row) {
        for (const auto& [s, c] : row.cells().entries())
            if (s.isErrorOrSlack()) return s;
        return {};
    }

    // Phase one for a row with no usable subject: minimise an artificial variable that
    // stands for the row; the constraint can be met exactly when it reaches zero.
    bool addWithArtificialVariable(const Row& row) {
        const Symbol art = makeSymbol(SymbolType::slack);
        rows.emplace(art, row);
        artificial = std::make_unique<Objective>();
        // The artificial variable equals the row, so the row's cells are its costs. Take x
        // required to be 10, then x <= 8: the row is 2 - dummy + slack. The dummy may not enter
        // and the slack has a positive cost, so the value stays at 2 and the constraint is
        // refused.
        for (const auto& [s, c] : row.cells().entries()) artificial->insert(s, Weight(requiredStrength, c));
        optimize(*artificial);
        const double artValue = rows.count(art) ? rows.at(art).constant() : 0.0;
        artificial.reset();
        if (!nearZero(artValue)) {
            // Only a basic artificial variable can stay above zero, and a basic symbol
            // appears in no other row: dropping its row leaves the system without the
            // refused constraint.
            rows.erase(art);
            return false;
        }
        const bool success = true;
        // The artificial variable can still be basic at zero. It is pivoted out so that its symbol
        // can be struck from the tableau; if no cells are left, the row says nothing and is simply
        // dropped.
        if (auto it = rows.find(art); it != rows.end()) {
            auto node = rows.extract(it);
            Row basic = std::move(node.mapped());
            if (basic.cells().empty()) return success;
            const Symbol entering = anyPivotableSymbol(basic);
            if (!entering.valid()) return false;
            basic.solveFor(art, entering);
            substitute(entering, basic);
            rows.emplace(entering, std::move(basic));
        }
        for (auto& [s, r] : rows) r.remove(art);
        objective.remove(art);
        return success;
    }

    // Cancels the cost that createRow added. If the error symbol has become basic, its cost is now
    // spread over the cells of its row, so the same multiple of that row is subtracted.
    void removeMarkerEffects(Symbol marker, float strength) {
        const Weight w = weightOf(strength).scaled(-1.0);
        if (auto it = rows.find(marker); it != rows.end()) objective.insert(it->second, w);
        else objective.insert(marker, w);
    }

    void removeConstraintEffects(const Constraint& c, const Tag& tag) {
        if (tag.marker.type == SymbolType::error) removeMarkerEffects(tag.marker, c.strength());
        if (tag.other.type == SymbolType::error) removeMarkerEffects(tag.other, c.strength());
    }

    // Chooses the row to leave when a non-basic marker must become basic before removal. A
    // restricted row with a negative coefficient comes first, by the same smallest-ratio rule as
    // leavingRow. If there are only positive coefficients, the marker moves below zero by the
    // smallest ratio, which is acceptable because its row is erased right after. An external row
    // is the last resort, as it limits nothing.
    Symbol markerLeavingRow(Symbol marker) const {
        const double max = std::numeric_limits<double>::max();
        double r1 = max;
        double r2 = max;
        Symbol first, second, third;
        for (const auto& [s, r] : rows) {
            const double c = r.coefficientFor(marker);
            if (c == 0.0) continue;
            if (s.type == SymbolType::external) {
                third = s;
            } else if (c < 0) {
                const double q = -r.constant() / c;
                if (q < r1) {
                    r1 = q;
                    first = s;
                }
            } else {
                const double q = r.constant() / c;
                if (q < r2) {
                    r2 = q;
                    second = s;
                }
            }
        }
        if (first.valid()) return first;
        if (second.valid()) return second;
        return third;
    }

    Result add(const Constraint& c) {
        if (constraints.count(c.id())) return Result::duplicate;
        Tag tag;
        Row row = createRow(c, tag);
        Symbol subject = chooseSubject(row, tag);
        if (!subject.valid() && allDummies(row)) {
            // Only dummies remain when required equalities already fix every variable involved.
            // After x = 10, a second x = 10 leaves the constant 0 and is accepted as redundant,
            // while x = 12 leaves 2 and is refused before any row changes.
            if (!nearZero(row.constant())) return Result::unsatisfiable;
            subject = tag.marker;
        }
        if (!subject.valid()) {
            if (!addWithArtificialVariable(row)) {
                // Phase one pivoted for its own goal, so the real objective may have negative
                // costs again even though the constraint was refused.
                optimize(objective);
                return Result::unsatisfiable;
            }
        } else {
            row.solveFor(subject);
            substitute(subject, row);
            rows.emplace(subject, std::move(row));
        }
        constraints.emplace(c.id(), ConstraintEntry{c, tag});
        optimize(objective);
        return Result::added;
    }

    bool remove(const Constraint& c) {
        auto it = constraints.find(c.id());
        if (it == constraints.end()) return false;
        // Copied because erasing the entry destroys the original.
        const Tag tag = it->second.tag;
        constraints.erase(it);
        // Must come before the marker's row is erased or pivoted, as the costs are worked out from
        // the present basis.
        removeConstraintEffects(c, tag);
        if (auto r = rows.find(tag.marker); r != rows.end()) {
            rows.erase(r);
        } else {
            const Symbol leaving = markerLeavingRow(tag.marker);
            qm::precondition(leaving.valid(), "A layout constraint's marker was lost");
            // Once the marker is basic, no other row mentions it, and erasing its row removes the
            // constraint. An error pair enters with opposite coefficients, so the partner vanishes
            // from the other rows too.
            pivot(leaving, tag.marker);
            rows.erase(tag.marker);
        }
        optimize(objective);
        return true;
    }
};

Solver::Solver() : impl_(std::make_unique<Impl>()) {}
Solver::~Solver() = default;

Solver::Result Solver::addConstraint(const Constraint& constraint) { return impl_->add(constraint); }

bool Solver::removeConstraint(const Constraint& constraint) { return impl_->remove(constraint); }

bool Solver::hasConstraint(const Constraint& constraint) const { return impl_->constraints.count(constraint.id()) > 0; }

void Solver::addEditVariable(const Variable& variable, float strength) {
    if (impl_->edits.count(variable.id())) return;
    // The edit must stay below required: suggestValue needs the two error symbols that only a
    // non-required equality has. This also means that add always finds a subject, so the lookup of
    // the tag below succeeds.
    strength = std::min(strength, std::nextafter(requiredStrength, 0.0f));
    // Starts as "variable = 0", which matches the initial constant of 0 in the entry.
    Constraint c(Expression(variable), Relation::equal, Expression(0.0), strength);
    impl_->add(c);
    const Tag tag = impl_->constraints.at(c.id()).tag;
    impl_->edits.emplace(variable.id(), Impl::EditEntry{c, tag, 0});
}

void Solver::removeEditVariable(const Variable& variable) {
    auto it = impl_->edits.find(variable.id());
    if (it == impl_->edits.end()) return;
    // The entry is erased afterwards because remove still reads the constraint through a reference
    // into it.
    impl_->remove(it->second.constraint);
    impl_->edits.erase(it);
}

bool Solver::hasEditVariable(const Variable& variable) const { return impl_->edits.count(variable.id()) > 0; }

// Moves the target of an edit without rebuilding its constraint. The variable must have been added
// with addEditVariable first.
void Solver::suggestValue(const Variable& variable, double value) {
    auto it = impl_->edits.find(variable.id());
    qm::precondition(it != impl_->edits.end(), "suggestValue for a variable that is not edited");
    auto& info = it->second;
    const double delta = value - info.constant;
    info.constant = value;
    auto& rows = impl_->rows;
    if (auto r = rows.find(info.tag.marker); r != rows.end()) {
        // The marker is the amount above the target, so raising the target lowers it by delta. The
        // other symbol is the amount below the target and grows by delta.
        if (r->second.add(-delta) < 0) impl_->infeasibleRows.push_back(info.tag.marker);
    } else if (auto o = rows.find(info.tag.other); o != rows.end()) {
        if (o->second.add(delta) < 0) impl_->infeasibleRows.push_back(info.tag.other);
    } else {
        for (auto& [s, row] : rows) {
            // With both error symbols at zero, the change reaches each row through the marker's
            // coefficient. For x = 10 + plus - minus and a new value of 25, delta is 15 and x
            // becomes 25. External rows may go negative and are not queued.
            const double c = row.coefficientFor(info.tag.marker);
            if (c != 0.0 && row.add(delta * c) < 0 && s.type != SymbolType::external)
                impl_->infeasibleRows.push_back(s);
        }
    }
    impl_->dualOptimize();
}

void Solver::updateVariables() {
    for (auto& [id, entry] : impl_->variables) {
        auto it = impl_->rows.find(entry.second);
        // A non-basic variable has no row and is therefore zero. The write goes to the shared
        // data, so each copy of the handle sees it.
        entry.first.data_->value = it == impl_->rows.end() ? 0.0 : it->second.constant();
    }
}

// A variable that the solver does not know, or that is not basic, counts as undetermined.
bool Solver::isUndetermined(const Variable& variable, float strength) const {
    auto v = impl_->variables.find(variable.id());
    if (v == impl_->variables.end()) return true;
    const Symbol symbol = v->second.second;
    auto row = impl_->rows.find(symbol);
    if (row == impl_->rows.end()) return true;
    // A non-basic symbol that no stronger constraint prices moves the variable without
    // any cost above the given strength, as far as the rows that it enters allow; a
    // step of zero (a degenerate corner) counts as no freedom.
    for (const auto& [s, c] : row->second.cells().entries()) {
        if (s.type == SymbolType::dummy) continue;
        const Weight w = impl_->objective.coefficientFor(s);
        // A cost led by a greater strength pins the symbol. The comparison is strict, so asking
        // with the strength of the stays themselves ignores the stays.
        if (!w.isZero() && w.leadingStrength() > strength) continue;
        if (s.type == SymbolType::external) return true;
        double step = std::numeric_limits<double>::max();
        for (const auto& [basic, r] : impl_->rows) {
            if (basic.type == SymbolType::external) continue;
            const double k = r.coefficientFor(s);
            // The distance the symbol can grow before a restricted row reaches zero: a constant of
            // 4 with coefficient -2 allows 2. With no limiting row the step stays at the maximum,
            // which counts as free.
            if (k < 0) step = std::min(step, r.constant() / -k);
        }
        if (step > 1e-7) return true;
    }
    return false;
}

// Edit constraints sit in both maps, so subtracting them leaves the constraints added by
// addConstraint.
std::size_t Solver::constraintCount() const { return impl_->constraints.size() - impl_->edits.size(); }

}  // namespace ns::layout
