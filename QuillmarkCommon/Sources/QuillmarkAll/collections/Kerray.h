// A shared, ordered array of keyed elements with a key-to-element dictionary beside it,
// reporting every change to weakly owned observers. The caller decides the order; the
// Kerray never sorts. Each change is applied in full before any observer hears of it,
// so a callback may read the Kerray and sees the change already made.
#pragma once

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
#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "QuillmarkAll/text/TextForm.h"
#include "foundation/Fatal.h"

namespace qm {

// Kerray.Lrror: conflicts a caller may expect, carrying the elements' text forms.
class KerrayLrror : public Error {
public:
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
    bool isEmpty() const { return array_.empty(); }
    Int count() const { return static_cast<Int>(array_.size()); }
    bool contains(const T& element) const { return dictionary_.contains(element.key()); }
    bool containsWith(const KeyType& key) const { return dictionary_.contains(key); }
    std::optional<Int> indexOf(const T& element) const { return firstIndexForKey(array_, element.key()); }
    const T& operator[](Int index) const {
        detail::checkIndex(index, array_.size());
        return array_[static_cast<std::size_t>(index)];
    }
    auto begin() const { return array_.begin(); }
    auto end() const { return array_.end(); }

    virtual void insert(const T& element, Int atIndex) {
        if (dictionary_.contains(element.key())) throw Lrror::elementAlreadyPresent(keyedElementText(element));
        insertWithoutContainsCheck(element, atIndex);
    }
    virtual void append(const T& element) { insert(element, count()); }

    virtual void insertWithoutContainsCheck(const T& element, Int atIndex) {
        detail::checkInsertIndex(atIndex, array_.size());
        array_.insert(array_.begin() + atIndex, element);
        dictionary_.insert_or_assign(element.key(), element);
        notify([&](Observer& o) { if (o.inserted) o.inserted(*this, atIndex, element); });
    }
    virtual void appendWithoutContainsCheck(const T& element) { insertWithoutContainsCheck(element, count()); }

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

    virtual void move(Int from, Int to) {
        if (from < 0 || from >= count()) fatal("from index " + std::to_string(from) + " out of bounds.");
        if (to < 0 || to >= count()) fatal("to index " + std::to_string(to) + " out of bounds.");
        if (from == to) return;
        const T element = qm::move(array_, from, to);
        notify([&](Observer& o) { if (o.moved) o.moved(*this, from, to, element); });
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
        if (index < 0) detail::checkIndex(index, array_.size());
        if (index >= count()) return std::nullopt;
        T element = std::move(array_[static_cast<std::size_t>(index)]);
        array_.erase(array_.begin() + index);
        dictionary_.erase(element.key());
        notify([&](Observer& o) { if (o.removed) o.removed(*this, index, element); });
        return element;
    }

    virtual std::optional<T> remove(const T& element) {
        if (!dictionary_.contains(element.key())) return std::nullopt;
        const auto index = indexOf(element);
        if (!index) fatal("key " + textForm(element.key()) + " is in the dictionary but not in the array.");
        return removeAtIndex(*index);
    }

    virtual std::optional<T> removeElementWithKey(const KeyType& key) {
        const auto found = dictionary_.find(key);
        if (found == dictionary_.end()) return std::nullopt;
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
    template <typename F>
    void notify(F&& call) {
        for (const auto& observer : observers) call(*observer);
    }

    T store(const T& element, Int index) {
        array_[static_cast<std::size_t>(index)] = element;
        dictionary_.insert_or_assign(element.key(), element);
        notify([&](Observer& o) { if (o.updated) o.updated(*this, index, element); });
        return element;
    }

    template <typename S>
    void fill(const S& sequence) {
        array_.assign(std::ranges::begin(sequence), std::ranges::end(sequence));
        dictionary_.clear();
        for (const auto& element : array_) dictionary_.insert_or_assign(element.key(), element);
    }

    std::vector<T> array_;
    std::unordered_map<KeyType, T> dictionary_;
};

}  // namespace qm
