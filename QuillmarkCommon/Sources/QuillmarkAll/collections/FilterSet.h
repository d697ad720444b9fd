// A set value split in two by an optional filter: the elements that pass and those that
// do not. Observers hear each change both plainly and as a change of one side,
// including an updated element crossing sides. Copies share their observers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QuillmarkAll/collections/ObservableSet.h"
#include "QuillmarkAll/collections/SnapshotIterator.h"
#include "QuillmarkAll/collections/WeaklyOwnedObjectsArray.h"
#include "QuillmarkAll/collections/detail/ViewSupport.h"
#include "QuillmarkAll/text/Array+Quillmark.h"

namespace qm {

// Declared ahead because the observer's callbacks take the set, while the set holds the observers.
template <typename T>
class FilterSet;

// Callbacks may be left empty, as the set tests each one before calling it. A side callback runs
// before the plain callback for the same change.
template <typename T>
class FilterSetObserver : public WeaklyOwned {
public:
    using F = FilterSet<T>;
    explicit FilterSetObserver(std::shared_ptr<void> owner) : WeaklyOwned(std::move(owner)) {}

    // Each callback gets the filter set as it stands after the change.
    std::function<void(const F&)> filterBlockChanged;
    // Called once for the whole exchange, with no callbacks for the single elements.
    std::function<void(const F&)> replacedContent;
    std::function<void(const F&)> removedAll;
    std::function<void(const F&, const T&)> inserted;
    // Called only for an element that was already present; updating an absent one is reported as
    // an insertion.
    std::function<void(const F&, const T&)> updated;
    std::function<void(const F&, const T&)> removed;
    // Also called when an update moves an element over from the out side, after outSetRemoved.
    std::function<void(const F&, const T&)> inSetInserted;
    std::function<void(const F&, const T&)> inSetUpdated;
    // Also called when an update moves an element to the out side, before outSetInserted.
    std::function<void(const F&, const T&)> inSetRemoved;
    std::function<void(const F&, const T&)> outSetInserted;
    std::function<void(const F&, const T&)> outSetUpdated;
    std::function<void(const F&, const T&)> outSetRemoved;
};

// An element's side is decided when it enters, is updated or the filter is assigned. A filter
// whose answer depends on outside state is not asked again in between, so such a change needs a
// new setFilterBlock call.
template <typename T>
class FilterSet {
public:
    using Observer = FilterSetObserver<T>;
    using Set = std::unordered_set<T>;
    using Filter = std::function<bool(const T&)>;
    using Lrror = SetLrror;

    WeaklyOwnedObjectsSphere<Observer> observers;

    FilterSet() = default;
    template <std::ranges::input_range R>
    explicit FilterSet(const R& sequence, Filter filterBlock = {}) : filterBlock_(std::move(filterBlock)) {
        // Among equal elements on the same side the first one stays.
        split(sequence, inElements_, outElements_);
    }

    const Set& inElements() const { return inElements_; }
    const Set& outElements() const { return outElements_; }
    const Filter& filterBlock() const { return filterBlock_; }
    bool isEmpty() const { return inElements_.empty() && outElements_.empty(); }
    Int count() const { return static_cast<Int>(inElements_.size() + outElements_.size()); }

    // Every assignment re-splits, even to an equivalent filter; the elements that change
    // sides get no callbacks of their own.
    void setFilterBlock(Filter filterBlock) {
        // The new filter must be in place before the split, which asks it through passes. Both
        // sides go into fresh sets, so no set is changed while it is being walked.
        filterBlock_ = std::move(filterBlock);
        Set in, out;
        split(inElements_, in, out);
        split(outElements_, in, out);
        inElements_ = std::move(in);
        outElements_ = std::move(out);
        notify([&](Observer& o) { if (o.filterBlockChanged) o.filterBlockChanged(*this); });
    }

    // Only the side the filter chooses is checked.
    void insert(const T& element) {
        const bool in = passes(element);
        Set& side = in ? inElements_ : outElements_;
        // Thrown before anything has changed, so observers hear nothing of a refused element.
        if (side.contains(element)) throw Lrror::elementAlreadyPresent(textForm(element));
        side.insert(element);
        notify([&](Observer& o) {
            if (in && o.inSetInserted) o.inSetInserted(*this, element);
            if (!in && o.outSetInserted) o.outSetInserted(*this, element);
            if (o.inserted) o.inserted(*this, element);
        });
    }

    // Stops at the first present element; those before it stay inserted.
    void insert(const std::vector<T>& list) {
        for (const auto& element : list) insert(element);
    }

    // Replaces the stored element equal to the given one and returns the old value. If equality
    // looks at an id and the filter at a flag, updating id 7 from unflagged to flagged calls
    // outSetRemoved, inSetInserted and updated, in that order.
    std::optional<T> update(const T& element) {
        bool wasIn = true;
        // The old element has to leave first, since inserting into a set that holds an equal one
        // would keep the old value. The extracted node keeps it alive for the return.
        auto old = inElements_.extract(element);
        if (old.empty()) {
            old = outElements_.extract(element);
            wasIn = false;
        }
        if (old.empty()) {
            // insert chooses the side and tells the observers, so nothing more is reported here.
            insert(element);
            return std::nullopt;
        }
        const bool in = passes(element);
        (in ? inElements_ : outElements_).insert(element);
        notify([&](Observer& o) {
            if (wasIn && in) {
                if (o.inSetUpdated) o.inSetUpdated(*this, element);
            } else if (!wasIn && !in) {
                if (o.outSetUpdated) o.outSetUpdated(*this, element);
            } else if (in) {
                if (o.outSetRemoved) o.outSetRemoved(*this, element);
                if (o.inSetInserted) o.inSetInserted(*this, element);
            } else {
                if (o.inSetRemoved) o.inSetRemoved(*this, element);
                if (o.outSetInserted) o.outSetInserted(*this, element);
            }
            if (o.updated) o.updated(*this, element);
        });
        return std::move(old.value());
    }

    // Looks on the in side first and stops at the first match. Observers get the caller's element,
    // while the return value is the stored one, which may differ in parts that equality ignores.
    std::optional<T> remove(const T& element) {
        for (const bool in : {true, false}) {
            // Extracting instead of erasing keeps the stored value alive while the callbacks run.
            auto stored = (in ? inElements_ : outElements_).extract(element);
            if (stored.empty()) continue;
            notify([&](Observer& o) {
                if (in && o.inSetRemoved) o.inSetRemoved(*this, element);
                if (!in && o.outSetRemoved) o.outSetRemoved(*this, element);
                if (o.removed) o.removed(*this, element);
            });
            return std::move(stored.value());
        }
        // An absent element is only reported on the console; no observer is called.
        printLine("WARNING! Element to remove not present: " + textForm(element));
        return std::nullopt;
    }

    template <std::ranges::input_range R>
    void replaceContent(const R& sequence) {
        // The new sides are complete before the old ones are replaced, so the sequence may be one
        // of this set's own sides. The filter stays as it is.
        Set in, out;
        split(sequence, in, out);
        inElements_ = std::move(in);
        outElements_ = std::move(out);
        notify([&](Observer& o) { if (o.replacedContent) o.replacedContent(*this); });
    }

    void removeAll() {
        inElements_.clear();
        outElements_.clear();
        // Called even if the set was already empty.
        notify([&](Observer& o) { if (o.removedAll) o.removedAll(*this); });
    }

    std::optional<T> randomInElement() const {
        if (inElements_.empty()) return std::nullopt;
        auto it = inElements_.begin();
        // Hash set iterators move one step at a time, so the cost grows with the position drawn.
        // The check above ensures that there is an element to draw.
        std::advance(it, static_cast<std::ptrdiff_t>(systemRandomBelow(inElements_.size())));
        return *it;
    }

    // Returns a copy of the stored element, which helps when equality covers only part of it, such
    // as an id.
    std::optional<T> operator[](const T& element) const {
        if (const auto found = inElements_.find(element); found != inElements_.end()) return *found;
        if (const auto found = outElements_.find(element); found != outElements_.end()) return *found;
        return std::nullopt;
    }

    // In-elements first, then out-elements, as they are when the walk starts.
    SnapshotIterator<T> begin() const { return SnapshotIterator<T>(allElements()); }
    std::default_sentinel_t end() const { return {}; }
    // Being a copy, the list stays valid if a callback or loop body changes the set.
    std::vector<T> allElements() const {
        std::vector<T> all(inElements_.begin(), inElements_.end());
        all.insert(all.end(), outElements_.begin(), outElements_.end());
        return all;
    }

    std::string description() const {
        return "FilterSet(in " + std::to_string(inElements_.size()) + ", out " + std::to_string(outElements_.size()) + ")";
    }

private:
    // Without a filter everything passes, so all elements go to the in side.
    bool passes(const T& element) const { return !filterBlock_ || filterBlock_(element); }

    template <typename R>
    void split(const R& sequence, Set& in, Set& out) const {
        for (const auto& element : sequence) (passes(element) ? in : out).insert(element);
    }

    template <typename F>
    void notify(F&& call) const {
        detail::notifyAll(observers, call);
    }

    Set inElements_;
    Set outElements_;
    Filter filterBlock_;
};

}  // namespace qm
