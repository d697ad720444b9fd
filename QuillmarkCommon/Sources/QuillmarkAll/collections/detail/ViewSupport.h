// What the observable collections and their live views share: reporting to observers,
// following a base without keeping the view alive, taking a new filter, and walking a
// live array.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "QuillmarkAll/text/Array+Quillmark.h"

namespace qm::detail {

// Calls `call` with each observer that is still alive.
template <typename Observers, typename F>
void notifyAll(const Observers& observers, F&& call) {
    for (const auto& observer : observers) call(*observer);
}

// Takes `next` as the filter. False when there was none and is none, where the view
// has nothing to redo and nothing to report.
template <typename Filter>
bool replaceFilter(Filter& current, Filter next) {
    const bool hadOne = static_cast<bool>(current);
    current = std::move(next);
    return hadOne || static_cast<bool>(current);
}

// Base of the live views over an observable collection. A view is made only by its
// create(), through makeFollowing(), so that it is owned by a shared pointer before it
// registers with its base; the base holds it only weakly. Each view names this class
// its friend, so that it can reach the view's base_ and handlers.
template <typename View>
class FollowingView : public std::enable_shared_from_this<View> {
protected:
    template <typename... Arguments>
    static std::shared_ptr<View> makeFollowing(Arguments&&... arguments) {
        auto view = std::make_shared<View>(typename View::Token{}, std::forward<Arguments>(arguments)...);
        view->follow();
        return view;
    }

private:
    void follow() {
        auto& view = static_cast<View&>(*this);
        using Base = typename View::Base;
        std::weak_ptr<View> weak = view.shared_from_this();
        view.base_->observers.createNew(view.shared_from_this(), [weak](typename Base::Observer& o) {
            // The base's own argument is dropped, and nothing is called once the view is gone.
            auto with = [weak](auto handler) {
                return [weak, handler](Base&, const auto&... arguments) {
                    if (const auto alive = weak.lock()) ((*alive).*handler)(arguments...);
                };
            };
            relay(o, with);
        });
    }

    // Each base report goes to the view's handler of the same name, where it has one.
    template <typename Observer, typename With>
    static void relay(Observer& o, With with) {
        o.replacedContent = with(&View::onReplacedContent);
        o.removedAll = with(&View::onRemovedAll);
        o.inserted = with(&View::onInserted);
        o.removed = with(&View::onRemoved);
        o.removedMultiple = with(&View::onRemovedMultiple);
        o.updated = with(&View::onUpdated);
        o.updatedMultiple = with(&View::onUpdatedMultiple);
        if constexpr (requires { &View::onInsertedMultiple; }) o.insertedMultiple = with(&View::onInsertedMultiple);
        if constexpr (requires { &View::onInsertedMultipleContinuous; }) {
            o.insertedMultipleContinuous = with(&View::onInsertedMultipleContinuous);
            o.insertedMultipleDistributed = with(&View::onInsertedMultipleDistributed);
        }
        if constexpr (requires { &View::onMoved; }) {
            o.moved = with(&View::onMoved);
            o.movedMultiple = with(&View::onMovedMultiple);
        }
    }
};

// The element at `index`; a position outside the array stops with its own message.
template <typename T>
const T& checkedAt(const std::vector<T>& array, Int index) {
    checkIndex(index, array.size());
    return array[static_cast<std::size_t>(index)];
}

// Reads the array as it stands at each step, so a change during the walk is seen by
// the rest of it and never invalidates it.
template <typename T>
class LiveArrayIterator {
public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    LiveArrayIterator() = default;
    explicit LiveArrayIterator(const std::vector<T>* array) : array_(array) {}
    const T& operator*() const { return (*array_)[position_]; }
    const T* operator->() const { return &(*array_)[position_]; }
    LiveArrayIterator& operator++() {
        ++position_;
        return *this;
    }
    void operator++(int) { ++position_; }
    bool operator==(std::default_sentinel_t) const { return !array_ || position_ >= array_->size(); }

private:
    const std::vector<T>* array_ = nullptr;
    std::size_t position_ = 0;
};

}  // namespace qm::detail
