// Dictionary building, merging, key and value transforms, inversion and lookups by value.
// Works on any map type (HashMap, std::map, std::unordered_map).
#pragma once

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "QuillmarkAll/text/Hashable.h"
#include "QuillmarkAll/text/Sequence+Rendering.h"
#include "QuillmarkAll/text/SimpleError.h"
#include "QuillmarkAll/text/TextForm.h"

namespace qm {

// A dictionary of the pairs; a repeated key keeps the later value.
template <typename D, Sequence R>
D makeDictionary(R&& pairs) {
    D d;
    for (auto&& [k, v] : pairs) d.insert_or_assign(k, v);
    return d;
}

template <MapLike D, Sequence R>
void merge(D& d, R&& pairs) {
    for (auto&& [k, v] : pairs) d.insert_or_assign(k, v);
}

// Stores the pairs in order and throws SimpleError at the first key that already has a
// value, before storing it: the pairs before stay merged and that key keeps its value.
template <MapLike D, Sequence R>
void merge_throwOnDuplicate(D& d, R&& pairs) {
    for (auto&& [k, v] : pairs) {
        if (const auto found = d.find(k); found != d.end()) {
            throw SimpleError::error("Key " + textForm(k) + " already present. Existing value: " +
                                     textForm(found->second) + ", newValue: " + textForm(v));
        }
        d.emplace(k, v);
    }
}

template <MapLike D, typename F>
auto mapValues(const D& d, F&& transform) {
    using K = typename D::key_type;
    using V = std::remove_cvref_t<std::invoke_result_t<F&, const typename D::mapped_type&>>;
    HashMap<K, V> out;
    for (const auto& [k, v] : d) out.emplace(k, transform(v));
    return out;
}

// The transform gives a (key, value) pair; a repeated new key keeps the later pair.
template <MapLike D, typename F>
auto mapPairs(const D& d, F&& transform) {
    using P = std::remove_cvref_t<std::invoke_result_t<F&, const typename D::value_type&>>;
    using K = std::remove_cvref_t<typename P::first_type>;
    using V = std::remove_cvref_t<typename P::second_type>;
    HashMap<K, V> out;
    for (const auto& pair : d) {
        auto [k, v] = transform(pair);
        out.insert_or_assign(std::move(k), std::move(v));
    }
    return out;
}

template <MapLike D, typename P>
D filterPairs(const D& d, P&& includeElement) {
    D out;
    for (const auto& pair : d)
        if (includeElement(pair)) out.insert(pair);
    return out;
}

// Keeps the pairs the predicate accepts; when it throws the dictionary is unchanged.
template <MapLike D, typename P>
void filtering(D& d, P&& predicate) {
    D kept = filterPairs(d, predicate);
    d = std::move(kept);
}

// From each value to a key that had it (the one visited last when several share one).
template <MapLike D>
auto qmSwapValuesAndKeys(const D& d) {
    HashMap<typename D::mapped_type, typename D::key_type> out;
    for (const auto& [k, v] : d) out.insert_or_assign(v, k);
    return out;
}

template <MapLike D>
std::vector<typename D::key_type> keysForValue(const D& d, const typename D::mapped_type& value) {
    std::vector<typename D::key_type> keys;
    for (const auto& [k, v] : d)
        if (EqualTo<typename D::mapped_type>{}(v, value)) keys.push_back(k);
    return keys;
}

template <MapLike D>
std::vector<typename D::mapped_type> values_sortedByKey(const D& d) {
    using K = typename D::key_type;
    std::vector<const typename D::value_type*> entries;
    for (const auto& entry : d) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return Less<K>{}(a->first, b->first); });
    std::vector<typename D::mapped_type> values;
    for (const auto* e : entries) values.push_back(e->second);
    return values;
}

}  // namespace qm
