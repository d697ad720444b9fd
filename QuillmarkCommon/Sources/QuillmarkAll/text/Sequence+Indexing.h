// Sequence extensions: copies into arrays and sets, removing repeats, finding repeats,
// indexing elements in a dictionary by key or position, and grouping by key. Each walks
// the sequence once in order and returns a new value; strings compare by canonical
// equivalence (see Hashable.h).
//
// dictionaryWithIndex and dictionaryWithPositionIndex stop the process on a repeated
// key. Data read from files must use the _throwOnDuplicate forms (which throw
// SimpleError) or the _firstWins forms (which keep the first element and log a warning).
#pragma once

#include <concepts>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuillmarkAll/text/Hashable.h"
#include "QuillmarkAll/text/SimpleError.h"
#include "QuillmarkAll/text/TextForm.h"
#include "foundation/Fatal.h"
#include "text/CaseMapping.h"

namespace qm {

template <typename R>
concept Sequence = std::ranges::input_range<R>;

template <Sequence R>
using ElementOf = std::ranges::range_value_t<R>;

template <typename F, typename R>
using KeyOf = std::remove_cvref_t<std::invoke_result_t<F&, const ElementOf<R>&>>;

namespace detail {
// One warning line per repeated key, for the first-wins forms.
void warnDuplicateKey(const std::string& key, const std::string& kept, const std::string& dropped);
}  // namespace detail

template <Sequence R>
std::vector<ElementOf<R>> makeArray(R&& r) {
    std::vector<ElementOf<R>> out;
    for (auto&& e : r) out.push_back(e);
    return out;
}

template <Sequence R>
HashSet<ElementOf<R>> makeSet(R&& r) {
    HashSet<ElementOf<R>> out;
    for (auto&& e : r) out.insert(e);
    return out;
}

// The set of the present results of the transform.
template <Sequence R, typename F>
auto createSet(R&& r, F&& transform) {
    using Opt = std::remove_cvref_t<std::invoke_result_t<F&, const ElementOf<R>&>>;
    HashSet<typename Opt::value_type> out;
    for (auto&& e : r)
        if (auto v = transform(e)) out.insert(std::move(*v));
    return out;
}

template <Sequence R>
std::vector<ElementOf<R>> makeUniqArray(R&& r) {
    HashSet<ElementOf<R>> seen;
    std::vector<ElementOf<R>> out;
    for (auto&& e : r)
        if (seen.insert(e).second) out.push_back(e);
    return out;
}

template <typename T>
void formUniqArray(std::vector<T>& array) {
    array = makeUniqArray(array);
}

template <Sequence R>
    requires std::convertible_to<ElementOf<R>, std::string_view>
std::vector<std::string> uniqArray(R&& r) {
    HashSet<std::string> seen;
    std::vector<std::string> out;
    for (auto&& e : r) {
        std::string s{std::string_view(e)};
        if (seen.insert(s).second) out.push_back(std::move(s));
    }
    return out;
}

// Compared by lower-cased form; the first spelling is kept.
template <Sequence R>
    requires std::convertible_to<ElementOf<R>, std::string_view>
std::vector<std::string> uniqArrayIncasesensitiveComparison(R&& r) {
    HashSet<std::string> seen;
    std::vector<std::string> out;
    for (auto&& e : r) {
        const std::string_view s(e);
        if (seen.insert(text::lowercased(s)).second) out.emplace_back(s);
    }
    return out;
}

template <Sequence R>
    requires std::convertible_to<ElementOf<R>, std::string_view>
HashSet<std::string> uniqSetIncasesensitiveComparison(R&& r) {
    const auto uniq = uniqArrayIncasesensitiveComparison(r);
    return HashSet<std::string>(uniq.begin(), uniq.end());
}

// Every occurrence after the first, in order.
template <Sequence R>
std::vector<ElementOf<R>> duplicates(R&& r) {
    HashSet<ElementOf<R>> seen;
    std::vector<ElementOf<R>> out;
    for (auto&& e : r)
        if (!seen.insert(e).second) out.push_back(e);
    return out;
}

template <Sequence R>
std::optional<std::vector<ElementOf<R>>> duplicates_nil(R&& r) {
    auto d = duplicates(r);
    if (d.empty()) return std::nullopt;
    return d;
}

template <Sequence R, typename F>
HashMap<KeyOf<F, R>, ElementOf<R>> dictionaryWithIndex_throwOnDuplicate(R&& r, F&& key) {
    HashMap<KeyOf<F, R>, ElementOf<R>> out;
    for (auto&& e : r) {
        auto k = key(e);
        auto [it, inserted] = out.try_emplace(k, e);
        if (!inserted)
            throw SimpleError::error("Key " + textForm(k) + " already present. Existing value: " + textForm(it->second) +
                                     ", newValue: " + textForm(e));
    }
    return out;
}

template <Sequence R, typename F>
HashMap<KeyOf<F, R>, ElementOf<R>> dictionaryWithIndex(R&& r, F&& key) {
    HashMap<KeyOf<F, R>, ElementOf<R>> out;
    for (auto&& e : r) {
        auto k = key(e);
        if (!out.try_emplace(k, e).second) fatal("Duplicate values for key: '" + textForm(k) + "'");
    }
    return out;
}

// The first element per key wins; every later one is logged and dropped.
template <Sequence R, typename F>
HashMap<KeyOf<F, R>, ElementOf<R>> dictionaryWithIndex_firstWins(R&& r, F&& key) {
    HashMap<KeyOf<F, R>, ElementOf<R>> out;
    for (auto&& e : r) {
        auto k = key(e);
        auto [it, inserted] = out.try_emplace(k, e);
        if (!inserted) detail::warnDuplicateKey(textForm(k), textForm(it->second), textForm(e));
    }
    return out;
}

template <Sequence R>
HashMap<ElementOf<R>, Int> dictionaryWithPositionIndex(R&& r) {
    HashMap<ElementOf<R>, Int> out;
    Int position = 0;
    for (auto&& e : r) {
        if (!out.try_emplace(e, position).second) fatal("Duplicate values for key: '" + textForm(e) + "'");
        ++position;
    }
    return out;
}

template <Sequence R>
HashMap<ElementOf<R>, Int> dictionaryWithPositionIndex_throwOnDuplicate(R&& r) {
    HashMap<ElementOf<R>, Int> out;
    Int position = 0;
    for (auto&& e : r) {
        auto [it, inserted] = out.try_emplace(e, position);
        if (!inserted)
            throw SimpleError::error("Key " + textForm(e) + " already present. Existing value: " + textForm(it->second) +
                                     ", newValue: " + textForm(position));
        ++position;
    }
    return out;
}

template <Sequence R>
HashMap<ElementOf<R>, Int> dictionaryWithPositionIndex_firstWins(R&& r) {
    HashMap<ElementOf<R>, Int> out;
    Int position = 0;
    for (auto&& e : r) {
        auto [it, inserted] = out.try_emplace(e, position);
        if (!inserted) detail::warnDuplicateKey(textForm(e), textForm(it->second), textForm(position));
        ++position;
    }
    return out;
}

template <Sequence R, typename F>
HashMap<KeyOf<F, R>, std::vector<ElementOf<R>>> group(R&& r, F&& key) {
    HashMap<KeyOf<F, R>, std::vector<ElementOf<R>>> out;
    for (auto&& e : r) out[key(e)].push_back(e);
    return out;
}

template <Sequence R, typename F>
HashMap<KeyOf<F, R>, std::vector<ElementOf<R>>> group(R&& r, Int minimumCount, F&& key) {
    auto groups = group(r, key);
    std::erase_if(groups, [&](const auto& g) { return static_cast<Int>(g.second.size()) < minimumCount; });
    return groups;
}

template <Sequence R, typename F>
HashMap<KeyOf<F, R>, std::vector<ElementOf<R>>> group_doubletsAndMore(R&& r, F&& key) {
    return group(r, 2, key);
}

// One pair per key in the order of first appearance. The key list is searched linearly:
// meant for small groupings.
template <Sequence R, typename F>
std::vector<std::pair<KeyOf<F, R>, std::vector<ElementOf<R>>>> groupAsTuple(R&& r, F&& key) {
    std::vector<std::pair<KeyOf<F, R>, std::vector<ElementOf<R>>>> out;
    EqualTo<KeyOf<F, R>> equal;
    for (auto&& e : r) {
        auto k = key(e);
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return equal(p.first, k); });
        if (it == out.end()) out.emplace_back(std::move(k), std::vector<ElementOf<R>>{e});
        else it->second.push_back(e);
    }
    return out;
}

template <Sequence R, typename F>
HashMap<KeyOf<F, R>, ElementOf<R>> oneEach(R&& r, F&& key) {
    HashMap<KeyOf<F, R>, ElementOf<R>> out;
    for (auto&& e : r) out.try_emplace(key(e), e);
    return out;
}

}  // namespace qm
