// A live, unordered view of an ObservableSet. With a filter it keeps the passing
// elements itself and translates base changes (an update that starts passing is an
// insertion, one that stops a removal); without one it relays the base's changes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QuillmarkAll/collections/SnapshotIterator.h"
#include "QuillmarkAll/collections/ObservableSet.h"
#include "QuillmarkAll/collections/detail/ViewSupport.h"
#include "foundation/Fatal.h"

namespace qm {

// Presents either its own set of passing elements or the base itself, and the presence of a filter
// picks which at each read. Creation, a new filter and replaced content go through recompute,
// which builds the set or drops it; the remaining handlers work on single changes. Insertions made
// through the view go to the base and are not stored here directly. With a filter, the set is
// brought up to date before observers hear of the change, so they can read the view from within a
// callback.
template <typename T>
class OptionallyFilteredSet_BasedOnObservableSet;

// There is no callback for a batch of updates; such a batch arrives as single calls. An insertion
// batch comes as a vector and a removal batch as a set. Unset callbacks are skipped.
template <typename T>
class OptionallyFilteredSet_BasedOnObservableSetObserver : public WeaklyOwned {
public:
    using V = OptionallyFilteredSet_BasedOnObservableSet<T>;
    using Set = std::unordered_set<T>;
    explicit OptionallyFilteredSet_BasedOnObservableSetObserver(std::shared_ptr<void> owner) : WeaklyOwned(std::move(owner)) {}

    std::function<void(V&)> filterChanged;
    std::function<void(V&)> replacedContent;
    std::function<void(V&)> removedAll;
    std::function<void(V&, const T&)> inserted;
    std::function<void(V&, const std::vector<T>&)> insertedMultiple;
    std::function<void(V&, const T&)> updated;
    std::function<void(V&, const T&)> removed;
    std::function<void(V&, const Set&)> removedMultiple;
};

template <typename T>
class OptionallyFilteredSet_BasedOnObservableSet
    : public detail::FollowingView<OptionallyFilteredSet_BasedOnObservableSet<T>> {
public:
    using View = OptionallyFilteredSet_BasedOnObservableSet<T>;
    using Base = ObservableSet<T>;
    using Observer = OptionallyFilteredSet_BasedOnObservableSetObserver<T>;
    using Filter = std::function<bool(const T&)>;
    using Set = std::unordered_set<T>;

    WeaklyOwnedObjectsSphere<Observer> observers;

    static std::shared_ptr<View> create(std::shared_ptr<Base> observableSet, Filter filterBlock = {}) {
        return View::makeFollowing(std::move(observableSet), std::move(filterBlock));
    }
    virtual ~OptionallyFilteredSet_BasedOnObservableSet() = default;

    const std::shared_ptr<Base>& baseSet() const { return base_; }
    const std::optional<Set>& inElements() const { return in_; }
    const Filter& filterBlock() const { return filter_; }

    // Always recomputes and reports, even absent over absent.
    void setFilterBlock(Filter filterBlock) {
        filter_ = std::move(filterBlock);
        recompute();
        notify([&](Observer& o) { if (o.filterChanged) o.filterChanged(*this); });
    }

    // Goes through count() so that the filtered and the unfiltered case are both covered.
    bool isEmpty() const { return count() == 0; }
    Int count() const { return filter_ ? static_cast<Int>(inSet().size()) : base_->count(); }
    // Returns a copy of the held element that equals the argument, which matters when equal
    // elements can still differ in content. An element the filter turned away gives nullopt, even
    // if the base has it.
    std::optional<T> operator[](const T& element) const {
        if (!filter_) return (*base_)[element];
        const auto found = inSet().find(element);
        if (found == inSet().end()) return std::nullopt;
        return *found;
    }
    // What the view presents, as it is now.
    std::vector<T> elements() const {
        const Set& content = filter_ ? inSet() : base_->elements();
        return {content.begin(), content.end()};
    }
    SnapshotIterator<T> begin() const { return SnapshotIterator<T>(elements()); }
    std::default_sentinel_t end() const { return {}; }

    // Goes to the base; the view hears of it through the base's report.
    void insert(const T& element) { base_->insert(element); }
    // Hands the elements over one at a time, not as a batch. An element the filter rejects is
    // still given to the base; it just does not appear in this view.
    void insert(const std::vector<T>& list) {
        for (const auto& element : list) base_->insert(element);
    }

    std::string description() const {
        if (!filter_) return "OptionallyFilteredSet_BasedOnObservableSet(NO FILTER, total count " + std::to_string(base_->count()) + ")";
        return "OptionallyFilteredSet_BasedOnObservableSet(in count " + std::to_string(inSet().size()) + ", total count " +
               std::to_string(base_->count()) + ")";
    }

private:
    friend detail::FollowingView<View>;
    // Only create() makes views (see FollowingView).
    struct Token {};

public:
    OptionallyFilteredSet_BasedOnObservableSet(Token, std::shared_ptr<Base> base, Filter filter)
        : base_(std::move(base)), filter_(std::move(filter)) {
        // Must run after filter_ is set, since it decides from the filter whether a set is needed.
        recompute();
    }

private:
    // To be called only while a filter is set. A missing set at that point means the state is
    // broken, so it stops with fatal instead of passing for an empty view.
    const Set& inSet() const {
        if (!in_) fatal("filtered view without its set of passing elements.");
        return *in_;
    }

    void recompute() {
        if (!filter_) {
            in_.reset();
            return;
        }
        // On a view that already has a set, emplace destroys it and starts an empty one, so
        // nothing that passed an earlier filter lingers.
        in_.emplace();
        for (const auto& element : *base_)
            if (filter_(element)) in_->insert(element);
    }

    template <typename F>
    void notify(F&& call) {
        detail::notifyAll(observers, call);
    }

    void onReplacedContent() {
        recompute();
        notify([&](Observer& o) { if (o.replacedContent) o.replacedContent(*this); });
    }

    void onRemovedAll() {
        in_.emplace();
        notify([&](Observer& o) { if (o.removedAll) o.removedAll(*this); });
    }

    // A rejected element ends here without a report. Without a filter there is nothing to store,
    // and the base's change is passed straight on.
    void onInserted(const T& element) {
        if (filter_) {
            if (!filter_(element)) return;
            in_->insert(element);
        }
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, element); });
    }

    void onInsertedMultiple(const std::vector<T>& list) {
        if (!filter_) {
            notify([&](Observer& o) { if (o.insertedMultiple) o.insertedMultiple(*this, list); });
            return;
        }
        // A vector keeps the order of the base's list, and would keep repeats too, though the set
        // stores an element once.
        std::vector<T> kept;
        for (const auto& element : list)
            if (filter_(element)) kept.push_back(element);
        // A batch with no passing element is dropped silently, unlike onRemovedMultiple, which
        // reports even an empty set.
        if (kept.empty()) return;
        in_->insert(kept.begin(), kept.end());
        notify([&](Observer& o) { if (o.insertedMultiple) o.insertedMultiple(*this, kept); });
    }

    void onUpdated(const T& element) {
        if (!filter_) {
            notify([&](Observer& o) { if (o.updated) o.updated(*this, element); });
            return;
        }
        // Membership is read before anything changes, because it tells an update from an insertion
        // and a removal from a non-event.
        const bool member = in_->contains(element);
        if (filter_(element)) {
            if (member) {
                notify([&](Observer& o) { if (o.updated) o.updated(*this, element); });
                return;
            }
            in_->insert(element);
            notify([&](Observer& o) { if (o.inserted) o.inserted(*this, element); });
            return;
        }
        // Failed before and fails now: the view never showed it, so observers hear nothing.
        if (!member) return;
        in_->erase(element);
        notify([&](Observer& o) { if (o.removed) o.removed(*this, element); });
    }

    // Each element is followed as if it had been updated alone.
    void onUpdatedMultiple(const Set& set) {
        // With 1 and 2 held, and an update of {1, 2, 3} in which 1 and 3 pass, observers get
        // updated for 1, removed for 2 and inserted for 3, in the set's unspecified order. The
        // view changes between those calls.
        for (const auto& element : set) onUpdated(element);
    }

    // The filter, not membership, decides whether to report, so it must judge the element as it
    // did when the element came in.
    void onRemoved(const T& element) {
        if (filter_) {
            if (!filter_(element)) return;
            in_->erase(element);
        }
        notify([&](Observer& o) { if (o.removed) o.removed(*this, element); });
    }

    void onRemovedMultiple(const Set& set) {
        if (!filter_) {
            notify([&](Observer& o) { if (o.removedMultiple) o.removedMultiple(*this, set); });
            return;
        }
        // Collects what observers are told, since the base's set may include elements this view
        // never showed. With a filter for even numbers, removing {1, 2} reports {2}.
        Set passing;
        for (const auto& element : set)
            if (filter_(element)) {
                in_->erase(element);
                passing.insert(element);
            }
        notify([&](Observer& o) { if (o.removedMultiple) o.removedMultiple(*this, passing); });
    }

    std::shared_ptr<Base> base_;
    // Must hold a value whenever a filter is set, because the handlers dereference it without a
    // check.
    std::optional<Set> in_;
    Filter filter_;
};

}  // namespace qm
