// Conveniences for asynchronous code on the task runtime: mapping an optional through an
// asynchronous transform, gathering an asynchronous sequence, and filtering a list with a
// predicate that runs for every element at the same time.
#pragma once

#include "foundation/Tasks.h"

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm {

// Types that can be seen as an optional value.
template <typename T>
struct OptionalConvertibleTraits;
template <typename W>
struct OptionalConvertibleTraits<std::optional<W>> {
    using Wrapped = W;
    static const std::optional<W>& asOptional(const std::optional<W>& value) { return value; }
};
template <typename T>
concept OptionalConvertible = requires { typename OptionalConvertibleTraits<T>::Wrapped; };

template <OptionalConvertible T>
auto asOptional(const T& value) {
    return OptionalConvertibleTraits<T>::asOptional(value);
}

template <typename W>
const std::optional<W>& wrapped(const std::optional<W>& value) {
    return value;
}

// The transform runs at most once, in the caller's task, only when a value is present.
template <typename W, typename F>
auto map_async(const std::optional<W>& value, F&& transform) -> std::optional<std::invoke_result_t<F&, const W&>> {
    if (!value) return std::nullopt;
    return transform(*value);
}

template <typename W, typename F>
    requires OptionalConvertible<std::invoke_result_t<F&, const W&>>
auto compactMap_async(const std::optional<W>& value, F&& transform) -> std::invoke_result_t<F&, const W&> {
    if (!value) return std::nullopt;
    return transform(*value);
}

// An asynchronous sequence: next() waits for the next element, gives none at the end and
// throws the sequence's failure.
template <typename S>
concept AsyncSequence = requires(S& s) {
    { s.next() };
};

template <AsyncSequence S>
auto collect(S& sequence) {
    using E = typename std::remove_cvref_t<decltype(*sequence.next())>;
    std::vector<E> out;
    while (auto element = sequence.next()) out.push_back(std::move(*element));
    return out;
}

template <AsyncSequence S>
    requires OptionalConvertible<std::remove_cvref_t<decltype(*std::declval<S&>().next())>>
auto compactAndCollect(S& sequence) {
    using E = std::remove_cvref_t<decltype(*sequence.next())>;
    std::vector<typename OptionalConvertibleTraits<E>::Wrapped> out;
    while (auto element = sequence.next())
        if (auto present = asOptional(*element)) out.push_back(std::move(*present));
    return out;
}

// One child task per element; the kept elements come in the order their predicates ended.
// The first failing predicate cancels the others, which have all ended when this throws.
template <typename E, typename P>
std::vector<E> asyncfilter(const std::vector<E>& elements, P filterClosure) {
    if (elements.empty()) return {};
    return tasks::withThrowingTaskGroup<std::optional<E>>([&](tasks::TaskGroup<std::optional<E>>& group) {
        for (const E& element : elements)
            group.addTask([element, filterClosure]() -> std::optional<E> {
                if (filterClosure(element)) return element;
                return std::nullopt;
            });
        return compactAndCollect(group);
    });
}

}  // namespace qm
