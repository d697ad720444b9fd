// A live, always sorted array of the elements of an ObservableSet that pass an optional
// filter. Each base change is applied incrementally and reported in array positions, so
// a client can mirror the array without re-reading it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuillmarkAll/collections/KeyedElement.h"
#include "QuillmarkAll/collections/NamedSortBlock.h"
#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/collections/ObservableSet.h"
#include "QuillmarkAll/collections/Serray.h"
#include "QuillmarkAll/collections/detail/ViewSupport.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "foundation/Fatal.h"

namespace qm {

// Keeps a sorted vector in step with a hash set, which has no positions of its own. The on...
// methods, open to the befriended FollowingView, take one kind of base change each, adjust array_
// and then notify. Places for new elements come from sortedPosition, which relies on array_ being
// ordered by sort_, while existing elements are found by equality. Therefore array_ must match
// filter_ and sort_ whenever a handler starts, and the two setters restore that before they
// notify.
template <HashableKeyedElementType T>
class OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet;

template <HashableKeyedElementType T>
class OptionallyFilteredAlwaysSortedArray_BasedOnObservableSetObserver : public WeaklyOwned {
public:
    using V = OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet<T>;
    explicit OptionallyFilteredAlwaysSortedArray_BasedOnObservableSetObserver(std::shared_ptr<void> owner)
        : WeaklyOwned(std::move(owner)) {}

    // Carries the new block's code; not sent when an equal block is set.
    std::function<void(V&, const std::string&)> sortingChanged;
    std::function<void(V&)> filterChanged;
    std::function<void(V&)> replacedContent;
    std::function<void(V&)> removedAll;
    std::function<void(V&, Int, const T&)> inserted;
    // Each position is valid at the moment of its own insertion.
    std::function<void(V&, const std::vector<Int>&, const std::vector<T>&)> insertedMultiple;
    // The position the element had before it was taken out.
    std::function<void(V&, Int, const T&)> removed;
    // Positions ascending, as they were before any removal.
    std::function<void(V&, const std::vector<Int>&, const std::vector<T>&)> removedMultiple;
    std::function<void(V&, Int, const T&)> updated;
    // From and to, where to is counted after the element has left from: moving a to the end of [a,
    // b, c] is 0 to 2. An updated call at the new position follows.
    std::function<void(V&, Int, Int, const T&)> moved;
};

template <HashableKeyedElementType T>
class OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet
    : public detail::FollowingView<OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet<T>> {
public:
    using View = OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet<T>;
    using Base = ObservableSet<T>;
    using Observer = OptionallyFilteredAlwaysSortedArray_BasedOnObservableSetObserver<T>;
    using Filter = std::function<bool(const T&)>;
    using Sort = NamedSortBlock<T>;

    WeaklyOwnedObjectsSphere<Observer> observers;

    static std::shared_ptr<View> create(std::shared_ptr<Base> baseSet, Filter filterBlock, Sort sortBlock) {
        return View::makeFollowing(std::move(baseSet), std::move(filterBlock), std::move(sortBlock));
    }
    virtual ~OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet() = default;

    const std::shared_ptr<Base>& baseSet() const { return base_; }
    const Sort& sortBlock() const { return sort_; }
    const Filter& filterBlock() const { return filter_; }
    const std::vector<T>& elements() const { return array_; }

    // An equal block (same code and user info) is taken without re-sorting.
    void setSortBlock(Sort sortBlock) {
        // Compared before the move below overwrites sort_. The new function is stored even when
        // the blocks are equal, so blocks that share code and user info must order elements alike,
        // or array_ would no longer fit sort_.
        const bool same = sort_ == sortBlock;
        sort_ = std::move(sortBlock);
        if (same) return;
        sortStably(array_, sort_);
        notify([&](Observer& o) { if (o.sortingChanged) o.sortingChanged(*this, sort_.code()); });
    }

    // The rebuild starts from the base because array_ lacks the elements the former filter turned
    // away.
    void setFilterBlock(Filter filterBlock) {
        if (!detail::replaceFilter(filter_, std::move(filterBlock))) return;
        applyFilterAndSort();
        notify([&](Observer& o) { if (o.filterChanged) o.filterChanged(*this); });
    }

    bool isEmpty() const { return array_.empty(); }
    Int count() const { return static_cast<Int>(array_.size()); }
    const T& operator[](Int index) const { return detail::checkedAt(array_, index); }

    using Iterator = detail::LiveArrayIterator<T>;
    Iterator begin() const { return Iterator(&array_); }
    std::default_sentinel_t end() const { return {}; }

    std::string description() const {
        return "OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet(sortBlock:" + sort_.code() +
               ", count: " + std::to_string(count()) + ", elements: " + firstFiveText(array_) + ")";
    }

private:
    friend detail::FollowingView<View>;
    // Only create() makes views (see FollowingView).
    struct Token {};

public:
    // The base must not be null, since the rebuild in the body reads it at once.
    OptionallyFilteredAlwaysSortedArray_BasedOnObservableSet(Token, std::shared_ptr<Base> base, Filter filter, Sort sort)
        : base_(std::move(base)), sort_(std::move(sort)), filter_(std::move(filter)) {
        applyFilterAndSort();
    }

private:
    bool passes(const T& element) const { return !filter_ || filter_(element); }
    // Among elements that rank equal, a plain less puts the new one first: 2 goes to index 1 of
    // [1, 2, 2, 3]. A reversed less also puts equals before the value, so 2 goes to index 3 of [3,
    // 2, 2, 1].
    Int sortedPosition(const T& element) const { return insertionIndex(array_, sort_, element); }
    // Scans by equality instead of searching by order, because an updated element may already sort
    // elsewhere than its stored version.
    std::optional<Int> findPosition(const T& element) const {
        for (std::size_t i = 0; i < array_.size(); ++i)
            if (array_[i] == element) return static_cast<Int>(i);
        return std::nullopt;
    }

    // A hash set has no fixed order, so elements the block ranks equal can come out in a different
    // order after a rebuild.
    void applyFilterAndSort() {
        array_.clear();
        for (const auto& element : *base_)
            if (passes(element)) array_.push_back(element);
        sortStably(array_, sort_);
    }

    template <typename F>
    void notify(F&& call) {
        detail::notifyAll(observers, call);
    }

    void onReplacedContent() {
        applyFilterAndSort();
        notify([&](Observer& o) { if (o.replacedContent) o.replacedContent(*this); });
    }

    void onRemovedAll() {
        applyFilterAndSort();
        notify([&](Observer& o) { if (o.removedAll) o.removedAll(*this); });
    }

    void onInserted(const T& element) {
        if (!passes(element)) return;
        const Int at = sortedPosition(element);
        array_.insert(array_.begin() + at, element);
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, at, element); });
    }

    // A re-reported element the view already holds is inserted a second time.
    void onInsertedMultiple(const std::vector<T>& list) {
        std::vector<T> kept;
        for (const auto& element : list)
            if (passes(element)) kept.push_back(element);
        // With a filter, a batch in which nothing passes stays silent; without one, even an empty
        // batch is reported.
        if (filter_ && kept.empty()) return;
        std::vector<Int> positions;
        positions.reserve(kept.size());
        // Each search sees the insertions before it. Adding 40 and then 20 to [10, 30] gives the
        // positions 2 and 1, and replaying them in that order yields [10, 20, 30, 40].
        for (const auto& element : kept) {
            const Int at = sortedPosition(element);
            positions.push_back(at);
            array_.insert(array_.begin() + at, element);
        }
        notify([&](Observer& o) { if (o.insertedMultiple) o.insertedMultiple(*this, positions, kept); });
    }

    // Weighs whether the view holds the element against whether the new version passes. Held but
    // failing is a removal, passing but not held an insertion, and held and passing an update in
    // place or a move.
    void onUpdated(const T& element) {
        const auto found = findPosition(element);
        if (filter_ && !passes(element)) {
            if (!found) return;
            array_.erase(array_.begin() + *found);
            notify([&](Observer& o) { if (o.removed) o.removed(*this, *found, element); });
            return;
        }
        if (filter_ && !found) {
            onInserted(element);
            return;
        }
        // Without a filter the view must hold whatever the base holds, so a missing element means
        // the two have drifted apart, and the program stops.
        if (!found) fatal("element with key " + textForm(element.key()) + " is missing from the view of its base.");
        const Int at = *found;
        if (canElement(array_, element, at, sort_.sortBlock())) {
            array_[static_cast<std::size_t>(at)] = element;
            notify([&](Observer& o) { if (o.updated) o.updated(*this, at, element); });
            return;
        }
        // The old version goes first so that the search runs over a sorted rest. When the 1 in [1,
        // 5, 9] becomes 7, the rest is [5, 9], to is 1 and the result is [5, 7, 9].
        array_.erase(array_.begin() + at);
        const Int to = sortedPosition(element);
        array_.insert(array_.begin() + to, element);
        notify([&](Observer& o) {
            if (o.moved) o.moved(*this, at, to, element);
            if (o.updated) o.updated(*this, to, element);
        });
    }

    // Each element is followed as if it had been updated alone.
    void onUpdatedMultiple(const std::unordered_set<T>& set) {
        // The set's order is unspecified, and so is the order of the resulting callbacks.
        for (const auto& element : set) onUpdated(element);
    }

    // Looks the element up instead of asking the filter, because the base passes on the caller's
    // element, which may differ from the stored one. Not found means the filter had hidden it.
    void onRemoved(const T& element) {
        const auto found = findPosition(element);
        if (!found) return;
        array_.erase(array_.begin() + *found);
        notify([&](Observer& o) { if (o.removed) o.removed(*this, *found, element); });
    }

    void onRemovedMultiple(const std::unordered_set<T>& set) {
        std::vector<Int> positions;
        for (const auto& element : set)
            if (const auto found = findPosition(element)) positions.push_back(*found);
        // The set yields its elements in no useful order, and the erasing below needs ascending
        // positions.
        std::sort(positions.begin(), positions.end());
        std::vector<T> removed;
        // Erasing from the back keeps the lower positions valid: with 1 and 3 in [a, b, c, d], d
        // goes first and b is still at 1.
        for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
            print("remove at index " + std::to_string(*it));
            T element = array_[static_cast<std::size_t>(*it)];
            array_.erase(array_.begin() + *it);
            print("its " + textForm(element));
            // Inserting at the front undoes the backward walk, so removed[i] belongs to
            // positions[i].
            removed.insert(removed.begin(), std::move(element));
        }
        std::string list;
        for (const auto p : positions) list += (list.empty() ? "" : ", ") + std::to_string(p);
        print("remove = [" + list + "]");
        print("elements = [" + joinedTextForms(removed, ", ") + "]");
        notify([&](Observer& o) { if (o.removedMultiple) o.removedMultiple(*this, positions, removed); });
    }

    static void print(const std::string& line) { printLine(line); }

    std::shared_ptr<Base> base_;
    std::vector<T> array_;
    Sort sort_;
    Filter filter_;
};

}  // namespace qm
