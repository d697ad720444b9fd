// A live view of a Kerray: all of its elements or those passing a filter, in the base's
// order or sorted by a named block. Without either block the view is plain: it keeps
// nothing and its positions are the base's. Otherwise it keeps its own array and reports
// every base change in its own positions. The view holds its base; the base's observer
// reaches the view weakly, so the view's lifetime is its owners' business alone.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuillmarkAll/collections/Kerray.h"
#include "QuillmarkAll/collections/NamedSortBlock.h"
#include "QuillmarkAll/collections/detail/ViewSupport.h"
#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "foundation/Fatal.h"

namespace qm {

// Whether array_ holds a value decides how the view works: without one, reads and notifications
// pass through from the base, and with one, the on... methods turn base changes into positions
// within array_. applyFilterAndSort gives array_ a value exactly when filter_ or sort_ is set, and
// helpers that dereference array_ or sort_ unchecked depend on it. Writes go to base_ and leave
// array_ alone; it follows through the on... methods, open to the befriended FollowingView. A
// filtered but unsorted view re-reads the base for insertions and moves, so the base must already
// hold the change when such a handler runs.
template <EquatableKeyedElement T>
class OptionallyFilteredOptionallySortedArray_BasedOnKerray;

// Callbacks are optional and run after the view has been adjusted. Positions are the view's, which
// for a plain view are the base's.
template <EquatableKeyedElement T>
class OptionallyFilteredOptionallySortedArray_BasedOnKerrayObserver : public WeaklyOwned {
public:
    using V = OptionallyFilteredOptionallySortedArray_BasedOnKerray<T>;
    using Positions = std::vector<Int>;
    using Elements = std::vector<T>;

    explicit OptionallyFilteredOptionallySortedArray_BasedOnKerrayObserver(std::shared_ptr<void> owner)
        : WeaklyOwned(std::move(owner)) {}

    // The code is nullopt when the sort block was taken away.
    std::function<void(V&, const std::optional<std::string>&)> sortingChanged;
    std::function<void(V&)> filterChanged;
    std::function<void(V&)> replacedContent;
    std::function<void(V&)> removedAll;
    std::function<void(V&, Int, const T&)> inserted;
    // Sent by a plain view only; any other reports the same base change through
    // insertedMultipleDistributed.
    std::function<void(V&, Int, const Elements&)> insertedMultipleContinuous;
    // A view with its own array counts each position at the moment of that insertion, so an
    // observer must apply them in the given order.
    std::function<void(V&, const Positions&, const Elements&)> insertedMultipleDistributed;
    std::function<void(V&, Int, const T&)> removed;
    std::function<void(V&, const Positions&, const Elements&)> removedMultiple;
    std::function<void(V&, Int, const T&)> updated;
    std::function<void(V&, Int, Int, const T&)> moved;
    // From a filtered view the old positions come in ascending order, and the single Int is where
    // the moved block starts afterwards.
    std::function<void(V&, const Positions&, Int, const Elements&)> movedMultiple;
};

template <EquatableKeyedElement T>
class OptionallyFilteredOptionallySortedArray_BasedOnKerray
    : public detail::FollowingView<OptionallyFilteredOptionallySortedArray_BasedOnKerray<T>> {
public:
    using View = OptionallyFilteredOptionallySortedArray_BasedOnKerray<T>;
    using Base = Kerray<T>;
    using Observer = OptionallyFilteredOptionallySortedArray_BasedOnKerrayObserver<T>;
    using Filter = std::function<bool(const T&)>;
    using Sort = NamedSortBlock<T>;
    using KeyType = typename T::KeyType;

    WeaklyOwnedObjectsSphere<Observer> observers;

    // Built and registered on the base before it is handed out; nobody is notified.
    static std::shared_ptr<View> create(std::shared_ptr<Base> base, Filter filterBlock = {},
                                        std::optional<Sort> sortBlock = std::nullopt) {
        return View::makeFollowing(std::move(base), std::move(filterBlock), std::move(sortBlock));
    }
    virtual ~OptionallyFilteredOptionallySortedArray_BasedOnKerray() = default;

    const std::shared_ptr<Base>& baseKerray() const { return base_; }
    const std::optional<std::vector<T>>& filteredsortedArray() const { return array_; }
    const std::optional<Sort>& sortBlock() const { return sort_; }
    const Filter& filterBlock() const { return filter_; }
    bool isPlain() const { return !array_; }

    void setSortBlock(std::optional<Sort> sortBlock) {
        // The new block is installed before the comparison, so its function is used from now on
        // even when the blocks are equal. Equal blocks must therefore order alike, since array_ is
        // not sorted again.
        const std::optional<Sort> old = std::exchange(sort_, std::move(sortBlock));
        if (!old && !sort_) return;
        if (old && sort_ && *old == *sort_) return;
        // Rebuilding from the base also covers a sort block being taken away: the natural order
        // can be read only there, and without a filter the view becomes plain.
        applyFilterAndSort();
        const std::optional<std::string> code = sort_ ? std::optional<std::string>(sort_->code()) : std::nullopt;
        notify([&](Observer& o) { if (o.sortingChanged) o.sortingChanged(*this, code); });
    }

    // Functions cannot be compared, so any write but absent over absent rebuilds.
    void setFilterBlock(Filter filterBlock) {
        if (!detail::replaceFilter(filter_, std::move(filterBlock))) return;
        applyFilterAndSort();
        notify([&](Observer& o) { if (o.filterChanged) o.filterChanged(*this); });
    }

    bool isEmpty() const { return count() == 0; }
    Int count() const { return array_ ? static_cast<Int>(array_->size()) : base_->count(); }
    // The reference points into array_ or into the base. Do not keep it across a change of filter
    // or sort block, because becoming plain destroys the vector behind it.
    const std::vector<T>& elements() const { return array_ ? *array_ : base_->array(); }

    bool contains(const T& element) const {
        if (!array_) return base_->contains(element);
        return findPosition(element).has_value();
    }

    // With its own array the view answers for what it presents, not for the base.
    bool containsElementWithKey(const KeyType& key) const {
        if (!array_) return base_->containsWith(key);
        for (const auto& element : *array_)
            if (element.key() == key) return true;
        return false;
    }

    // With its own array the view matches by key alone, so an element with the same key but other
    // content still gets a position. An absent key returns before the warning is printed.
    std::optional<Int> indexOf(const T& element) const {
        if (!array_) return base_->indexOf(element);
        if (!containsElementWithKey(element.key())) return std::nullopt;
        printLine("👎👎👎👎 very expensive!");
        return firstIndexForKey(*array_, element.key());
    }

    // Absent at or beyond the count; a negative position stops.
    std::optional<T> elementAt(Int index) const {
        if (index < 0) detail::checkIndex(index, 0);
        if (index >= count()) return std::nullopt;
        return elements()[static_cast<std::size_t>(index)];
    }
    const T& operator[](Int index) const {
        detail::checkIndex(index, static_cast<std::size_t>(count()));
        return elements()[static_cast<std::size_t>(index)];
    }

    // Reads the view as it is at each step, so changes during the walk are seen; one
    // that makes the view plain switches the walk over to the base without overrunning.
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(const View* view) : view_(view) {}
        // Does not check the position, so compare with end() before each read.
        const T& operator*() const { return view_->elements()[position_]; }
        Iterator& operator++() {
            ++position_;
            return *this;
        }
        void operator++(int) { ++position_; }
        // Tests with at-or-beyond instead of equality because the view may shrink during the walk:
        // at position 5 of a view cut to 3 elements, the walk ends. A default-made iterator is at
        // its end from the start.
        bool operator==(std::default_sentinel_t) const {
            return !view_ || position_ >= view_->elements().size();
        }

    private:
        const View* view_ = nullptr;
        std::size_t position_ = 0;
    };
    Iterator begin() const { return Iterator(this); }
    std::default_sentinel_t end() const { return {}; }

    // Base positions: only a plain view's positions are the base's.
    void insertAtIndex(const T& element, Int atIndex) {
        requirePlain();
        base_->insert(element, atIndex);
    }
    // The plain check comes first, so a view with its own array stops even for a move onto the
    // same position, which a plain view ignores.
    void moveFrom(Int from, Int to) {
        requirePlain();
        if (from != to) base_->move(from, to);
    }
    void moveFrom(const std::vector<Int>& from, Int to) {
        requirePlain();
        base_->move(from, to);
    }
    // This and the writes below name elements by value or key, not by position, so they work on a
    // view that is not plain. They act on the whole base: removeAll also drops the elements the
    // filter hides.
    std::optional<T> update(const T& element) { return base_->update(element); }
    void replaceContent(const std::vector<T>& elements) { base_->replaceContent(elements); }
    void removeAll() { base_->removeAll(); }
    std::optional<T> remove(const T& element) { return base_->remove(element); }
    std::optional<T> removeElementWithKey(const KeyType& key) { return base_->removeElementWithKey(key); }

    std::string description() const {
        std::string text = "OptionallyFilteredOptionallySortedArray_BasedOnKerray(sortBlock:" +
                           (sort_ ? sort_->code() : std::string("n/a")) + ", count: " + std::to_string(count()) +
                           ", elements: ";
        const auto& shown = elements();
        if (shown.empty()) {
            text += "<none>";
        } else if constexpr (HasDescription<T>) {
            // Shows ten elements at most; an eleventh is replaced by the ellipsis.
            for (std::size_t i = 0; i < shown.size() && i < 10; ++i) text += (i ? ", " : "") + shown[i].description();
            if (shown.size() > 10) text += ", ...";
        } else {
            text += "<not CustomStringConvertible>";
        }
        return text + ")";
    }

private:
    friend detail::FollowingView<View>;
    // Only create() makes views (see FollowingView).
    struct Token {};

public:
    OptionallyFilteredOptionallySortedArray_BasedOnKerray(Token, std::shared_ptr<Base> base, Filter filter, std::optional<Sort> sort)
        : base_(std::move(base)), sort_(std::move(sort)), filter_(std::move(filter)) {
        applyFilterAndSort();
    }

private:
    // Refuses a view that is only filtered as well, since hidden elements shift its positions
    // against the base's.
    void requirePlain() const {
        if (array_) fatal("CurrentlyNotSortedInNaturalOrder");
    }

    bool passes(const T& element) const { return !filter_ || filter_(element); }

    // Needs array_ to have a value, so plain views must be handled before the call.
    std::optional<Int> findPosition(const T& element) const {
        for (std::size_t i = 0; i < array_->size(); ++i)
            if ((*array_)[i] == element) return static_cast<Int>(i);
        return std::nullopt;
    }

    // The view must hold what its base reported it holds.
    Int positionOf(const T& element) const {
        const auto found = findPosition(element);
        if (!found) fatal("element with key " + textForm(element.key()) + " is missing from the view of its base.");
        return *found;
    }

    // Needs array_ and sort_ both set, and array_ sorted apart from the element sought: an updated
    // element must be erased before its new place is looked up.
    Int sortedPosition(const T& element) const { return insertionIndex(*array_, *sort_, element); }

    void applyFilterAndSort() {
        if (!filter_ && !sort_) {
            array_.reset();
            return;
        }
        // Building in a local vector leaves array_ untouched if the filter or sort block throws.
        // The sort is stable, so elements that rank equal keep the base's order.
        std::vector<T> presented;
        for (const auto& element : base_->array())
            if (passes(element)) presented.push_back(element);
        if (sort_) sortStably(presented, *sort_);
        array_ = std::move(presented);
    }

    // For filtered views without a sort block. Takes in whatever passes in the base now, not just
    // the element being reported, and would lose the order of a sorted view.
    void rebuildInNaturalOrder() {
        array_->clear();
        for (const auto& element : base_->array())
            if (passes(element)) array_->push_back(element);
    }

    template <typename F>
    void notify(F&& call) {
        detail::notifyAll(observers, call);
    }

    // Takes its own copy because it sorts the batch, and reports the elements in that order so
    // that they match the positions. Adding 40 and 20 to [10, 30] inserts 20 at 1 and then 40 at
    // 3.
    void insertSorted(std::vector<T> elements) {
        sortStably(elements, *sort_);
        std::vector<Int> positions;
        positions.reserve(elements.size());
        for (const auto& element : elements) {
            const Int at = sortedPosition(element);
            array_->insert(array_->begin() + at, element);
            positions.push_back(at);
        }
        notify([&](Observer& o) { if (o.insertedMultipleDistributed) o.insertedMultipleDistributed(*this, positions, elements); });
    }

    void onReplacedContent() {
        // A plain view has nothing to rebuild, as it already reads the base's new content.
        if (filter_ || sort_) applyFilterAndSort();
        notify([&](Observer& o) { if (o.replacedContent) o.replacedContent(*this); });
    }

    void onRemovedAll() {
        // Cleared, not reset: a reset would make the view plain although its filter or sort block
        // is still set.
        if (array_) array_->clear();
        notify([&](Observer& o) { if (o.removedAll) o.removedAll(*this); });
    }

    void onInserted(Int index, const T& element) {
        if (!array_) {
            notify([&](Observer& o) { if (o.inserted) o.inserted(*this, index, element); });
            return;
        }
        if (!passes(element)) return;
        Int at = 0;
        if (sort_) {
            at = sortedPosition(element);
            array_->insert(array_->begin() + at, element);
        } else {
            // The base's index counts hidden elements and is no use here. With x hidden, b
            // inserted at 2 into a base that becomes [a, x, b, c] stands at 1 in the view, so its
            // place is read off after the rebuild.
            rebuildInNaturalOrder();
            for (std::size_t i = 0; i < array_->size(); ++i)
                if ((*array_)[i] == element) at = static_cast<Int>(i);
        }
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, at, element); });
    }

    void onInsertedMultipleContinuous(Int index, const std::vector<T>& elements) {
        if (!array_) {
            notify([&](Observer& o) {
                if (o.insertedMultipleContinuous) o.insertedMultipleContinuous(*this, index, elements);
            });
            return;
        }
        // Neighbours in the base need not stay neighbours once sorted, so the base's index is
        // dropped.
        insertSeveral(elements);
    }

    void onInsertedMultipleDistributed(const std::vector<Int>& indexes, const std::vector<T>& elements) {
        if (!array_) {
            notify([&](Observer& o) {
                if (o.insertedMultipleDistributed) o.insertedMultipleDistributed(*this, indexes, elements);
            });
            return;
        }
        insertSeveral(elements);
    }

    // A view with its own array reports several insertions only as distributed ones.
    void insertSeveral(const std::vector<T>& elements) {
        // An own array without a filter implies a sort block, which insertSorted dereferences.
        if (!filter_) {
            insertSorted(elements);
            return;
        }
        std::vector<T> passing;
        for (const auto& element : elements)
            if (passes(element)) passing.push_back(element);
        // A batch hidden entirely by the filter changes nothing here, so observers are not called.
        if (passing.empty()) return;
        if (sort_) {
            insertSorted(std::move(passing));
            return;
        }
        // Runs parallel to passing: positions[k] belongs to passing[k], whatever order the
        // elements have in the view.
        std::vector<Int> positions(passing.size(), 0);
        rebuildInNaturalOrder();
        for (std::size_t i = 0; i < array_->size(); ++i)
            for (std::size_t k = 0; k < passing.size(); ++k)
                if (passing[k] == (*array_)[i]) {
                    positions[k] = static_cast<Int>(i);
                    break;
                }
        // Observers insert one element after the other, so each position is counted without
        // the batch's later elements: the final position less those of them that stand before.
        const std::vector<Int> finalPositions = positions;
        // Say the view [a, d] receives c and b, in that order, and becomes [a, b, c, d]. The final
        // positions are 2 and 1; b comes later but stands before c, so c is reported at 1.
        // Inserting c at 1 and then b at 1 gives the final array. Comparing against the untouched
        // finalPositions keeps earlier subtractions from disturbing the count.
        for (std::size_t k = 0; k < passing.size(); ++k)
            for (std::size_t j = k + 1; j < passing.size(); ++j)
                if (finalPositions[j] < finalPositions[k]) --positions[k];
        notify([&](Observer& o) { if (o.insertedMultipleDistributed) o.insertedMultipleDistributed(*this, positions, passing); });
    }

    void onRemoved(Int index, const T& element) {
        if (!array_) {
            notify([&](Observer& o) { if (o.removed) o.removed(*this, index, element); });
            return;
        }
        // The filter must answer for the reported element as it did when the view took it in. One
        // that passes now but is not held ends in the fatal of positionOf.
        if (!passes(element)) return;
        const Int at = positionOf(element);
        array_->erase(array_->begin() + at);
        notify([&](Observer& o) { if (o.removed) o.removed(*this, at, element); });
    }

    void onRemovedMultiple(const std::vector<Int>& indexes, const std::vector<T>& elements) {
        if (!array_) {
            notify([&](Observer& o) { if (o.removedMultiple) o.removedMultiple(*this, indexes, elements); });
            return;
        }
        std::vector<T> passing;
        for (const auto& element : elements)
            if (passes(element)) passing.push_back(element);
        if (passing.empty()) return;
        std::vector<Int> positions;
        positions.reserve(passing.size());
        // Positions are gathered before anything is erased: removing a and c from [a, b, c]
        // reports 0 and 2, not 0 and 1.
        for (const auto& element : passing) positions.push_back(positionOf(element));
        qm::removeAtIndexes(*array_, positions);
        notify([&](Observer& o) { if (o.removedMultiple) o.removedMultiple(*this, positions, passing); });
    }

    void onUpdated(Int index, const T& element) {
        if (!array_) {
            notify([&](Observer& o) { if (o.updated) o.updated(*this, index, element); });
            return;
        }
        if (filter_) {
            // The lookup uses ==, so the new version must still equal the held one to be found.
            const auto found = findPosition(element);
            if (passes(element) && !found) {
                enter(index, element);
                return;
            }
            if (!passes(element)) {
                // Hidden before and still failing, so nothing the view shows has changed.
                if (!found) return;
                array_->erase(array_->begin() + *found);
                notify([&](Observer& o) { if (o.removed) o.removed(*this, *found, element); });
                return;
            }
        }
        // Reached without a filter, or when the element passes and is held, so it has to be found.
        const Int at = positionOf(element);
        // Without a sort block an update cannot change the place, because the natural order does
        // not depend on content.
        if (!sort_ || canElement(*array_, element, at, sort_->sortBlock())) {
            (*array_)[static_cast<std::size_t>(at)] = element;
            notify([&](Observer& o) { if (o.updated) o.updated(*this, at, element); });
            return;
        }
        // Erased before the search so that the remaining array is in order. When the 8 in [1, 4,
        // 8] becomes 2, the rest is [1, 4], to is 1, and observers hear a move from 2 to 1, then
        // an update at 1.
        array_->erase(array_->begin() + at);
        const Int to = sortedPosition(element);
        array_->insert(array_->begin() + to, element);
        notify([&](Observer& o) {
            if (o.moved) o.moved(*this, at, to, element);
            if (o.updated) o.updated(*this, to, element);
        });
    }

    // An updated element that starts passing goes after the nearest passing element
    // before it in the base that the view already shows (a batch may have made others
    // pass that the view has not taken in yet).
    void enter(Int baseIndex, const T& element) {
        // Stays 0 when no shown element comes before it in the base, which puts it at the front.
        Int at = 0;
        if (sort_) {
            at = sortedPosition(element);
        } else {
            const auto& base = base_->array();
            // Walks back from just before the element; the minimum keeps the start within the base
            // even if the index lies beyond its end. With x hidden, base [a, x, b, c] and view [a,
            // c], b at base index 2 skips x, finds a at 0 and enters at 1.
            for (Int i = std::min<Int>(baseIndex, static_cast<Int>(base.size())) - 1; i >= 0; --i) {
                const T& before = base[static_cast<std::size_t>(i)];
                if (!passes(before)) continue;
                if (const auto shown = findPosition(before)) {
                    at = *shown + 1;
                    break;
                }
            }
        }
        array_->insert(array_->begin() + at, element);
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, at, element); });
    }

    // No callback covers several updates: each element is followed as if updated alone.
    void onUpdatedMultiple(const std::vector<Int>& indexes, const std::vector<T>& elements) {
        // The two vectors are read in step, so indexes must be at least as long as elements.
        for (std::size_t i = 0; i < elements.size(); ++i) onUpdated(indexes[i], elements[i]);
    }

    // A filtered view in natural order mirrors the move in its own positions; a sorted one
    // does not depend on the base's order.
    void onMoved(Int from, Int to, const T& element) {
        if (sort_) return;
        if (!array_) {
            notify([&](Observer& o) { if (o.moved) o.moved(*this, from, to, element); });
            return;
        }
        if (!passes(element)) return;
        // Has to be read before the rebuild, which overwrites the old order.
        const Int before = positionOf(element);
        rebuildInNaturalOrder();
        const Int after = positionOf(element);
        // A move past hidden elements only is invisible here: with x hidden, [a, x, b] becoming
        // [x, a, b] leaves the view at [a, b].
        if (before == after) return;
        notify([&](Observer& o) { if (o.moved) o.moved(*this, before, after, element); });
    }

    // The passing moved elements stay one block in the view too, in their former order.
    void onMovedMultiple(const std::vector<Int>& from, Int to, const std::vector<T>& elements) {
        if (sort_) return;
        if (!array_) {
            notify([&](Observer& o) { if (o.movedMultiple) o.movedMultiple(*this, from, to, elements); });
            return;
        }
        std::vector<T> moved;
        std::vector<Int> positions;
        for (const auto& element : elements)
            if (passes(element)) {
                moved.push_back(element);
                // Old positions, so they must be collected before the rebuild below.
                positions.push_back(positionOf(element));
            }
        if (moved.empty()) return;
        const std::vector<T> old = *array_;
        rebuildInNaturalOrder();
        // Nothing visible changed order, so observers are not called.
        if (old == *array_) return;
        // Only the positions are sorted; moved keeps the order the base reported, so the two need
        // not match index by index.
        std::sort(positions.begin(), positions.end());
        // Starts at the size as an upper bound and ends as the lowest new position of a moved
        // element, where the block begins. Moving a and b to the end of [a, b, c, d] gives [c, d,
        // a, b], with old positions 0 and 1 and target 2.
        Int target = static_cast<Int>(array_->size());
        for (const auto& element : moved) target = std::min(target, positionOf(element));
        notify([&](Observer& o) { if (o.movedMultiple) o.movedMultiple(*this, positions, target, moved); });
    }

    std::shared_ptr<Base> base_;
    std::optional<std::vector<T>> array_;
    std::optional<Sort> sort_;
    Filter filter_;
};

}  // namespace qm
