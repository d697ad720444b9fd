// A shared hash set that reports every change to weakly owned observers. `update`
// swaps a stored element for an equal one that differs in other respects, so observers
// learn which version is now stored.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QuillmarkAll/collections/SnapshotIterator.h"
#include "QuillmarkAll/collections/WeaklyOwnedObjectsArray.h"
#include "QuillmarkAll/collections/detail/ViewSupport.h"
#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/text/TextForm.h"

namespace qm {

// The conflicts of the sets, each carrying the refused elements' text forms.
class SetLrror : public TextLrror {
public:
    enum class Case { elementAlreadyPresent, elementsAlreadyPresent };

    static SetLrror elementAlreadyPresent(std::string text) { return {Case::elementAlreadyPresent, std::move(text)}; }
    static SetLrror elementsAlreadyPresent(std::string text) { return {Case::elementsAlreadyPresent, std::move(text)}; }
    Case which() const { return case_; }

private:
    // The base class gets the case as text while case_ keeps it for which(). A further case would
    // need its own branch here, since everything but elementAlreadyPresent takes the second name.
    SetLrror(Case c, std::string text)
        : TextLrror(c == Case::elementAlreadyPresent ? "elementAlreadyPresent" : "elementsAlreadyPresent", std::move(text)),
          case_(c) {}
    Case case_;
};

// The separator goes before each element but the first, so three elements joined with ", " read
// "a, b, c" and an empty vector gives an empty string.
template <typename T>
std::string joinedTextForms(const std::vector<T>& elements, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < elements.size(); ++i) text += (i ? separator : "") + textForm(elements[i]);
    return text;
}

template <typename T>
class ObservableSet;

// Callbacks are optional: the set tests each std::function before calling it. They run after the
// set has changed, so reading the set inside one shows the new state.
template <typename T>
class ObservableSetObserver : public WeaklyOwned {
public:
    using S = ObservableSet<T>;
    using Set = std::unordered_set<T>;

    explicit ObservableSetObserver(std::shared_ptr<void> owner) : WeaklyOwned(std::move(owner)) {}

    std::function<void(S&)> replacedContent;
    // The old content is a local of replaceContent and is gone once the call ends, so an observer
    // that needs it later must copy it.
    std::function<void(S&, const Set&)> replacedContentOldContent;
    std::function<void(S&)> removedAll;
    std::function<void(S&, const T&)> inserted;
    std::function<void(S&, const std::vector<T>&)> insertedMultiple;
    std::function<void(S&, const T&)> updated;
    // Holds the whole batch, including elements that were absent and have already been reported
    // through inserted.
    std::function<void(S&, const Set&)> updatedMultiple;
    std::function<void(S&, const T&)> removed;
    // Holds the versions that were stored, whereas removed passes on the element the caller gave.
    std::function<void(S&, const Set&)> removedMultiple;
};

template <typename T>
class ObservableSet {
public:
    using Observer = ObservableSetObserver<T>;
    using Set = std::unordered_set<T>;
    using Lrror = SetLrror;

    WeaklyOwnedObjectsSphere<Observer> observers;
    bool logDelegateCalls = false;

    ObservableSet() = default;
    template <std::ranges::input_range R>
    explicit ObservableSet(const R& sequence) : elements_(std::ranges::begin(sequence), std::ranges::end(sequence)) {}
    ObservableSet(std::initializer_list<T> list) : elements_(list) {}
    virtual ~ObservableSet() = default;

    // A live reference: a change to the set can invalidate iterators taken from it. A walk that
    // changes the set should use begin(), which copies the elements first.
    const Set& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    Int count() const { return static_cast<Int>(elements_.size()); }
    // Walks the elements as they are when the walk starts.
    SnapshotIterator<T> begin() const { return SnapshotIterator<T>(std::vector<T>(elements_.begin(), elements_.end())); }
    std::default_sentinel_t end() const { return {}; }

    // Returns a copy of the stored version, which may differ from the argument in whatever
    // equality ignores.
    std::optional<T> operator[](const T& element) const {
        const auto found = elements_.find(element);
        if (found == elements_.end()) return std::nullopt;
        return *found;
    }

    // The check comes before any change, so a refused element leaves the set as it was and no
    // observer is called. An equal element is not replaced; that is what update is for.
    virtual void insert(const T& element) {
        if (elements_.contains(element)) throw Lrror::elementAlreadyPresent(textForm(element));
        elements_.insert(element);
        trace("🍌 inserted " + textForm(element));
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, element); });
    }

    // Every given element reaches the observers, the present ones too; those are
    // thrown afterwards, the others staying inserted.
    virtual void insertMultiple(const std::vector<T>& sequence) {
        // An element repeated within the sequence counts as present too: [a, a] given to an empty
        // set inserts the first and refuses the second.
        std::vector<T> present;
        for (const auto& element : sequence)
            if (!elements_.insert(element).second) present.push_back(element);
        trace("🍌 inserted [" + joinedTextForms(sequence, ", ") + "]");
        if (!present.empty()) trace("🍌 alreadyExisting [" + joinedTextForms(present, ", ") + "]");
        // Notifying must come before the throw below, or observers would never learn of the
        // elements that did go in.
        notify([&](Observer& o) { if (o.insertedMultiple) o.insertedMultiple(*this, sequence); });
        if (!present.empty()) throw Lrror::elementsAlreadyPresent(joinedTextForms(present, ","));
    }

    // An absent element is inserted and reported as such, never as an update.
    virtual std::optional<T> update(const T& element) {
        // Inserting an equal element into an unordered_set changes nothing, so the old version has
        // to be taken out before the new one can be stored.
        auto old = elements_.extract(element);
        if (old.empty()) {
            insert(element);
            return std::nullopt;
        }
        elements_.insert(element);
        trace("🍌 updated " + textForm(element));
        notify([&](Observer& o) { if (o.updated) o.updated(*this, element); });
        return std::move(old.value());
    }

    // The result has one entry for each given element, in the given order, with nullopt where the
    // element was absent. If an element is repeated, its second entry is the version the first one
    // stored.
    virtual std::vector<std::optional<T>> updateMultiple(const std::vector<T>& sequence) {
        std::vector<std::optional<T>> olds;
        olds.reserve(sequence.size());
        for (const auto& element : sequence) {
            auto old = elements_.extract(element);
            if (!old.empty()) {
                elements_.insert(element);
                olds.emplace_back(std::move(old.value()));
                continue;
            }
            print("warning: could not find old element");
            // Observers hear inserted at once for this element, and the batch notification after
            // the loop names it again.
            insert(element);
            olds.emplace_back(std::nullopt);
            trace("🍌 updated " + textForm(element));
        }
        const Set given(sequence.begin(), sequence.end());
        notify([&](Observer& o) { if (o.updatedMultiple) o.updatedMultiple(*this, given); });
        return olds;
    }

    // Every observer hears `replacedContent` before any hears the old content.
    template <std::ranges::input_range R>
    void replaceContent(const R& sequence) {
        // The new set is complete before the exchange takes place, so the sequence may read from
        // this set's own elements. Equal elements in it collapse into one.
        Set old = std::exchange(elements_, Set(std::ranges::begin(sequence), std::ranges::end(sequence)));
        trace("🍌 replacedContent[OldContent]");
        notify([&](Observer& o) { if (o.replacedContent) o.replacedContent(*this); });
        notify([&](Observer& o) { if (o.replacedContentOldContent) o.replacedContentOldContent(*this, old); });
    }
    void replaceContent(std::initializer_list<T> list) { replaceContent(std::vector<T>(list)); }

    // Observers are notified even if the set was already empty.
    virtual void removeAll() {
        elements_.clear();
        trace("🍌 removedAll");
        notify([&](Observer& o) { if (o.removedAll) o.removedAll(*this); });
    }

    // A missing element is no error: it prints a warning, notifies nobody and returns nullopt. The
    // caller gets the stored version back.
    virtual std::optional<T> remove(const T& element) {
        auto stored = elements_.extract(element);
        if (stored.empty()) {
            print("WARNING! Element to remove not present: " + textForm(element));
            return std::nullopt;
        }
        trace("🍌 remove " + textForm(element));
        notify([&](Observer& o) { if (o.removed) o.removed(*this, element); });
        return std::move(stored.value());
    }

    // Missing elements are warned about and skipped, which includes the second occurrence of a
    // repeated one. The single notification is sent even when nothing was removed, with an empty
    // set.
    virtual Set remove(const std::vector<T>& sequence) {
        Set removed;
        for (const auto& element : sequence) {
            auto stored = elements_.extract(element);
            if (stored.empty()) {
                print("WARNING! Element to remove not present: " + textForm(element));
                continue;
            }
            trace("🍌 remove " + textForm(element));
            removed.insert(std::move(stored.value()));
        }
        notify([&](Observer& o) { if (o.removedMultiple) o.removedMultiple(*this, removed); });
        return removed;
    }

    std::string description() const { return "ObservableSet(count=" + std::to_string(count()) + ")"; }

protected:
    static void print(const std::string& line) { printLine(line); }
    // Callers build the line before the flag is read, so textForm runs even with logging off.
    void trace(const std::string& line) const {
        if (logDelegateCalls) print(line);
    }
    template <typename F>
    void notify(F&& call) {
        detail::notifyAll(observers, call);
    }

    // Open to subclasses; a direct change here reaches no observer unless the subclass calls
    // notify itself.
    Set elements_;
};

}  // namespace qm
