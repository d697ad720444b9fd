// A shared, ordered array of keyed elements with a key-to-element dictionary beside it,
// reporting every change to weakly owned observers. The caller decides the order; the
// Kerray never sorts. Each change is applied in full before any observer hears of it,
// so a callback may read the Kerray and sees the change already made. Batch changes
// reach each observer in one callback.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "QuillmarkAll/collections/KeyedElement.h"
#include "QuillmarkAll/collections/WeaklyOwnedObjectsArray.h"
#include "QuillmarkAll/collections/detail/ViewSupport.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "QuillmarkAll/text/TextForm.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

namespace qm {

// Kerray.Lrror: conflicts a caller may expect, carrying the elements' text forms.
class KerrayLrror : public Error {
public:
    // The case tells how much has happened: insert throws the singular one before anything
    // changes, while the plural one comes after a batch insertion has stored and announced its
    // accepted elements.
    enum class Case { elementAlreadyPresent, elementsAlreadyPresent };

    static KerrayLrror elementAlreadyPresent(std::string text);
    static KerrayLrror elementsAlreadyPresent(Int count, std::string text);

    Case which() const { return case_; }
    Int count() const { return count_; }
    const std::string& text() const { return text_; }

    std::string typeName() const override { return "Lrror"; }
    std::string caseText() const override;

private:
    KerrayLrror(Case c, Int count, std::string text);

    Case case_;
    Int count_;
    std::string text_;
};

// The text form of an element in error payloads: its own when it has one, otherwise
// its key's.
template <typename T>
std::string keyedElementText(const T& element) {
    using D = std::remove_cvref_t<T>;
    // Decided at compile time, so textForm(element) is not even instantiated for a type without a
    // text form; such a type needs a key that has one.
    if constexpr (HasDescription<D> || std::is_arithmetic_v<D> || std::is_convertible_v<const D&, std::string_view> ||
                  fmt::is_formattable<D>::value)
        return textForm(element);
    else
        return "element with key " + textForm(element.key());
}

template <KeyedElement T>
class Kerray;

template <KeyedElement T>
class KerrayObserver : public WeaklyOwned {
public:
    using K = Kerray<T>;
    using Positions = std::vector<Int>;
    using Elements = std::vector<T>;

    explicit KerrayObserver(std::shared_ptr<void> owner) : WeaklyOwned(std::move(owner)) {}

    // Unset blocks are skipped. Single and batch changes use different blocks, so an observer that
    // sets inserted alone does not hear insertMultiple. Copy any argument that must outlast the
    // callback.
    std::function<void(K&)> replacedContent;
    std::function<void(K&)> removedAll;
    std::function<void(K&, Int, const T&)> inserted;
    std::function<void(K&, Int, const Elements&)> insertedMultipleContinuous;
    std::function<void(K&, const Positions&, const Elements&)> insertedMultipleDistributed;
    std::function<void(K&, Int, const T&)> removed;
    std::function<void(K&, const Positions&, const Elements&)> removedMultiple;
    std::function<void(K&, Int, const T&)> updated;
    std::function<void(K&, const Positions&, const Elements&)> updatedMultiple;
    std::function<void(K&, Int, Int, const T&)> moved;
    // The positions are the ascending sources given to move, but the elements run from the highest
    // source down: for sources 1 and 3, the element from 3 comes first.
    std::function<void(K&, const Positions&, Int, const Elements&)> movedMultiple;
};

template <KeyedElement T>
class Kerray {
public:
    using KeyType = typename T::KeyType;
    using Lrror = KerrayLrror;
    using Observer = KerrayObserver<T>;

    WeaklyOwnedObjectsSphere<Observer> observers;

    Kerray() = default;
    // No key check: with two elements of one key the array keeps both and the
    // dictionary the later one.
    template <std::ranges::input_range S>
    explicit Kerray(const S& sequence) { fill(sequence); }
    Kerray(std::initializer_list<T> elements) { fill(elements); }
    virtual ~Kerray() = default;

    const std::vector<T>& array() const { return array_; }
    const std::unordered_map<KeyType, T>& dictionary() const { return dictionary_; }
    bool isEmpty() const { return array_.empty(); }
    Int count() const { return static_cast<Int>(array_.size()); }
    // Goes by the key alone, through a hash lookup, while indexOf scans the array from the front.
    bool contains(const T& element) const { return dictionary_.contains(element.key()); }
    bool containsWith(const KeyType& key) const { return dictionary_.contains(key); }
    std::optional<Int> indexOf(const T& element) const { return firstIndexForKey(array_, element.key()); }
    const T& operator[](Int index) const { return detail::checkedAt(array_, index); }
    using Iterator = detail::LiveArrayIterator<T>;
    Iterator begin() const { return Iterator(&array_); }
    std::default_sentinel_t end() const { return {}; }

    // append and insert both end in insertWithoutContainsCheck, so an override of that one sees
    // their elements too. When the key test throws, nothing has changed yet.
    virtual void insert(const T& element, Int atIndex) {
        if (dictionary_.contains(element.key())) throw Lrror::elementAlreadyPresent(keyedElementText(element));
        insertWithoutContainsCheck(element, atIndex);
    }
    virtual void append(const T& element) { insert(element, count()); }

    // The caller must know that the key is absent: otherwise the array would keep both elements
    // and the dictionary the later one. An index equal to count() appends.
    virtual void insertWithoutContainsCheck(const T& element, Int atIndex) {
        detail::checkInsertIndex(atIndex, array_.size());
        array_.insert(array_.begin() + atIndex, element);
        dictionary_.insert_or_assign(element.key(), element);
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, atIndex, element); });
    }
    virtual void appendWithoutContainsCheck(const T& element) { insertWithoutContainsCheck(element, count()); }

    // Replaces the element of the same key in place and never inserts: an unknown key gives
    // nullopt and no callback. On success the new element is returned, not the replaced one.
    virtual std::optional<T> update(const T& element) {
        const auto index = indexOf(element);
        if (!index) return std::nullopt;
        return store(element, *index);
    }

    // The element must keep the key stored at that position: otherwise the dictionary
    // would keep the old key for an element no longer in the array, and the fault would
    // surface far away at a later removal.
    virtual T update(const T& element, Int atIndex) {
        const T& stored = (*this)[atIndex];
        if (!(stored.key() == element.key()))
            fatal("update at index " + std::to_string(atIndex) + " with key " + textForm(element.key()) +
                  " over the stored key " + textForm(stored.key()) + ".");
        return store(element, atIndex);
    }

    // The target stays below count() because the array keeps its length: with four elements, 3 is
    // the last valid one. Equal positions return without a callback.
    virtual void move(Int from, Int to) {
        if (from < 0 || from >= count()) fatal("from index " + std::to_string(from) + " out of bounds.");
        if (to < 0 || to >= count()) fatal("to index " + std::to_string(to) + " out of bounds.");
        if (from == to) return;
        // The qualifier is needed, as the member named move hides the free function.
        const T element = qm::move(array_, from, to);
        notify([&](Observer& o) { if (o.moved) o.moved(*this, from, to, element); });
    }

    // Inserts the accepted elements as one block at the position; the refused ones (keys
    // already held before the call) are thrown afterwards, the block staying in place.
    virtual void insertMultiple(const std::vector<T>& elements, Int atIndex, bool testForExistingElements) {
        if (atIndex < 0 || atIndex > count()) fatal("insertion index " + std::to_string(atIndex) + " out of bounds.");
        std::vector<T> accepted;
        std::vector<T> refused;
        // The split is complete before the first insertion, so the test sees the dictionary as it
        // was before the call. With A, B stored, inserting B, C, D at 1 gives A, C, D, B;
        // observers hear position 1 with C and D, then the error reports one refused element.
        for (const auto& element : elements)
            (testForExistingElements && dictionary_.contains(element.key()) ? refused : accepted).push_back(element);
        if (!accepted.empty()) {
            array_.insert(array_.begin() + atIndex, accepted.begin(), accepted.end());
            for (const auto& element : accepted) dictionary_.insert_or_assign(element.key(), element);
            notify([&](Observer& o) { if (o.insertedMultipleContinuous) o.insertedMultipleContinuous(*this, atIndex, accepted); });
        }
        throwRefused(refused);
    }
    virtual void appendMultiple(const std::vector<T>& elements) { insertMultiple(elements, count(), true); }

    // Each position counts in the array as it stands after the insertions before it.
    virtual void insertMultipleDistributed(const std::vector<T>& elements, const std::vector<Int>& atIndexes,
                                           bool testForExistingElements) {
        // Lists of different length are dropped whole with a log entry: no exception and no
        // callback tells the caller.
        if (elements.size() != atIndexes.size()) {
            distributedLogger().error("insertMultipleDistributed: %{public}ld elements for %{public}ld positions, nothing inserted",
                                      static_cast<long>(elements.size()), static_cast<long>(atIndexes.size()));
            return;
        }
        std::vector<T> accepted;
        std::vector<Int> positions;
        std::vector<T> refused;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (testForExistingElements && dictionary_.contains(elements[i].key())) {
                refused.push_back(elements[i]);
                continue;
            }
            // The array is still unchanged here, so the limit adds the elements accepted so far.
            // With two stored elements, the first may go to 2 at most, the second to 3.
            if (atIndexes[i] < 0 || atIndexes[i] > count() + static_cast<Int>(accepted.size()))
                fatal("insertion index " + std::to_string(atIndexes[i]) + " out of bounds.");
            accepted.push_back(elements[i]);
            positions.push_back(atIndexes[i]);
        }
        if (!accepted.empty()) {
            // The list order matters: with A, B stored, X at 0 and Y at 2 give X, A, B and then X,
            // A, Y, B.
            for (std::size_t i = 0; i < accepted.size(); ++i) {
                array_.insert(array_.begin() + positions[i], accepted[i]);
                dictionary_.insert_or_assign(accepted[i].key(), accepted[i]);
            }
            notify([&](Observer& o) {
                if (o.insertedMultipleDistributed) o.insertedMultipleDistributed(*this, positions, accepted);
            });
        }
        throwRefused(refused);
    }

    // Elements without a stored key are skipped; the observers hear even an empty batch.
    virtual std::vector<T> update(const std::vector<T>& elements) {
        // Writes both containers directly, since store would announce each element singly. With A,
        // B, C stored, a batch of C, X, A reports positions 2 and 0. A key repeated in the batch
        // keeps its last element and has its position listed twice.
        std::vector<Int> positions;
        std::vector<T> updated;
        for (const auto& element : elements) {
            const auto index = indexOf(element);
            if (!index) continue;
            array_[static_cast<std::size_t>(*index)] = element;
            dictionary_.insert_or_assign(element.key(), element);
            positions.push_back(*index);
            updated.push_back(element);
        }
        notify([&](Observer& o) { if (o.updatedMultiple) o.updatedMultiple(*this, positions, updated); });
        return updated;
    }

    // The moved elements reach the observers highest source position first.
    virtual void move(const std::vector<Int>& from, Int to) {
        // The target is limited by what remains once the moved elements are taken out: moving two
        // of five allows 0 to 3. The checks all run before the array changes.
        if (to > count() - static_cast<Int>(from.size())) fatal("to index " + std::to_string(to) + " out of bounds.");
        if (!hasAscendingOrder(from)) fatal(positionsText(from) + " not in ascending order!");
        checkDistinctPositions(from);
        if (to < 0) fatal("to index " + std::to_string(to) + " out of bounds.");
        const std::vector<T> moved = qm::move(array_, from, to);
        notify([&](Observer& o) { if (o.movedMultiple) o.movedMultiple(*this, from, to, moved); });
    }

    // Positions and removed elements come back highest position first.
    virtual std::vector<T> removeAtIndexes(const std::vector<Int>& indexes) {
        // Any order is accepted: 1, 4, 2 is sorted to 1, 2, 4 for the checks and reported as 4, 2,
        // 1. An observer mirroring the array can remove in that order, since a removal does not
        // shift lower positions. An empty list still notifies.
        std::vector<Int> sorted = indexes;
        std::sort(sorted.begin(), sorted.end());
        checkDistinctPositions(sorted);
        std::vector<Int> positions(sorted.rbegin(), sorted.rend());
        std::vector<T> removed = qm::removeAtIndexes(array_, sorted);
        for (const auto& element : removed) dictionary_.erase(element.key());
        notify([&](Observer& o) { if (o.removedMultiple) o.removedMultiple(*this, positions, removed); });
        return removed;
    }

    virtual std::vector<T> remove(const std::vector<T>& elements) {
        std::vector<Int> positions;
        positions.reserve(elements.size());
        // The positions are all found before anything is removed, so they refer to one state of
        // the array. Unlike in the single remove, a missing key is fatal; a key given twice
        // repeats its position and stops in checkDistinctPositions.
        for (const auto& element : elements) {
            const auto index = indexOf(element);
            if (!index) fatal("null");
            positions.push_back(*index);
        }
        return removeAtIndexes(positions);
    }

    template <std::ranges::input_range S>
    void replaceContent(const S& sequence) {
        fill(sequence);
        notify([&](Observer& o) { if (o.replacedContent) o.replacedContent(*this); });
    }
    void replaceContent(std::initializer_list<T> elements) { replaceContent(std::vector<T>(elements)); }

    // Notifies even when already empty: observers may rely on hearing every call.
    virtual void removeAll() {
        array_.clear();
        dictionary_.clear();
        notify([&](Observer& o) { if (o.removedAll) o.removedAll(*this); });
    }

    virtual std::optional<T> removeAtIndex(Int index) {
        // The two ends differ: a negative index goes to checkIndex, while one at or past the end
        // gives nullopt without a callback. With three elements, 3 gives nullopt.
        if (index < 0) detail::checkIndex(index, array_.size());
        if (index >= count()) return std::nullopt;
        // Moved into a local first, because the dictionary and the observers still need the
        // element after its slot is erased.
        T element = std::move(array_[static_cast<std::size_t>(index)]);
        array_.erase(array_.begin() + index);
        dictionary_.erase(element.key());
        notify([&](Observer& o) { if (o.removed) o.removed(*this, index, element); });
        return element;
    }

    virtual std::optional<T> remove(const T& element) {
        // A miss is answered without scanning the array. Past this line the key must be in both
        // containers, so a failed scan means they have diverged. The stored element is returned,
        // which may differ from the argument in all but its key.
        if (!dictionary_.contains(element.key())) return std::nullopt;
        const auto index = indexOf(element);
        if (!index) fatal("key " + textForm(element.key()) + " is in the dictionary but not in the array.");
        return removeAtIndex(*index);
    }

    virtual std::optional<T> removeElementWithKey(const KeyType& key) {
        const auto found = dictionary_.find(key);
        if (found == dictionary_.end()) return std::nullopt;
        // Copied, because the removal erases the dictionary entry while remove still holds its
        // argument by reference.
        const T stored = found->second;
        return remove(stored);
    }

    std::string description() const {
        return "OrderedSet(count: " + std::to_string(count()) + ", elements: " +
               (array_.empty() ? "<none>" : "<not CustomStringConvertible>") + ")";
    }

    // The fuller text form, for elements that describe themselves: the first five.
    std::string description2() const
        requires HasDescription<T>
    {
        std::string elements;
        for (std::size_t i = 0; i < array_.size() && i < 5; ++i) elements += (i ? ", " : "") + array_[i].description();
        if (array_.empty()) elements = "<none>";
        else if (array_.size() > 5) elements += ", ...";
        return "OrderedSet(count: " + std::to_string(count()) + ", elements: " + elements + ")";
    }

protected:
    static const oslog::Logger& distributedLogger() {
        static const oslog::Logger logger("eu.quillmark.common", "Kerray");
        return logger;
    }

    static std::string positionsText(const std::vector<Int>& positions) {
        std::string text = "[";
        for (std::size_t i = 0; i < positions.size(); ++i) text += (i ? ", " : "") + std::to_string(positions[i]);
        return text + "]";
    }

    // A repeated or outside position would remove or move the wrong element, so it
    // stops before anything changes. The positions come sorted.
    void checkDistinctPositions(const std::vector<Int>& sorted) const {
        // Comparing neighbours finds repeats only because equal positions lie side by side in a
        // sorted list; 3, 1, 3 would slip through.
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (sorted[i] < 0 || sorted[i] >= count()) fatal("index " + std::to_string(sorted[i]) + " out of bounds.");
            if (i > 0 && sorted[i] == sorted[i - 1]) fatal("index " + std::to_string(sorted[i]) + " given twice.");
        }
    }

    // Must come last in a batch insertion, as it throws once anything was refused. Two refused
    // elements with the texts a and b give count 2 and the text a,b.
    void throwRefused(const std::vector<T>& refused) const {
        if (refused.empty()) return;
        std::string text;
        for (std::size_t i = 0; i < refused.size(); ++i) text += (i ? "," : "") + keyedElementText(refused[i]);
        throw Lrror::elementsAlreadyPresent(static_cast<Int>(refused.size()), text);
    }

    // Call it once array and dictionary both hold the new state, since callbacks may read either.
    template <typename F>
    void notify(F&& call) {
        detail::notifyAll(observers, call);
    }

    // Shared end of both single updates, without checks of its own: the index must be in range and
    // the element must carry the key stored there.
    T store(const T& element, Int index) {
        array_[static_cast<std::size_t>(index)] = element;
        dictionary_.insert_or_assign(element.key(), element);
        notify([&](Observer& o) { if (o.updated) o.updated(*this, index, element); });
        return element;
    }

    // Does not notify; replaceContent adds the callback for it. The dictionary is built from the
    // array, so the sequence is read once, and of two elements with one key the later wins there.
    template <typename S>
    void fill(const S& sequence) {
        array_.assign(std::ranges::begin(sequence), std::ranges::end(sequence));
        dictionary_.clear();
        for (const auto& element : array_) dictionary_.insert_or_assign(element.key(), element);
    }

    // Holds the order. The dictionary keeps its own copies of the elements, not references, so a
    // changed element must be written to both.
    std::vector<T> array_;
    std::unordered_map<KeyType, T> dictionary_;
};

}  // namespace qm
