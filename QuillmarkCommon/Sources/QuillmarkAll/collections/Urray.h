// An ordered array of distinct elements, unique by their own equality and hash, whose
// order the caller chooses. A value: copies change independently but share observers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QuillmarkAll/collections/Serray.h"
#include "QuillmarkAll/collections/SnapshotIterator.h"
#include "QuillmarkAll/collections/WeaklyOwnedObjectsArray.h"
#include "QuillmarkAll/collections/detail/ViewSupport.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "foundation/Fatal.h"

namespace qm {

// OrderedSetErrors: one case, the refused element's text form.
class OrderedSetErrors : public Error {
public:
    static OrderedSetErrors elementAlreadyPresent(std::string text) { return OrderedSetErrors(std::move(text)); }
    const std::string& text() const { return text_; }
    std::string typeName() const override { return "OrderedSetErrors"; }
    std::string caseText() const override { return "elementAlreadyPresent(" + debugQuoted(text_) + ")"; }

private:
    // The base is initialised before text_, so the message is composed from the text before it is
    // moved away.
    explicit OrderedSetErrors(std::string text)
        : Error(composeProper("OrderedSetErrors", "elementAlreadyPresent(" + debugQuoted(text) + ")", std::nullopt)),
          text_(std::move(text)) {}
    std::string text_;
};

template <typename T>
class Urray;

// Callbacks receive the array as const, so they can read the changed value but not alter it
// through this argument.
template <typename T>
class UrrayObserver : public WeaklyOwned {
public:
    using U = Urray<T>;
    explicit UrrayObserver(std::shared_ptr<void> owner) : WeaklyOwned(std::move(owner)) {}

    // Each callback gets the value as it stands after the change.
    std::function<void(const U&)> replacedContent;
    std::function<void(const U&)> removedAll;
    std::function<void(const U&, Int, const T&)> inserted;
    std::function<void(const U&, Int, const T&)> removed;
    std::function<void(const U&, Int, const T&)> updated;
    std::function<void(const U&, Int, Int, const T&)> moved;
};

// array_ carries the order and keys_ answers whether an element is present; both hold the same
// elements. T needs an equality and a hash that agree, as lookups use one or the other.
template <typename T>
class Urray {
public:
    using Observer = UrrayObserver<T>;

    WeaklyOwnedObjectsSphere<Observer> observers;

    Urray() = default;
    // Taken as given: the caller supplies distinct elements.
    template <std::ranges::input_range R>
    explicit Urray(const R& sequence) : array_(std::ranges::begin(sequence), std::ranges::end(sequence)), keys_(array_.begin(), array_.end()) {}
    // Distinctness is the caller's duty here too: {a, a} would fill two positions but only one
    // entry in keys_.
    Urray(std::initializer_list<T> list) : array_(list), keys_(list) {}

    const std::vector<T>& array() const { return array_; }
    bool isEmpty() const { return array_.empty(); }
    Int count() const { return static_cast<Int>(array_.size()); }
    bool contains(const T& element) const { return keys_.contains(element); }
    // A linear search by equality, since the key set knows no positions.
    std::optional<Int> indexOf(const T& element) const {
        for (std::size_t i = 0; i < array_.size(); ++i)
            if (array_[i] == element) return static_cast<Int>(i);
        return std::nullopt;
    }
    std::optional<T> elementAt(Int index) const {
        // The two ends differ: a negative index stops the program, while one at or past count()
        // gives nullopt.
        if (index < 0) detail::checkIndex(index, 0);
        if (index >= count()) return std::nullopt;
        return array_[static_cast<std::size_t>(index)];
    }
    const T& operator[](Int index) const { return detail::checkedAt(array_, index); }
    // Walks the array as it is when the walk starts.
    SnapshotIterator<T> begin() const { return SnapshotIterator<T>(array_); }
    std::default_sentinel_t end() const { return {}; }

    void insert(const T& element, Int atIndex) {
        // Both checks run before any change. An atIndex equal to the size is accepted, which
        // append() relies on.
        if (keys_.contains(element)) throw OrderedSetErrors::elementAlreadyPresent(keyedElementText(element));
        detail::checkInsertIndex(atIndex, array_.size());
        array_.insert(array_.begin() + atIndex, element);
        keys_.insert(element);
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, atIndex, element); });
    }
    void insert(const std::vector<T>& list, Int atIndex) {
        // The target advances with each element to keep the list's order: [x, y] at 1 in [a, b]
        // gives [a, x, y, b]. A duplicate throws part way, leaving the earlier ones inserted and
        // reported.
        for (std::size_t i = 0; i < list.size(); ++i) insert(list[i], atIndex + static_cast<Int>(i));
    }
    void append(const T& element) { insert(element, count()); }

    // An absent element is neither inserted nor reported. On success the result is the new
    // element, not the one it replaced.
    std::optional<T> update(const T& element) {
        const auto at = indexOf(element);
        if (!at) return std::nullopt;
        array_[static_cast<std::size_t>(*at)] = element;
        // Inserting into a set that already holds an equal element leaves the old one there, so it
        // is erased first to let the new content in.
        keys_.erase(element);
        keys_.insert(element);
        notify([&](Observer& o) { if (o.updated) o.updated(*this, *at, element); });
        return element;
    }

    // Equal positions change nothing but are still reported.
    void move(Int from, Int to) {
        if (from < 0 || from >= count()) fatal("from index " + std::to_string(from) + " out of bounds.");
        if (to < 0 || to >= count()) fatal("to index " + std::to_string(to) + " out of bounds.");
        // The qualified name is needed because the member move() would otherwise be found first.
        // The elements stay the same, so keys_ is untouched.
        const T element = qm::move(array_, from, to);
        notify([&](Observer& o) { if (o.moved) o.moved(*this, from, to, element); });
    }

    template <std::ranges::input_range R>
    void replaceContent(const R& sequence) {
        array_.assign(std::ranges::begin(sequence), std::ranges::end(sequence));
        // Rebuilt from the stored array, so the source range is read only once.
        keys_ = std::unordered_set<T>(array_.begin(), array_.end());
        notify([&](Observer& o) { if (o.replacedContent) o.replacedContent(*this); });
    }
    // The conversion to a vector selects the template above; passing the list on as it is would
    // call this overload again without end.
    void replaceContent(std::initializer_list<T> list) { replaceContent(std::vector<T>(list)); }

    void removeAll() {
        array_.clear();
        keys_.clear();
        notify([&](Observer& o) { if (o.removedAll) o.removedAll(*this); });
    }

    std::optional<T> removeElementAtIndex(Int index) {
        if (index < 0) detail::checkIndex(index, 0);
        if (index >= count()) return std::nullopt;
        // Moved out first because the key set, the observers and the caller still need the element
        // after its slot is erased.
        T element = std::move(array_[static_cast<std::size_t>(index)]);
        array_.erase(array_.begin() + index);
        keys_.erase(element);
        notify([&](Observer& o) { if (o.removed) o.removed(*this, index, element); });
        return element;
    }

    std::optional<T> remove(const T& element) {
        if (!keys_.contains(element)) return std::nullopt;
        const auto at = indexOf(element);
        // Reached only if keys_ and array_ have come apart, or if equality and hash disagree.
        if (!at) fatal("an element of the key set is in no position.");
        return removeElementAtIndex(*at);
    }

    std::string description() const {
        return "OrderedSet(count: " + std::to_string(count()) + ", elements: " + firstFiveText(array_) + ")";
    }

private:
    // Can be const because it only walks the observer list; the observers themselves are reached
    // through pointers.
    template <typename F>
    void notify(F&& call) const {
        detail::notifyAll(observers, call);
    }

    // Must stay declared before keys_: members are initialised in declaration order, and the range
    // constructor fills keys_ from this array.
    std::vector<T> array_;
    std::unordered_set<T> keys_;
};

}  // namespace qm
