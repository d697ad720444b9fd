// Endless sequences for consumers that take as many elements as they need (cycling
// through a list, random picks, one constant), and a comparator of two sequences as
// sets. The sequences work with range-for and std::views::take; their iterators also
// offer next() as the platform's iterators do.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuillmarkAll/text/Array+Quillmark.h"
#include "QuillmarkAll/text/Hashable.h"
#include "QuillmarkAll/text/Sequence+Indexing.h"

namespace qm {

// Iterator state of InfiniteSequence: elements[start], ..., the last, the first, ...
template <typename T>
class InfiniteIterator {
public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    InfiniteIterator() = default;
    InfiniteIterator(std::vector<T> elements, Int currentIndex) : elements_(std::move(elements)), currentIndex_(currentIndex) {}

    T next() {
        if (currentIndex_ < 0 || currentIndex_ >= static_cast<Int>(elements_.size())) fatal("Index out of range");
        T element = elements_[static_cast<std::size_t>(currentIndex_)];
        if (++currentIndex_ == static_cast<Int>(elements_.size())) currentIndex_ = 0;
        return element;
    }

    Int currentIndex() const { return currentIndex_; }
    const std::vector<T>& elements() const { return elements_; }

    // Input-iterator face: * reads the current element, ++ moves on; never at the end.
    const T& operator*() const {
        if (currentIndex_ < 0 || currentIndex_ >= static_cast<Int>(elements_.size())) fatal("Index out of range");
        return elements_[static_cast<std::size_t>(currentIndex_)];
    }
    InfiniteIterator& operator++() {
        next();
        return *this;
    }
    void operator++(int) { next(); }
    friend bool operator==(const InfiniteIterator&, std::default_sentinel_t) { return false; }

private:
    std::vector<T> elements_;
    Int currentIndex_ = 0;
};

template <typename T>
class InfiniteSequence {
public:
    explicit InfiniteSequence(std::vector<T> elements, Int startIndex = 0)
        : elements(std::move(elements)), startIndex(startIndex) {}

    InfiniteIterator<T> makeIterator() const {
        precondition(startIndex < static_cast<Int>(elements.size()), "InfiniteSequence: startIndex out of range");
        return InfiniteIterator<T>(elements, startIndex);
    }
    InfiniteIterator<T> begin() const { return makeIterator(); }
    std::default_sentinel_t end() const { return {}; }
    Int underestimatedCount() const { return 0; }

    std::vector<T> elements;
    Int startIndex;
};

// Iterator over a generator function that ends when the generator answers nothing.
template <typename T>
class GeneratorIterator {
public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    GeneratorIterator() = default;
    explicit GeneratorIterator(std::function<std::optional<T>()> generator)
        : generator_(std::move(generator)), current_(generator_ ? generator_() : std::nullopt) {}

    std::optional<T> next() {
        std::optional<T> element = std::move(current_);
        current_ = element && generator_ ? generator_() : std::nullopt;
        return element;
    }

    const T& operator*() const { return *current_; }
    GeneratorIterator& operator++() {
        next();
        return *this;
    }
    void operator++(int) { next(); }
    friend bool operator==(const GeneratorIterator& it, std::default_sentinel_t) { return !it.current_; }

private:
    std::function<std::optional<T>()> generator_;
    std::optional<T> current_;
};

// A random element of the list at each step; an empty list ends at once.
template <typename T>
class RandomSequence {
public:
    explicit RandomSequence(std::vector<T> elements) : elements(std::move(elements)) {}
    GeneratorIterator<T> makeIterator() const {
        return GeneratorIterator<T>([elements = elements] { return randomElement(elements); });
    }
    GeneratorIterator<T> begin() const { return makeIterator(); }
    std::default_sentinel_t end() const { return {}; }
    Int underestimatedCount() const { return 0; }

    std::vector<T> elements;
};

// The same element at each step, without end.
template <typename T>
class ConstantSequence {
public:
    explicit ConstantSequence(T element) : element(std::move(element)) {}
    GeneratorIterator<T> makeIterator() const {
        return GeneratorIterator<T>([element = element] { return std::optional<T>(element); });
    }
    GeneratorIterator<T> begin() const { return makeIterator(); }
    std::default_sentinel_t end() const { return {}; }
    Int underestimatedCount() const { return 0; }

    T element;
};

// Two sequences compared as sets. The four results are computed on first read and kept;
// a comparator read from several threads needs outside locking.
template <typename T>
class SequenceComparator {
public:
    template <Sequence L, Sequence R>
    SequenceComparator(L&& left, std::optional<std::string> nameLeft, R&& right, std::optional<std::string> nameRight)
        : left_(makeSet(left)), right_(makeSet(right)), nameLeft_(std::move(nameLeft)), nameRight_(std::move(nameRight)) {}

    const HashSet<T>& left() const { return left_; }
    const HashSet<T>& right() const { return right_; }
    const std::optional<std::string>& nameLeft() const { return nameLeft_; }
    const std::optional<std::string>& nameRight() const { return nameRight_; }

    const HashSet<T>& onlyLeft() const {
        if (!onlyLeft_) onlyLeft_ = without(left_, right_);
        return *onlyLeft_;
    }
    const HashSet<T>& onlyRight() const {
        if (!onlyRight_) onlyRight_ = without(right_, left_);
        return *onlyRight_;
    }
    const HashSet<T>& intersection() const {
        if (!intersection_) {
            HashSet<T> both;
            for (const auto& e : left_)
                if (right_.contains(e)) both.insert(e);
            intersection_ = std::move(both);
        }
        return *intersection_;
    }
    const HashSet<T>& union_() const {
        if (!unionCache_) {
            HashSet<T> all = left_;
            all.insert(right_.begin(), right_.end());
            unionCache_ = std::move(all);
        }
        return *unionCache_;
    }

private:
    static HashSet<T> without(const HashSet<T>& a, const HashSet<T>& b) {
        HashSet<T> out;
        for (const auto& e : a)
            if (!b.contains(e)) out.insert(e);
        return out;
    }

    HashSet<T> left_;
    HashSet<T> right_;
    std::optional<std::string> nameLeft_;
    std::optional<std::string> nameRight_;
    mutable std::optional<HashSet<T>> onlyLeft_;
    mutable std::optional<HashSet<T>> onlyRight_;
    mutable std::optional<HashSet<T>> intersection_;
    mutable std::optional<HashSet<T>> unionCache_;
};

}  // namespace qm
