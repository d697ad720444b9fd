// Elements identified by a key alone: two elements with one key are one entry, whatever
// else differs. The lookups here are free-standing library operations.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <unordered_map>
#include <vector>

#include "QuillmarkAll/text/ComparisonResult.h"
#include "QuillmarkAll/text/RandomAccessCollection+Quillmark.h"
#include "QuillmarkAll/text/TextForm.h"
#include "foundation/Fatal.h"

namespace qm {

template <typename T>
concept KeyedElement = requires(const T& t) {
    typename T::KeyType;
    { t.key() } -> std::convertible_to<typename T::KeyType>;
    { std::hash<typename T::KeyType>{}(t.key()) } -> std::convertible_to<std::size_t>;
    { t.key() < t.key() } -> std::convertible_to<bool>;
    { t.key() == t.key() } -> std::convertible_to<bool>;
};

template <typename T>
concept EquatableKeyedElement = KeyedElement<T> && std::equality_comparable<T>;

// Derive as `struct Tile : HashableKeyedElement<Tile>`: equality and hashing then use
// the key alone, so a hash set keeps one of two elements with the same key.
template <typename Derived>
struct HashableKeyedElement {
    friend bool operator==(const Derived& a, const Derived& b) { return a.key() == b.key(); }
};

template <typename T>
concept HashableKeyedElementType = KeyedElement<T> && std::derived_from<T, HashableKeyedElement<T>>;

template <typename T>
using KeyOf = typename std::ranges::range_value_t<T>::KeyType;

// Two elements with one key are a programmer error, as with the platform's
// unique-keys dictionary construction.
template <std::ranges::input_range S>
    requires KeyedElement<std::ranges::range_value_t<S>>
std::unordered_map<KeyOf<S>, std::ranges::range_value_t<S>> makeLookupDictionary(const S& sequence) {
    std::unordered_map<KeyOf<S>, std::ranges::range_value_t<S>> dictionary;
    for (const auto& element : sequence)
        if (!dictionary.emplace(element.key(), element).second)
            fatal("Duplicate values for key: '" + textForm(element.key()) + "'");
    return dictionary;
}

template <std::ranges::random_access_range C>
    requires KeyedElement<std::ranges::range_value_t<C>>
std::optional<Int> firstIndexForKey(const C& collection, const KeyOf<C>& key) {
    Int position = 0;
    for (const auto& element : collection) {
        if (element.key() == key) return position;
        ++position;
    }
    return std::nullopt;
}

template <std::ranges::random_access_range C>
    requires KeyedElement<std::ranges::range_value_t<C>>
std::vector<Int> indicesForKey(const C& collection, const KeyOf<C>& key) {
    std::vector<Int> found;
    Int position = 0;
    for (const auto& element : collection) {
        if (element.key() == key) found.push_back(position);
        ++position;
    }
    return found;
}

// On hash sets the indices are the set's iterators, in its iteration order.
template <std::ranges::forward_range C>
    requires(!std::ranges::random_access_range<C>) && KeyedElement<std::ranges::range_value_t<C>>
std::optional<std::ranges::iterator_t<const C>> firstIndexForKey(const C& set, const KeyOf<C>& key) {
    for (auto it = std::ranges::begin(set); it != std::ranges::end(set); ++it)
        if (it->key() == key) return it;
    return std::nullopt;
}

template <std::ranges::forward_range C>
    requires(!std::ranges::random_access_range<C>) && KeyedElement<std::ranges::range_value_t<C>>
std::vector<std::ranges::iterator_t<const C>> indicesForKey(const C& set, const KeyOf<C>& key) {
    std::vector<std::ranges::iterator_t<const C>> found;
    for (auto it = std::ranges::begin(set); it != std::ranges::end(set); ++it)
        if (it->key() == key) found.push_back(it);
    return found;
}

// Binary search among the elements the ordering holds equal to the sample: the first of
// them with the sample's key wins; one with the key outside that run is not found.
template <std::ranges::random_access_range C, typename Compare>
    requires KeyedElement<std::ranges::range_value_t<C>> &&
             std::same_as<std::invoke_result_t<Compare&, const std::ranges::range_value_t<C>&,
                                               const std::ranges::range_value_t<C>&>,
                          ComparisonResult>
std::optional<Int> indexOfKeyedElement(const C& collection, Compare&& isSortedBy,
                                       const std::ranges::range_value_t<C>& sampleElement) {
    const auto begin = std::ranges::begin(collection);
    const Int count = static_cast<Int>(std::ranges::size(collection));
    for (Int i = insertionIndexFor(collection, [&](const auto& e) {
             return isSortedBy(e, sampleElement) == ComparisonResult::orderedAscending;
         });
         i < count; ++i) {
        if (isSortedBy(begin[i], sampleElement) != ComparisonResult::orderedSame) return std::nullopt;
        if (begin[i].key() == sampleElement.key()) return i;
    }
    return std::nullopt;
}

template <std::ranges::random_access_range C, typename Less>
    requires KeyedElement<std::ranges::range_value_t<C>> &&
             std::same_as<std::invoke_result_t<Less&, const std::ranges::range_value_t<C>&,
                                               const std::ranges::range_value_t<C>&>,
                          bool>
std::optional<Int> indexOfKeyedElement(const C& collection, Less&& isStrictlySortedBy,
                                       const std::ranges::range_value_t<C>& sampleElement) {
    const auto begin = std::ranges::begin(collection);
    const Int count = static_cast<Int>(std::ranges::size(collection));
    for (Int i = insertionIndexFor(collection, [&](const auto& e) { return isStrictlySortedBy(e, sampleElement); });
         i < count; ++i) {
        if (isStrictlySortedBy(sampleElement, begin[i])) return std::nullopt;
        if (begin[i].key() == sampleElement.key()) return i;
    }
    return std::nullopt;
}

}  // namespace qm

template <qm::HashableKeyedElementType T>
struct std::hash<T> {
    std::size_t operator()(const T& element) const { return std::hash<typename T::KeyType>{}(element.key()); }
};
