// Splitting sequences by a predicate, the first element of a type, equality and set
// membership tests, case-insensitive membership for strings, and string lengths.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "QuillmarkAll/text/Hashable.h"
#include "QuillmarkAll/text/Sequence+Indexing.h"
#include "text/CaseMapping.h"
#include "text/Characters.h"
#include "text/Normalization.h"

namespace qm {

// Calls the predicate once per element and keeps the order in both parts: an even-number test on
// 1, 2, 3, 4 gives {2, 4} and {1, 3}.
template <Sequence R, typename P>
std::pair<std::vector<ElementOf<R>>, std::vector<ElementOf<R>>> filterAndNotFilter(R&& r, P&& predicate) {
    std::pair<std::vector<ElementOf<R>>, std::vector<ElementOf<R>>> parts;
    // Either part may receive every element, so both reserve the full size; a sequence that can't
    // tell its size simply lets them grow.
    if constexpr (std::ranges::sized_range<R>) {
        parts.first.reserve(std::ranges::size(r));
        parts.second.reserve(std::ranges::size(r));
    }
    for (auto&& e : r) (predicate(e) ? parts.first : parts.second).push_back(e);
    return parts;
}

template <Sequence R, typename P>
auto divide(R&& r, P&& predicate) {
    return filterAndNotFilter(std::forward<R>(r), std::forward<P>(predicate));
}

template <Sequence R, typename P>
std::vector<ElementOf<R>> notFilter(R&& r, P&& predicate) {
    std::vector<ElementOf<R>> out;
    for (auto&& e : r)
        if (!predicate(e)) out.push_back(e);
    return out;
}

namespace detail {
// False unless the second argument is a variant that lists exactly T; the specialisation below
// compares T with each alternative.
template <typename T, typename V>
struct IsAlternative : std::false_type {};
template <typename T, typename... A>
struct IsAlternative<T, std::variant<A...>> : std::bool_constant<(std::is_same_v<T, A> || ...)> {};
template <typename V>
struct IsVariant : std::false_type {};
template <typename... A>
struct IsVariant<std::variant<A...>> : std::true_type {};

// The element as a T: variants by their alternative, pointers to polymorphic classes
// through dynamic_cast.
template <typename T, typename E>
const T* asType(const E& e) {
    // The branch is chosen at compile time from the element's type. A dynamic_cast gives null both
    // for a null pointer and for an object of another class, so callers pass over either. The
    // result points into the element or at the object it refers to and owns nothing.
    if constexpr (IsAlternative<T, E>::value) return std::get_if<T>(&e);
    else if constexpr (IsVariant<E>::value) return nullptr;
    else if constexpr (std::is_same_v<T, E>) return &e;
    else if constexpr (std::is_pointer_v<E> && std::is_polymorphic_v<std::remove_pointer_t<E>>)
        return dynamic_cast<const T*>(e);
    else if constexpr (requires { e.get(); } && std::is_polymorphic_v<std::remove_cvref_t<decltype(*e)>>)
        return dynamic_cast<const T*>(e.get());
    else return nullptr;
}
}  // namespace detail

// Returns a copy, so the result outlives the sequence; from a pointer to a class derived from T,
// only the T part is copied.
template <typename T, Sequence R>
std::optional<T> qmFirstElement(R&& r) {
    for (auto&& e : r)
        if (const T* t = detail::asType<T>(e)) return *t;
    return std::nullopt;
}

// The test runs only on elements that are a T, and a T that fails it doesn't end the search.
template <typename T, Sequence R, typename P>
std::optional<T> qmFirstElement2(R&& r, P&& andMatches) {
    for (auto&& e : r)
        if (const T* t = detail::asType<T>(e); t && andMatches(*t)) return *t;
    return std::nullopt;
}

// Comparing each later element with the first is enough, as equality carries over between them. A
// sequence of none or one gives true.
template <Sequence R>
bool allEqual(R&& r) {
    auto it = std::ranges::begin(r);
    const auto end = std::ranges::end(r);
    if (it == end) return true;
    const auto& first = *it;
    for (++it; it != end; ++it)
        if (!EqualTo<ElementOf<R>>{}(*it, first)) return false;
    return true;
}

// Stops at the first member found; an empty sequence or an empty set gives false.
template <Sequence R, typename S>
bool containsAnyIn(R&& r, const S& set) {
    for (auto&& e : r)
        if (set.contains(e)) return true;
    return false;
}

// True as soon as every member was seen, so an empty receiver gives false even for an
// empty set, and a non-empty one with an empty set gives true.
template <Sequence R, typename S>
bool containsAllIn(R&& r, const S& set) {
    // Members are struck off a copy, which leaves the caller's set intact. With a, b, c against
    // {a, c}, a leaves {c}, b changes nothing and c empties it, giving true.
    S remaining = set;
    for (auto&& e : r) {
        remaining.erase(e);
        if (remaining.empty()) return true;
    }
    return false;
}

namespace detail {
// Folding removes case differences; the canonical comparison then also equates an accented letter
// stored as one code point with the same letter stored as base and combining mark.
inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return text::canonicallyEqual(text::caseFolded(a), text::caseFolded(b));
}
}  // namespace detail

// A linear search that folds the searched string again for each element it tests.
template <Sequence R>
bool caseInsensitiveContains(R&& r, std::string_view string) {
    for (auto&& e : r)
        if (detail::sameIgnoringCase(e, string)) return true;
    return false;
}

// The sequence is walked anew for each string until one is found, so it must allow repeated
// passes. An empty list gives false.
template <Sequence R>
bool caseInsensitiveContainsAnyOf(R&& r, const std::vector<std::string>& strings) {
    for (const auto& s : strings)
        if (caseInsensitiveContains(r, s)) return true;
    return false;
}

// Only zero-length strings are dropped; one made of spaces stays.
template <Sequence R>
std::vector<std::string> withoutEmptyStrings(R&& r) {
    std::vector<std::string> out;
    for (auto&& e : r)
        if (!std::string_view(e).empty()) out.emplace_back(e);
    return out;
}

// Lengths come from text::characterCount, not the byte size, and an empty sequence gives 0.
template <Sequence R>
Int maximumLength(R&& r) {
    Int longest = 0;
    for (auto&& e : r) longest = std::max(longest, static_cast<Int>(text::characterCount(e)));
    return longest;
}

// The smallest character count of the strings; 0 when there are none.
template <Sequence R>
Int minimumLength(R&& r) {
    // Starts absent rather than at 0, which no length could undercut. Lengths 3, 1, 2 take it
    // through 3, 1, 1.
    std::optional<Int> shortest;
    for (auto&& e : r) {
        const Int n = static_cast<Int>(text::characterCount(e));
        shortest = shortest ? std::min(*shortest, n) : n;
    }
    return shortest.value_or(0);
}

// The set, or nothing when it is empty.
template <typename S>
    requires requires(const S& s) { s.empty(); s.contains(*s.begin()); }
// The requirement on contains keeps out sequence containers such as std::vector. A set that isn't
// empty is returned as a copy.
std::optional<S> atLeastOne(const S& set) {
    if (set.empty()) return std::nullopt;
    return set;
}

}  // namespace qm
