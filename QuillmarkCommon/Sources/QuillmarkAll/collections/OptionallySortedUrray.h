// A value array of keyed elements, one per key, in two orders: the natural one the
// caller chose, and the presented one, which follows a named sort block while one is set.
// Every position reported or taken for a lookup is a presented position.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QuillmarkAll/collections/SnapshotIterator.h"
#include "QuillmarkAll/collections/Serray.h"
#include "QuillmarkAll/collections/detail/ViewSupport.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "foundation/Fatal.h"

namespace qm {

// Keeps the same elements in two vectors, one per order, beside a set of their keys that answers
// membership and turns duplicates away. A mutation brings all three in line before observers are
// told. While no sort block is set both vectors have the same order, so one position serves for
// both; with one set, an element's natural position has to be searched by key. Misuse by the
// caller is thrown as ArrayErrors, while a move under a sort block or a key lost from a vector
// ends in fatal.
class ArrayErrors : public Error {
public:
    enum class Case { elementAlreadyPresent, indexOutOfBounds };

    static ArrayErrors elementAlreadyPresent(std::string text) { return {Case::elementAlreadyPresent, std::move(text)}; }
    static ArrayErrors indexOutOfBounds(std::string text) { return {Case::indexOutOfBounds, std::move(text)}; }
    Case which() const { return case_; }
    const std::string& text() const { return text_; }
    std::string typeName() const override { return "ArrayErrors"; }
    std::string caseText() const override { return caseTextOf(case_, text_); }

private:
    // Static because the constructor needs it to compose the base class's message, before any
    // member of this object exists.
    static std::string caseTextOf(Case c, const std::string& text) {
        return std::string(c == Case::elementAlreadyPresent ? "elementAlreadyPresent(" : "indexOutOfBounds(") +
               debugQuoted(text) + ")";
    }
    // The base is initialised first, so text is still intact when the message is composed and is
    // moved into text_ only afterwards.
    ArrayErrors(Case c, std::string text)
        : Error(composeProper("ArrayErrors", caseTextOf(c, text), std::nullopt)), case_(c), text_(std::move(text)) {}
    Case case_;
    std::string text_;
};

template <KeyedElement T>
class OptionallySortedUrray;

template <KeyedElement T>
class OptionallySortedUrrayObserver : public WeaklyOwned {
public:
    using U = OptionallySortedUrray<T>;
    explicit OptionallySortedUrrayObserver(std::shared_ptr<void> owner) : WeaklyOwned(std::move(owner)) {}

    // Each callback gets the value as it stands after the change.
    std::function<void(const U&, const std::optional<std::string>&)> sortingChanged;
    // Also used when the new content is empty; removedAll comes only from removeAll().
    std::function<void(const U&)> replacedContent;
    std::function<void(const U&)> removedAll;
    std::function<void(const U&, Int, const T&)> inserted;
    // The first position is the presented one, the second the natural one; they are equal while no
    // sort block is set. With natural order c, a, b presented as a, b, c, removing c reports 2 and
    // then 0.
    std::function<void(const U&, Int, Int, const T&)> removed;
    std::function<void(const U&, Int, const T&)> updated;
    // Sent for an explicit move, and after updated when a changed element lands elsewhere in the
    // sorted order.
    std::function<void(const U&, Int, Int, const T&)> moved;
};

template <KeyedElement T>
class OptionallySortedUrray {
public:
    using KeyType = typename T::KeyType;
    using Observer = OptionallySortedUrrayObserver<T>;
    using Sort = NamedSortBlock<T>;

    WeaklyOwnedObjectsSphere<Observer> observers;

    OptionallySortedUrray() = default;
    // The first element of a key wins; the natural order is the sequence's.
    template <std::ranges::input_range R>
    explicit OptionallySortedUrray(const R& sequence, std::optional<Sort> sortBlock = std::nullopt)
        : sort_(std::move(sortBlock)) {
        // The insert into keys_ doubles as the duplicate test: for keys a, b, a the third insert
        // fails and that element is dropped.
        for (const auto& element : sequence)
            if (keys_.insert(element.key()).second) natural_.push_back(element);
        sorted_ = natural_;
        if (sort_) sortStably(sorted_, *sort_);
    }

    const std::vector<T>& naturallySortedArray() const { return natural_; }
    const std::vector<T>& sortedArray() const { return sorted_; }
    const std::optional<Sort>& sortBlock() const { return sort_; }

    // The new block is stored even when it equals the old one, but then nothing is sorted or
    // reported. Setting a block sorts the order presented so far, not the natural one; clearing it
    // copies the natural order back.
    void setSortBlock(std::optional<Sort> sortBlock) {
        const std::optional<Sort> old = std::exchange(sort_, std::move(sortBlock));
        if ((!old && !sort_) || (old && sort_ && *old == *sort_)) return;
        if (sort_) sortStably(sorted_, *sort_);
        else sorted_ = natural_;
        const std::optional<std::string> code = sort_ ? std::optional<std::string>(sort_->code()) : std::nullopt;
        notify([&](Observer& o) { if (o.sortingChanged) o.sortingChanged(*this, code); });
    }

    bool isEmpty() const { return sorted_.empty(); }
    Int count() const { return static_cast<Int>(sorted_.size()); }
    bool contains(const T& element) const { return keys_.contains(element.key()); }
    bool containsElementWithKey(const KeyType& key) const { return keys_.contains(key); }
    std::optional<Int> indexOf(const T& element) const { return indexWith(element.key()); }
    // The key set answers a miss without a search through the vector. The result is a presented
    // position.
    std::optional<Int> indexWith(const KeyType& key) const {
        if (!keys_.contains(key)) return std::nullopt;
        return firstIndexForKey(sorted_, key);
    }
    // An index out of range, negative ones included, gives nullopt.
    std::optional<T> elementAt(Int index) const {
        if (index < 0 || index >= count()) return std::nullopt;
        return sorted_[static_cast<std::size_t>(index)];
    }
    std::optional<T> elementWith(const KeyType& key) const {
        const auto at = indexWith(key);
        if (!at) return std::nullopt;
        return sorted_[static_cast<std::size_t>(*at)];
    }
    const T& operator[](Int index) const { return detail::checkedAt(sorted_, index); }
    // Walks the presented order as it is when the walk starts.
    SnapshotIterator<T> begin() const { return SnapshotIterator<T>(sorted_); }
    std::default_sentinel_t end() const { return {}; }

    // The duplicate check comes first, so a refused element leaves everything unchanged.
    void append(const T& element) {
        refusePresent(element);
        natural_.push_back(element);
        keys_.insert(element.key());
        // count() measures the presented vector, which does not have the element yet, so it is the
        // end position: 3 when three elements were there.
        placeInPresented(element, count());
    }
    // If an element's key is already present, the exception leaves the elements before it in place
    // and already reported.
    void append(const std::vector<T>& list) {
        for (const auto& element : list) append(element);
    }

    // atIndex is a natural position, checked before anything changes. Under a sort block it does
    // not decide where the element is presented: inserting b at 0 into natural c, a gives b, c, a,
    // presented as a, b, c, and observers are told 1.
    void insertAtIndex(const T& element, Int atIndex) {
        refusePresent(element);
        detail::checkInsertIndex(atIndex, natural_.size());
        natural_.insert(natural_.begin() + atIndex, element);
        keys_.insert(element.key());
        placeInPresented(element, atIndex);
    }

    // Equal positions return at once, before the bounds and the sort block are looked at.
    void moveFromIndex(Int from, Int to) {
        if (from == to) return;
        if (from < 0 || from >= count()) throw ArrayErrors::indexOutOfBounds("fromIndex " + std::to_string(from));
        if (to < 0 || to >= count()) throw ArrayErrors::indexOutOfBounds("toIndex " + std::to_string(to));
        if (sort_) fatal("move only allowed, when not sorted. Currently sorted by " + sort_->code());
        // The same move suits both vectors because, without a sort block, their orders are
        // identical.
        qm::move(natural_, from, to);
        const T element = qm::move(sorted_, from, to);
        notify([&](Observer& o) { if (o.moved) o.moved(*this, from, to, element); });
    }

    // Replaces the element with the same key and returns the old one. An unknown key is appended
    // instead, which observers hear as an insertion, and the result is nullopt.
    std::optional<T> update(const T& element) {
        const auto at = indexWith(element.key());
        if (!at) {
            append(element);
            return std::nullopt;
        }
        const Int p = *at;
        T old = std::exchange(sorted_[static_cast<std::size_t>(p)], element);
        if (!sort_) {
            natural_[static_cast<std::size_t>(p)] = element;
            notify([&](Observer& o) { if (o.updated) o.updated(*this, p, element); });
            return old;
        }
        natural_[static_cast<std::size_t>(naturalPositionOf(element.key()))] = element;
        // The new value may sort elsewhere, so the position found before is stale after this and
        // is looked up again by key.
        sortStably(sorted_, *sort_);
        const auto now = indexWith(element.key());
        if (!now) fatal("key " + textForm(element.key()) + " lost by the re-sort.");
        const Int q = *now;
        // The updated call already carries the new position, and moved follows only if it changed.
        // With presented values 10, 20, 30, changing the first to 25 gives 20, 25, 30: updated at
        // 1, then moved from 0 to 1.
        notify([&](Observer& o) {
            if (o.updated) o.updated(*this, q, element);
            if (q != p && o.moved) o.moved(*this, p, q, element);
        });
        return old;
    }

    template <std::ranges::input_range R>
    void replaceContent(const R& sequence) {
        natural_.clear();
        sorted_.clear();
        keys_.clear();
        std::vector<T> walk(std::ranges::begin(sequence), std::ranges::end(sequence));
        // Sorting comes before duplicates are dropped, so under a sort block the element sorted
        // first for a key is the one kept.
        if (sort_) sortStably(walk, *sort_);
        for (const auto& element : walk)
            if (keys_.insert(element.key()).second) natural_.push_back(element);
        sorted_ = natural_;
        notify([&](Observer& o) { if (o.replacedContent) o.replacedContent(*this); });
    }

    void removeAll() {
        natural_.clear();
        sorted_.clear();
        keys_.clear();
        notify([&](Observer& o) { if (o.removedAll) o.removedAll(*this); });
    }

    // Only the key counts; the rest of the given element is not compared with the stored one.
    std::optional<T> remove(const T& element) { return removeElementWithKey(element.key()); }
    std::optional<T> removeElementWithKey(const KeyType& key) {
        const auto at = indexWith(key);
        if (!at) return std::nullopt;
        return removeElementAtIndex(*at);
    }

    std::string description() const {
        return "OptionallySortedUrray(sortBlock:" + (sort_ ? sort_->code() : std::string("n/a")) +
               ", count: " + std::to_string(count()) + ", elements: " + firstFiveText(sorted_) + ")";
    }

private:
    void refusePresent(const T& element) const {
        if (keys_.contains(element.key())) throw ArrayErrors::elementAlreadyPresent(keyedElementText(element));
    }

    // Last step of both append and insertAtIndex: natural_ and keys_ must already include the
    // element, since observers are told from here. unsortedAt is used only without a sort block.
    void placeInPresented(const T& element, Int unsortedAt) {
        const Int at = sort_ ? insertionIndex(sorted_, *sort_, element) : unsortedAt;
        sorted_.insert(sorted_.begin() + at, element);
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, at, element); });
    }

    // For keys known to be present. Absence means the two orders have drifted apart, so it is
    // fatal and not an empty result.
    Int naturalPositionOf(const KeyType& key) const {
        const auto at = firstIndexForKey(natural_, key);
        if (!at) fatal("key " + textForm(key) + " missing from the natural order.");
        return *at;
    }

    std::optional<T> removeElementAtIndex(Int p) {
        if (p < 0 || p >= count()) return std::nullopt;
        // Taken out before the erase because its key is still needed to find it in natural_, and
        // the element itself for the report and the result.
        T element = std::move(sorted_[static_cast<std::size_t>(p)]);
        sorted_.erase(sorted_.begin() + p);
        keys_.erase(element.key());
        const Int n = sort_ ? naturalPositionOf(element.key()) : p;
        natural_.erase(natural_.begin() + n);
        notify([&](Observer& o) { if (o.removed) o.removed(*this, p, n, element); });
        return element;
    }

    template <typename F>
    void notify(F&& call) const {
        detail::notifyAll(observers, call);
    }

    std::vector<T> natural_;
    std::vector<T> sorted_;
    // Holds exactly the keys of the elements in either vector; a change to one without the other
    // would break lookups and duplicate checks.
    std::unordered_set<KeyType> keys_;
    std::optional<Sort> sort_;
};

}  // namespace qm
