// The remaining array conveniences: random choice excluding an index, removal by value,
// neighbour lookup, insertions against another array, replace-or-append, safe and
// wrapping access, repetition and interleaving, custom string orders and small
// text-building helpers. Misuse (an index outside the array, a negative count, a
// malformed order list) stops the process as an out-of-range access does.
#pragma once

#include "QuillmarkAll/text/Array+Quillmark.h"
#include "QuillmarkAll/text/ComparisonResult.h"
#include "foundation/Fatal.h"
#include "text/Normalization.h"

#include <algorithm>
#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qm {

namespace detail {
inline std::size_t checkedProduct(std::size_t count, Int n) {
    if (n < 0) fatal("Can't construct Array with count < 0");
    if (count != 0 && std::uint64_t(n) > std::uint64_t(std::numeric_limits<Int>::max()) / count)
        fatal("Arithmetic overflow");
    return count * std::size_t(n);
}
}  // namespace detail

template <typename T>
std::optional<T> randomElement(const std::vector<T>& array, Int excludingIndex) {
    if (array.empty()) return std::nullopt;
    if (array.size() == 1) return array.front();
    Int c = Int(systemRandomBelow(array.size() - 1));
    if (c >= excludingIndex) ++c;
    return array[std::size_t(c)];
}

template <typename T>
void swapTwoRandomElements(std::vector<T>& array) {
    if (array.empty()) fatal("Index out of range");
    const auto a = systemRandomBelow(array.size()), b = systemRandomBelow(array.size());
    if (a != b) std::swap(array[a], array[b]);
}

template <typename T>
std::optional<T> remove(std::vector<T>& array, const T& element) {
    auto it = std::find(array.begin(), array.end(), element);
    if (it == array.end()) return std::nullopt;
    T removed = std::move(*it);
    array.erase(it);
    return removed;
}

template <typename T>
std::vector<T> arrayRemoving(const std::vector<T>& array, const T& removing) {
    std::vector<T> out = array;
    qm::remove(out, removing);
    return out;
}

template <typename T>
std::optional<Int> qmRemoveObject_firstMatch(std::vector<T>& array, const T& element) {
    auto it = std::find(array.begin(), array.end(), element);
    if (it == array.end()) return std::nullopt;
    const Int index = Int(it - array.begin());
    array.erase(it);
    return index;
}

// An object given twice would collect its index twice and so remove an unrelated
// neighbour; each index is collected once.
template <typename T>
Int qmRemoveObjects_firstMatchesOnly(std::vector<T>& array, const std::vector<T>& objects) {
    std::vector<Int> indexes;
    std::unordered_set<Int> seen;
    for (const auto& o : objects) {
        auto it = std::find(array.begin(), array.end(), o);
        if (it != array.end() && seen.insert(Int(it - array.begin())).second) indexes.push_back(Int(it - array.begin()));
    }
    removeAtIndexes(array, indexes);
    return Int(indexes.size());
}

template <typename T>
Int qmRemoveObjects(std::vector<T>& array, const std::vector<T>& objects) {
    std::vector<Int> indexes;
    std::unordered_set<Int> seen;
    for (const auto& o : objects)
        for (std::size_t i = 0; i < array.size(); ++i)
            if (array[i] == o && seen.insert(Int(i)).second) indexes.push_back(Int(i));
    removeAtIndexes(array, indexes);
    return Int(indexes.size());
}

template <typename T>
std::optional<T> elementAfterWithRotation(const std::vector<T>& array, const T& current) {
    auto it = std::find(array.begin(), array.end(), current);
    if (it == array.end()) return std::nullopt;
    ++it;
    return it == array.end() ? array.front() : *it;
}

// What `other` adds when this array is a subsequence of it: positions and elements.
template <typename T>
std::pair<std::vector<Int>, std::vector<T>> insertions(const std::vector<T>& array, const std::vector<T>& comparedTo) {
    std::pair<std::vector<Int>, std::vector<T>> out;
    std::size_t j = 0;
    for (std::size_t i = 0; i < comparedTo.size(); ++i) {
        if (j >= array.size() || !(comparedTo[i] == array[j])) {
            out.first.push_back(Int(i));
            out.second.push_back(comparedTo[i]);
        } else {
            ++j;
        }
    }
    return out;
}

// Every repeated occurrence in order; an element seen three times is listed twice.
template <typename T, typename Hash = std::hash<T>>
std::optional<std::vector<T>> duplicateElements(const std::vector<T>& array) {
    std::unordered_set<T, Hash> seen;
    std::vector<T> out;
    for (const auto& e : array)
        if (!seen.insert(e).second) out.push_back(e);
    if (out.empty()) return std::nullopt;
    return out;
}

template <typename T>
    requires requires(const T& e) { e.id(); }
bool hasEqualIdentities(const std::vector<T>& array, const std::vector<T>& other) {
    if (array.size() != other.size()) return false;
    for (std::size_t i = 0; i < array.size(); ++i)
        if (!(array[i].id() == other[i].id())) return false;
    return true;
}

template <typename T, typename P>
void replaceOrAppend(std::vector<T>& array, T element, P&& whereFirstIndex) {
    auto it = std::find_if(array.begin(), array.end(), whereFirstIndex);
    if (it == array.end()) array.push_back(std::move(element));
    else *it = std::move(element);
}

// The key path is a pointer to a data member with equality.
template <typename T, typename V>
void replaceOrAppend(std::vector<T>& array, T element, V T::*firstMatchingKeyPath) {
    const V key = element.*firstMatchingKeyPath;
    replaceOrAppend(array, std::move(element), [&](const T& e) { return e.*firstMatchingKeyPath == key; });
}

template <typename T>
    requires requires(const T& e) { e.id(); }
void replaceOrAppendFirstMatchingID(std::vector<T>& array, T element) {
    const auto id = element.id();
    replaceOrAppend(array, std::move(element), [&](const T& e) { return e.id() == id; });
}

// Half-open ranges between ascending start values, the last one ending at total.
template <std::integral T>
std::vector<std::pair<T, T>> makeRangesWithTotalCount(const std::vector<T>& starts, T total) {
    std::vector<std::pair<T, T>> out;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const T end = i + 1 < starts.size() ? starts[i + 1] : total;
        if (starts[i] > end) fatal("Range requires lowerBound <= upperBound");
        out.emplace_back(starts[i], end);
    }
    return out;
}

// subscript(safe:)
template <typename T>
std::optional<T> safe(const std::vector<T>& array, Int index) {
    if (index < 0 || std::size_t(index) >= array.size()) return std::nullopt;
    return array[std::size_t(index)];
}

// subscript(moduloed:): the truncating remainder, so a negative index stays outside.
template <typename T>
T& moduloed(std::vector<T>& array, Int index) {
    if (array.empty()) fatal("Division by zero in remainder operation");
    const Int i = index % Int(array.size());
    detail::checkIndex(i, array.size());
    return array[std::size_t(i)];
}
template <typename T>
const T& moduloed(const std::vector<T>& array, Int index) {
    return moduloed(const_cast<std::vector<T>&>(array), index);
}

template <typename T>
std::optional<std::vector<T>> qmAtLeastCount(const std::vector<T>& array, Int n) {
    if (Int(array.size()) < n) return std::nullopt;
    return array;
}
template <typename T>
std::optional<std::vector<T>> qmCountEquals(const std::vector<T>& array, Int n) {
    if (Int(array.size()) != n) return std::nullopt;
    return array;
}
template <typename T>
std::optional<std::vector<T>> atLeastOne(const std::vector<T>& array) {
    if (array.empty()) return std::nullopt;
    return array;
}
template <typename T>
std::optional<std::vector<T>> nilArrayIfEmpty(const std::vector<T>& array) {
    return atLeastOne(array);
}

// init(capacity:)
template <typename T>
std::vector<T> arrayWithCapacity(Int capacity) {
    if (capacity < 0) fatal("Can't construct Array with count < 0");
    std::vector<T> out;
    out.reserve(std::size_t(capacity));
    return out;
}

template <typename T>
std::vector<T> multiply(const std::vector<T>& array, Int n) {
    std::vector<T> out;
    out.reserve(detail::checkedProduct(array.size(), n));
    for (Int k = 0; k < n; ++k) out.insert(out.end(), array.begin(), array.end());
    return out;
}
template <typename T>
std::vector<T> multiplyBy(const std::vector<T>& array, Int n) {
    std::vector<T> out(detail::checkedProduct(array.size(), n));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = array[i % array.size()];
    return out;
}

template <typename T>
std::vector<T> arrayThicknessed(const std::vector<T>& array, Int width) {
    std::vector<T> out;
    out.reserve(detail::checkedProduct(array.size(), width));
    for (const auto& e : array)
        for (Int k = 0; k < width; ++k) out.push_back(e);
    return out;
}

template <typename T>
std::vector<T> arrayInterweaving(const std::vector<T>& array, const T& element) {
    std::vector<T> out;
    if (array.empty()) return out;
    out.reserve(2 * array.size() - 1);
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i) out.push_back(element);
        out.push_back(array[i]);
    }
    return out;
}

// Keeps the elements the predicate accepts; a throw leaves the array unchanged.
template <typename T, typename P>
void filtering(std::vector<T>& array, P&& isIncluded) {
    std::vector<T> kept;
    for (const auto& e : array)
        if (isIncluded(e)) kept.push_back(e);
    array = std::move(kept);
}

// The negation of a strict predicate holds both ways for equal elements and is no
// strict weak order, so the sort is given its strict form: a before b when the negation
// holds for (a, b) and not for (b, a). For < this is descending order.
template <typename T, typename Less>
void sort_not2(std::vector<T>& array, Less&& by) {
    std::stable_sort(array.begin(), array.end(), [&](const T& a, const T& b) { return !by(a, b) && by(b, a); });
}
template <typename T, typename Less>
std::vector<T> sorted_not2(const std::vector<T>& array, Less&& by) {
    std::vector<T> out = array;
    sort_not2(out, by);
    return out;
}

// Listed strings by their position, the rest at 9999; equal positions keep their order.
inline std::vector<std::string> sortWithCustomOrder(const std::vector<std::string>& strings,
                                                    const std::map<std::string, Int>& order) {
    const auto position = [&](const std::string& s) {
        auto it = order.find(s);
        return it == order.end() ? Int(9999) : it->second;
    };
    std::vector<std::string> out = strings;
    std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return position(a) < position(b); });
    return out;
}
inline std::vector<std::string> sortWithCustomOrder(const std::vector<std::string>& strings,
                                                    const std::vector<std::string>& order) {
    std::map<std::string, Int> positions;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (!positions.emplace(order[i], Int(i) + 1).second) fatal("Duplicate values for key: '" + order[i] + "'");
    return sortWithCustomOrder(strings, positions);
}

// The strings of the order first, by position; all others after them in plain string
// order (scalar order of the normalised texts).
struct CustomOrderAndAlphabetical {
    const std::map<std::string, Int>& order;
    bool operator()(const std::string& a, const std::string& b) const {
        auto ia = order.find(a), ib = order.find(b);
        const bool inA = ia != order.end(), inB = ib != order.end();
        if (inA && inB) return ia->second < ib->second;
        if (inA != inB) return inA;
        return text::canonicalCompare(a, b) < 0;
    }
};

// In place over any elements, ordered by the text the projection gives.
template <typename T, typename Key>
void sortWithCustomOrderAndAlphabetical(std::vector<T>& items, const std::map<std::string, Int>& order, Key&& keyOf) {
    const CustomOrderAndAlphabetical less{order};
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return less(keyOf(a), keyOf(b)); });
}
inline std::vector<std::string> sortWithCustomOrderAndAlphabetical(const std::vector<std::string>& strings,
                                                                   const std::map<std::string, Int>& order) {
    std::vector<std::string> out = strings;
    sortWithCustomOrderAndAlphabetical(out, order, [](const std::string& s) -> const std::string& { return s; });
    return out;
}

// "key=value"
inline void append(std::vector<std::string>& array, const std::string& key, const std::string& value) {
    array.push_back(key + "=" + value);
}
template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
void append(std::vector<std::string>& array, const std::string& key, I value) {
    array.push_back(key + "=" + std::to_string(value));
}
inline void appendOptionalStringWithMinimumLengthOfOne(std::vector<std::string>& array,
                                                       const std::optional<std::string>& s) {
    if (s && !s->empty()) array.push_back(*s);
}
template <typename T>
void appendOptional(std::vector<T>& array, const std::optional<T>& element) {
    if (element) array.push_back(*element);
}

// Lexicographic, agreeing with <: an equal prefix puts the shorter array first.
template <typename T>
ComparisonResult compareTo(const std::vector<T>& array, const std::vector<T>& other) {
    for (std::size_t i = 0; i < array.size() && i < other.size(); ++i) {
        if (array[i] < other[i]) return ComparisonResult::orderedAscending;
        if (other[i] < array[i]) return ComparisonResult::orderedDescending;
    }
    if (array.size() == other.size()) return ComparisonResult::orderedSame;
    return array.size() < other.size() ? ComparisonResult::orderedAscending : ComparisonResult::orderedDescending;
}

}  // namespace qm
