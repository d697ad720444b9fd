// A shared array of keyed elements kept in the order of a named sort block (ascending key
// by default), at most one element per key, reporting every change to weakly owned
// observers. An update re-sorts and reports either an update in place or a move.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QuillmarkAll/collections/Kerray.h"
#include "QuillmarkAll/collections/KeyedElement.h"
#include "QuillmarkAll/collections/NamedSortBlock.h"
#include "QuillmarkAll/collections/WeaklyOwnedObjectsArray.h"
#include "QuillmarkAll/collections/detail/ViewSupport.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/text/TextForm.h"
#include "foundation/Fatal.h"

namespace qm {

// The sorted arrays' conflicts, with a description for people.
class SortedArrayLrror : public TextLrror {
public:
    enum class Case { elementAlreadyPresent, indexOutOfBounds };

    static SortedArrayLrror elementAlreadyPresent(std::string text) { return {Case::elementAlreadyPresent, std::move(text)}; }
    static SortedArrayLrror indexOutOfBounds(std::string text) { return {Case::indexOutOfBounds, std::move(text)}; }
    Case which() const { return case_; }
    bool isLocalizedError() const override { return true; }
    std::optional<std::string> errorDescription() const override {
        return (case_ == Case::elementAlreadyPresent ? "Element already present:" : "Index out of bounds:") + text();
    }

private:
    // The text moves into the base, so errorDescription() reads it back through text(); only the
    // case is kept here.
    SortedArrayLrror(Case c, std::string text)
        : TextLrror(c == Case::elementAlreadyPresent ? "elementAlreadyPresent" : "indexOutOfBounds", std::move(text)),
          case_(c) {}
    Case case_;
};

// The first five text forms, then ", ..." when there are more.
template <typename T>
std::string firstFiveText(const std::vector<T>& elements) {
    if (elements.empty()) return "<none>";
    if constexpr (HasDescription<T> || std::is_arithmetic_v<T> || std::is_convertible_v<const T&, std::string_view>) {
        std::string text;
        // Six numbers 1 to 6 give "1, 2, 3, 4, 5, ...", while exactly five give no trailing dots.
        for (std::size_t i = 0; i < elements.size() && i < 5; ++i) text += (i ? ", " : "") + textForm(elements[i]);
        if (elements.size() > 5) text += ", ...";
        return text;
    } else {
        return "<not CustomStringConvertible>";
    }
}

// Declared ahead because the observer's callbacks take a Serray<T>&, while Serray in turn holds a
// list of those observers.
template <KeyedElement T>
class Serray;

template <KeyedElement T>
class SerrayObserver : public WeaklyOwned {
public:
    using S = Serray<T>;
    // The array's list holds the observer strongly, so a callback that captures the owner's shared
    // pointer keeps that owner alive and the observer never falls silent. Capture it weakly or by
    // raw pointer.
    explicit SerrayObserver(std::shared_ptr<void> owner) : WeaklyOwned(std::move(owner)) {}

    std::function<void(S&, const std::string&)> sortingChanged;
    std::function<void(S&)> replacedContent;
    std::function<void(S&)> removedAll;
    std::function<void(S&, Int, const T&)> inserted;
    std::function<void(S&, Int, const T&)> removed;
    std::function<void(S&, Int, const T&)> updated;
    // The indexes are the position before the update, then the position after the re-sort.
    std::function<void(S&, Int, Int, const T&)> moved;
};

// Two members must agree after each change: array_ holds the elements in sort order, keys_ holds
// exactly their keys. Mutators bring both up to date before they notify, so a callback reads a
// consistent array.
template <KeyedElement T>
class Serray {
public:
    using KeyType = typename T::KeyType;
    using Observer = SerrayObserver<T>;
    using Sort = NamedSortBlock<T>;
    using Lrror = SortedArrayLrror;

    WeaklyOwnedObjectsSphere<Observer> observers;

    static Sort defaultSortBlock() {
        return Sort("default", std::nullopt, false, [](const T& a, const T& b) { return a.key() < b.key(); });
    }

    Serray() : sort_(defaultSortBlock()) {}
    // Elements with a repeated key are dropped silently here, whereas insert() throws for one.
    template <std::ranges::input_range R>
    explicit Serray(const R& sequence, std::optional<Sort> sortBlock = std::nullopt)
        : sort_(sortBlock.value_or(defaultSortBlock())) {
        fill(sequence);
    }
    virtual ~Serray() = default;

    const std::vector<T>& array() const { return array_; }
    const Sort& sortBlock() const { return sort_; }
    // Re-sorts and notifies even for an equal block.
    void setSortBlock(Sort sortBlock) {
        sort_ = std::move(sortBlock);
        // Only the order changes, so keys_ stays as it is.
        sortStably(array_, sort_);
        notify([&](Observer& o) { if (o.sortingChanged) o.sortingChanged(*this, sort_.code()); });
    }

    bool isEmpty() const { return array_.empty(); }
    Int count() const { return static_cast<Int>(array_.size()); }
    // Compares the key alone: an element with other content but a stored key counts as present.
    bool contains(const T& element) const { return keys_.contains(element.key()); }
    bool containsWith(const KeyType& key) const { return keys_.contains(key); }
    std::optional<Int> indexOf(const T& element) const { return indexWith(element.key()); }
    std::optional<Int> indexWith(const KeyType& key) const {
        // The hash lookup settles an absent key without searching the array.
        if (!keys_.contains(key)) return std::nullopt;
        return firstIndexForKey(array_, key);
    }
    // An index out of range gives nullopt here, while operator[] stops the program for it.
    std::optional<T> elementAt(Int index) const {
        if (index < 0 || index >= count()) return std::nullopt;
        return array_[static_cast<std::size_t>(index)];
    }
    std::optional<T> elementWith(const KeyType& key) const {
        const auto at = indexWith(key);
        if (!at) return std::nullopt;
        return array_[static_cast<std::size_t>(*at)];
    }
    const T& operator[](Int index) const { return detail::checkedAt(array_, index); }

    using Iterator = detail::LiveArrayIterator<T>;
    // The iterator holds a position in the live array, so a change during the walk shifts what it
    // meets. At position 1 of [a, b, c], removing a puts c at 1, and the next step goes to 2, the
    // end, without visiting c.
    Iterator begin() const { return Iterator(&array_); }
    std::default_sentinel_t end() const { return {}; }

    virtual void insert(const T& element) {
        // Thrown before anything is touched, so a refused element leaves the array unchanged and
        // is not reported.
        if (keys_.contains(element.key())) throw Lrror::elementAlreadyPresent(keyedElementText(element));
        const Int at = insertionIndex(array_, sort_, element);
        array_.insert(array_.begin() + at, element);
        keys_.insert(element.key());
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, at, element); });
    }
    virtual void insert(const std::vector<T>& list) {
        // Each element is inserted and reported singly. If one is refused, those before it stay:
        // [a, b, a] into an empty array leaves a and b, then throws.
        for (const auto& element : list) insert(element);
    }

    // A changed position is reported as a move alone.
    virtual std::optional<T> update(const T& element) {
        const auto at = indexWith(element.key());
        if (!at) {
            insert(element);
            return std::nullopt;
        }
        // The new element has the same key as the old one, so keys_ needs no change.
        T old = std::exchange(array_[static_cast<std::size_t>(*at)], element);
        sortStably(array_, sort_);
        // The new content may sort elsewhere, so the position is looked up again. With ranks [1,
        // 3, 5], changing the first to 4 gives [3, 4, 5] and is reported as moved from 0 to 1.
        const auto now = indexWith(element.key());
        if (!now) fatal("key " + textForm(element.key()) + " lost by the re-sort.");
        if (*now == *at) notify([&](Observer& o) { if (o.updated) o.updated(*this, *at, element); });
        else notify([&](Observer& o) { if (o.moved) o.moved(*this, *at, *now, element); });
        return old;
    }

    template <std::ranges::input_range R>
    void replaceContent(const R& sequence) {
        array_.clear();
        // Must be emptied along with array_, because fill() skips any element whose key is already
        // in the set.
        keys_.clear();
        fill(sequence);
        notify([&](Observer& o) { if (o.replacedContent) o.replacedContent(*this); });
    }

    virtual void removeAll() {
        array_.clear();
        keys_.clear();
        notify([&](Observer& o) { if (o.removedAll) o.removedAll(*this); });
    }

    // Matches by key, so the element returned is the stored one, which may differ in content from
    // the argument.
    virtual std::optional<T> remove(const T& element) { return removeWith(element.key()); }
    virtual std::optional<T> removeWith(const KeyType& key) {
        if (!keys_.contains(key)) return std::nullopt;
        const auto at = indexWith(key);
        if (!at) fatal("key " + textForm(key) + " is in the key set but in no element.");
        return removeAt(*at);
    }

    std::string description() const {
        return "Serray(count: " + std::to_string(count()) + ", elements: " + firstFiveText(array_) + ")";
    }

private:
    std::optional<T> removeAt(Int index) {
        if (index < 0 || index >= count()) return std::nullopt;
        // Taken out before the erase, since its key, the report and the return value are all
        // needed once the slot is gone. Observers get the index it had before removal.
        T element = std::move(array_[static_cast<std::size_t>(index)]);
        array_.erase(array_.begin() + index);
        keys_.erase(element.key());
        notify([&](Observer& o) { if (o.removed) o.removed(*this, index, element); });
        return element;
    }

    // Of several elements with one key, the one that sorts first stays.
    template <typename R>
    void fill(const R& sequence) {
        std::vector<T> sorted(std::ranges::begin(sequence), std::ranges::end(sequence));
        // Sorting comes before the duplicate check and so decides which element stays. For a with
        // rank 2, b with rank 1 and a with rank 0, sorted by rank, the order is a0, b1, a2, and a2
        // is dropped. What remains is already in order.
        sortStably(sorted, sort_);
        for (auto& element : sorted)
            if (keys_.insert(element.key()).second) array_.push_back(std::move(element));
    }

    template <typename F>
    void notify(F&& call) {
        detail::notifyAll(observers, call);
    }

    std::vector<T> array_;
    std::unordered_set<KeyType> keys_;
    Sort sort_;
};

}  // namespace qm
