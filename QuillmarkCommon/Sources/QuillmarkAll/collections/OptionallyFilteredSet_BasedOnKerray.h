// A live, unordered view of a Kerray: the set of its elements that pass an optional
// filter. It reports changes element by element or as sets, never with positions, so the
// base's moves do not concern it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QuillmarkAll/collections/SnapshotIterator.h"
#include "QuillmarkAll/collections/Kerray.h"
#include "QuillmarkAll/collections/detail/ViewSupport.h"

namespace qm {

// Holds the passing elements in a set of its own, so lookups and counts do not consult the base.
// Creation, a changed filter and wholesale base changes rebuild that set from the base's array,
// while the other handlers adjust it from the elements they are given. The handlers are private
// and opened to FollowingView by the friend declaration. Where a handler changes the set, it does
// so before reporting that change, so a callback that reads the view finds the change already
// made.
template <HashableKeyedElementType T>
class OptionallyFilteredSet_BasedOnKerray;

// Callbacks may be left unset, as the view tests each one before calling it. The batch callbacks
// can receive an empty set, because the view reports a batch even when none of its elements
// concern it.
template <HashableKeyedElementType T>
class OptionallyFilteredSet_BasedOnKerrayObserver : public WeaklyOwned {
public:
    using V = OptionallyFilteredSet_BasedOnKerray<T>;
    using Set = std::unordered_set<T>;

    explicit OptionallyFilteredSet_BasedOnKerrayObserver(std::shared_ptr<void> owner) : WeaklyOwned(std::move(owner)) {}

    std::function<void(V&)> filterChanged;
    std::function<void(V&)> replacedContent;
    std::function<void(V&)> removedAll;
    std::function<void(V&, const T&)> inserted;
    std::function<void(V&, const Set&)> insertedMultiple;
    std::function<void(V&, const T&)> removed;
    std::function<void(V&, const Set&)> removedMultiple;
    std::function<void(V&, const T&)> updated;
    std::function<void(V&, const Set&)> updatedMultiple;
};

template <HashableKeyedElementType T>
class OptionallyFilteredSet_BasedOnKerray
    : public detail::FollowingView<OptionallyFilteredSet_BasedOnKerray<T>> {
public:
    using View = OptionallyFilteredSet_BasedOnKerray<T>;
    using Base = Kerray<T>;
    using Observer = OptionallyFilteredSet_BasedOnKerrayObserver<T>;
    using Filter = std::function<bool(const T&)>;
    using Set = std::unordered_set<T>;

    WeaklyOwnedObjectsSphere<Observer> observers;

    static std::shared_ptr<View> create(std::shared_ptr<Base> base, Filter filterBlock = {}) {
        return View::makeFollowing(std::move(base), std::move(filterBlock));
    }
    virtual ~OptionallyFilteredSet_BasedOnKerray() = default;

    const std::shared_ptr<Base>& baseKerray() const { return base_; }
    const Set& inSet() const { return inSet_; }
    const Filter& filterBlock() const { return filter_; }

    // The set is rebuilt before the report, so filterChanged already sees the new content. When
    // replaceFilter returns false, nothing is rebuilt and nothing is reported.
    void setFilterBlock(Filter filterBlock) {
        if (!detail::replaceFilter(filter_, std::move(filterBlock))) return;
        applyFilterBlock();
        notify([&](Observer& o) { if (o.filterChanged) o.filterChanged(*this); });
    }

    bool isEmpty() const { return inSet_.empty(); }
    Int count() const { return static_cast<Int>(inSet_.size()); }
    bool contains(const T& element) const { return inSet_.contains(element); }
    // A copy taken now.
    std::vector<T> elements() const { return {inSet_.begin(), inSet_.end()}; }
    // A range-for walks the copy made here, so changes to the view inside the loop neither break
    // the walk nor show up in it.
    SnapshotIterator<T> begin() const { return SnapshotIterator<T>(elements()); }
    std::default_sentinel_t end() const { return {}; }

    std::string description() const {
        return "FilterSet(in " + std::to_string(inSet_.size()) + " of total " + std::to_string(base_->count()) + ")";
    }

private:
    friend detail::FollowingView<View>;
    // Only create() makes views (see FollowingView).
    struct Token {};

public:
    // Fills the set without a report, as no observer can be registered before the view exists.
    OptionallyFilteredSet_BasedOnKerray(Token, std::shared_ptr<Base> base, Filter filter)
        : base_(std::move(base)), filter_(std::move(filter)) {
        applyFilterBlock();
    }

private:
    bool passes(const T& element) const { return !filter_ || filter_(element); }

    // Starts from empty so that elements which no longer pass are dropped. It sends no report
    // itself: each caller reports under its own event. The cost grows with the whole base, not
    // with the size of the change.
    void applyFilterBlock() {
        inSet_.clear();
        for (const auto& element : base_->array())
            if (passes(element)) inSet_.insert(element);
    }

    template <typename F>
    void notify(F&& call) {
        detail::notifyAll(observers, call);
    }

    void onReplacedContent() {
        applyFilterBlock();
        notify([&](Observer& o) { if (o.replacedContent) o.replacedContent(*this); });
    }

    // Rebuilds from the base instead of just clearing, so the base must already be empty when this
    // runs; a passing element still in it would stay in the set.
    void onRemovedAll() {
        applyFilterBlock();
        notify([&](Observer& o) { if (o.removedAll) o.removedAll(*this); });
    }

    void onInserted(Int, const T& element) {
        if (!passes(element)) return;
        inSet_.insert(element);
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, element); });
    }

    // Serves both batch forms, since positions mean nothing to a set. The filter runs once per
    // element and its verdict decides both what is stored and what is reported.
    void insertSeveral(const std::vector<T>& elements) {
        Set passing;
        for (const auto& element : elements)
            if (passes(element)) passing.insert(element);
        inSet_.insert(passing.begin(), passing.end());
        notify([&](Observer& o) { if (o.insertedMultiple) o.insertedMultiple(*this, passing); });
    }
    void onInsertedMultipleContinuous(Int, const std::vector<T>& elements) { insertSeveral(elements); }
    void onInsertedMultipleDistributed(const std::vector<Int>&, const std::vector<T>& elements) { insertSeveral(elements); }

    // Membership decides here, not the filter. Extracting the node keeps the stored value alive
    // for the callback while the set itself already lacks it.
    void onRemoved(Int, const T& element) {
        auto member = inSet_.extract(element);
        if (member.empty()) return;
        notify([&](Observer& o) { if (o.removed) o.removed(*this, member.value()); });
    }

    // All members leave before the single report, which carries just those the set really held.
    void onRemovedMultiple(const std::vector<Int>&, const std::vector<T>& elements) {
        Set removed;
        for (const auto& element : elements) {
            auto member = inSet_.extract(element);
            if (!member.empty()) removed.insert(std::move(member.value()));
        }
        notify([&](Observer& o) { if (o.removedMultiple) o.removedMultiple(*this, removed); });
    }

    // With a filter, old membership and new verdict choose the report: a passing member is
    // updated, a passing newcomer inserted, a failing member removed, and a failing non-member is
    // passed over in silence.
    void onUpdated(Int, const T& element) {
        if (!filter_) {
            notify([&](Observer& o) { if (o.updated) o.updated(*this, element); });
            return;
        }
        if (passes(element)) {
            if (inSet_.contains(element)) {
                notify([&](Observer& o) { if (o.updated) o.updated(*this, element); });
                return;
            }
            inSet_.insert(element);
            notify([&](Observer& o) { if (o.inserted) o.inserted(*this, element); });
            return;
        }
        if (inSet_.erase(element) == 0) return;
        notify([&](Observer& o) { if (o.removed) o.removed(*this, element); });
    }

    // Removals, then updates, then insertions, each to every observer, even when empty.
    void onUpdatedMultiple(const std::vector<Int>&, const std::vector<T>& elements) {
        if (!filter_) {
            const Set updated(elements.begin(), elements.end());
            notify([&](Observer& o) { if (o.updatedMultiple) o.updatedMultiple(*this, updated); });
            return;
        }
        // Sorts the elements into groups while the set still shows the old membership. With 1 and
        // 2 held, and an update of 1 to 4 in which 1 and 3 pass, updated is {1}, removed is {2},
        // inserted is {3}, and 4 is in no group.
        Set updated, inserted, removed;
        for (const auto& element : elements) {
            const bool member = inSet_.contains(element);
            if (passes(element)) (member ? updated : inserted).insert(element);
            else if (member) removed.insert(element);
        }
        for (const auto& element : removed) inSet_.erase(element);
        notify([&](Observer& o) { if (o.removedMultiple) o.removedMultiple(*this, removed); });
        notify([&](Observer& o) { if (o.updatedMultiple) o.updatedMultiple(*this, updated); });
        // Newcomers enter only now, so callbacks for removals and updates do not yet find them in
        // the view. In the example above they see {1}, and insertedMultiple sees {1, 3}.
        inSet_.insert(inserted.begin(), inserted.end());
        notify([&](Observer& o) { if (o.insertedMultiple) o.insertedMultiple(*this, inserted); });
    }

    std::shared_ptr<Base> base_;
    // Filled even when there is no filter; it then takes in every element of the base.
    Set inSet_;
    Filter filter_;
};

}  // namespace qm
