/*
 * Sorts table rows by one or more columns. Each sort key becomes a comparator that looks at one
 * column and, on a tie, asks the comparator it wraps. The factories combine a column, a direction
 * and one of the by... functions through make, and factory chains them for a list of keys. Text
 * keys compare what the cell shows, the other kinds compare the original value behind it.
 */
#include "QuillmarkAll/os/console/QuilTable.h"

#include "text/Collation.h"

#include <cmath>

namespace qm {

namespace {

using Closures = QuilTable::CellContentSortClosures;
using Comparator = QuilTable::Comparator;

// Gives null for a negative column or one past the end of a short row; the readers below turn that
// into zero, false or empty text.
const QuilTable::CellContent* entryAt(const QuilTable::RowData& row, long column) {
    return column >= 0 && std::size_t(column) < row.entries.size() ? &row.entries[std::size_t(column)] : nullptr;
}

// Cells without an original value of the compared kind count as zero (or false), so
// sorting a mixed column stays a sound ordering instead of stopping.
std::int64_t intOf(const QuilTable::CellContent* e) {
    if (!e) return 0;
    if (auto* i = std::get_if<std::int64_t>(&e->originalValue())) return *i;
    if (auto* d = std::get_if<double>(&e->originalValue())) return std::int64_t(*d);
    return 0;
}

double doubleOf(const QuilTable::CellContent* e) {
    if (!e) return 0;
    if (auto* d = std::get_if<double>(&e->originalValue())) return *d;
    if (auto* i = std::get_if<std::int64_t>(&e->originalValue())) return double(*i);
    return 0;
}

// Numbers are not converted: a cell holding the integer 1 counts as false here.
bool boolOf(const QuilTable::CellContent* e) {
    if (!e) return false;
    if (auto* b = std::get_if<bool>(&e->originalValue())) return *b;
    return false;
}

// Compares the displayed text, so numbers sorted this way follow the text order and not their
// value.
int textOrder(const QuilTable::CellContent* x, const QuilTable::CellContent* y) {
    static const std::string empty;
    return text::localizedCaseInsensitiveCompare(x ? x->cellString() : empty, y ? y->cellString() : empty);
}

// -1, 0 or 1 as x orders before, with or after y; NaN answers no ordering at all.
template <typename Order>
Comparator make(long column, Comparator fallBack, bool descending, Order order) {
    return [column, fallBack = std::move(fallBack), descending, order](const QuilTable::RowData& a,
                                                                        const QuilTable::RowData& b) {
        const std::optional<int> o = order(entryAt(a, column), entryAt(b, column));
        if (!o) return false;
        if (*o == 0) return fallBack(a, b);
        // Descending turns round this column only; the fallback above keeps its own direction.
        return descending ? *o > 0 : *o < 0;
    };
}

std::optional<int> byText(const QuilTable::CellContent* x, const QuilTable::CellContent* y) {
    const int o = textOrder(x, y);
    return o < 0 ? -1 : o > 0 ? 1 : 0;
}
std::optional<int> byInt(const QuilTable::CellContent* x, const QuilTable::CellContent* y) {
    const auto a = intOf(x), b = intOf(y);
    // Compared directly, because the difference of two distant 64-bit values could overflow.
    return a < b ? -1 : a > b ? 1 : 0;
}
std::optional<int> byDouble(const QuilTable::CellContent* x, const QuilTable::CellContent* y) {
    const double d = doubleOf(x) - doubleOf(y);
    if (std::isnan(d)) return std::nullopt;
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}
std::optional<int> byBool(const QuilTable::CellContent* x, const QuilTable::CellContent* y) {
    const bool a = boolOf(x), b = boolOf(y);
    // False comes before true in ascending order.
    return a == b ? 0 : a ? 1 : -1;
}

}  // namespace

Comparator Closures::factory_string(long c, Comparator f) { return make(c, std::move(f), false, byText); }
Comparator Closures::factory_string_desc(long c, Comparator f) { return make(c, std::move(f), true, byText); }
Comparator Closures::factory_int(long c, Comparator f) { return make(c, std::move(f), false, byInt); }
Comparator Closures::factory_int_desc(long c, Comparator f) { return make(c, std::move(f), true, byInt); }
Comparator Closures::factory_double(long c, Comparator f) { return make(c, std::move(f), false, byDouble); }
Comparator Closures::factory_double_desc(long c, Comparator f) { return make(c, std::move(f), true, byDouble); }
Comparator Closures::factory_bool(long c, Comparator f) { return make(c, std::move(f), false, byBool); }
Comparator Closures::factory_bool_desc(long c, Comparator f) { return make(c, std::move(f), true, byBool); }

Comparator Closures::unsorted() {
    // Calling no row smaller than another makes all rows equal, which ends a chain of ties and,
    // with the stable sort, leaves the rows where they are.
    return [](const QuilTable::RowData&, const QuilTable::RowData&) { return false; };
}

Comparator Closures::factory(const std::vector<QuilTable::SortKey>& keys) {
    Comparator comparator = unsorted();
    // Goes backwards so that the first key ends up outermost. For keys A, B the result is A with
    // fallback B with fallback unsorted: B is asked only when A ties.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        using K = QuilTable::CellContentSortKind;
        switch (k->kind) {
        case K::string: comparator = factory_string(k->x, comparator); break;
        case K::string_desc: comparator = factory_string_desc(k->x, comparator); break;
        case K::int_: comparator = factory_int(k->x, comparator); break;
        case K::int_desc: comparator = factory_int_desc(k->x, comparator); break;
        case K::double_: comparator = factory_double(k->x, comparator); break;
        case K::double_desc: comparator = factory_double_desc(k->x, comparator); break;
        case K::bool_: comparator = factory_bool(k->x, comparator); break;
        case K::bool_desc: comparator = factory_bool_desc(k->x, comparator); break;
        }
    }
    return comparator;
}

// Rows that tie keep their present order, so sorting by a second column later preserves the
// earlier sort within ties. The comparator must answer false for equal rows, as the standard
// algorithm requires a strict ordering.
void QuilTable::sort(const Comparator& by) { std::stable_sort(rows_.begin(), rows_.end(), by); }

// An empty key list leaves the order unchanged.
void QuilTable::sort(const std::vector<SortKey>& by) { sort(CellContentSortClosures::factory(by)); }

}  // namespace qm
