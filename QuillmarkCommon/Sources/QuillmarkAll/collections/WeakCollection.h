// An ordered list of objects it never keeps alive: an object that is destroyed drops out,
// its entry being removed at the next read. Positions count the live objects at the
// moment of the read.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <ranges>
#include <vector>

#include "QuillmarkAll/text/Array+Quillmark.h"
#include "QuillmarkAll/text/TextForm.h"
#include "foundation/Fatal.h"

namespace qm {

template <typename T>
class WeakCollection {
public:
    using Element = std::shared_ptr<T>;

    WeakCollection() = default;
    WeakCollection(std::initializer_list<Element> elements) { appendContentsOf(elements); }
    template <std::ranges::input_range R>
    explicit WeakCollection(const R& elements) { appendContentsOf(elements); }
    virtual ~WeakCollection() = default;

    template <std::ranges::input_range R>
    void appendContentsOf(const R& elements) {
        for (const auto& element : elements) weakContainers_.emplace_back(element);
    }
    void appendContentsOf(std::initializer_list<Element> elements) {
        for (const auto& element : elements) weakContainers_.emplace_back(element);
    }

    // Applies to the stored entries as they are: directly after a read they are the live ones.
    // A range outside them stops, as an array's would.
    template <std::ranges::input_range R>
    void replaceSubrange(Int lower, Int upper, const R& elements) {
        if (lower > upper) fatal("Range requires lowerBound <= upperBound");
        if (lower < 0) fatal("Array replace: subrange start is negative");
        if (static_cast<std::size_t>(upper) > weakContainers_.size()) fatal("Array replace: subrange extends past the end");
        std::vector<std::weak_ptr<T>> fresh;
        for (const auto& element : elements) fresh.emplace_back(element);
        const auto at = weakContainers_.erase(weakContainers_.begin() + lower, weakContainers_.begin() + upper);
        weakContainers_.insert(at, fresh.begin(), fresh.end());
    }
    void replaceSubrange(Int lower, Int upper, std::initializer_list<Element> elements) {
        replaceSubrange(lower, upper, std::vector<Element>(elements));
    }

    void append(Element element) { weakContainers_.emplace_back(std::move(element)); }
    void insert(Element element, Int at) {
        cleanUp();
        detail::checkInsertIndex(at, weakContainers_.size());
        replaceSubrange(at, at, {std::move(element)});
    }
    void removeAt(Int at) {
        cleanUp();
        detail::checkIndex(at, weakContainers_.size());
        replaceSubrange(at, at + 1, std::vector<Element>{});
    }
    void removeAll() { weakContainers_.clear(); }

    Int startIndex() {
        cleanUp();
        return 0;
    }
    Int endIndex() {
        cleanUp();
        return static_cast<Int>(liveElements().size());
    }
    Int indexAfter(Int position) {
        cleanUp();
        return position + 1;
    }
    Int count() { return endIndex(); }
    bool isEmpty() { return count() == 0; }

    Element operator[](Int position) {
        auto live = liveElements();
        detail::checkIndex(position, live.size());
        return live[static_cast<std::size_t>(position)];
    }

    // A snapshot that keeps its elements alive while it exists.
    std::vector<Element> liveElements() {
        cleanUp();
        std::vector<Element> live;
        live.reserve(weakContainers_.size());
        for (const auto& container : weakContainers_)
            if (auto element = container.lock()) live.push_back(std::move(element));
        return live;
    }

    // Dead entries included, until the next read.
    std::size_t storedCount() const { return weakContainers_.size(); }

private:
    void cleanUp() { std::erase_if(weakContainers_, [](const std::weak_ptr<T>& c) { return c.expired(); }); }

    std::vector<std::weak_ptr<T>> weakContainers_;
};

}  // namespace qm
