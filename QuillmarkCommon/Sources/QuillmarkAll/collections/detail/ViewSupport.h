// What the observable collections and their live views share: reporting to observers,
// following a base without keeping the view alive, and walking a live array.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace qm::detail {

// Calls `call` with each observer that is still alive.
template <typename Observers, typename F>
void notifyAll(const Observers& observers, F&& call) {
    for (const auto& observer : observers) call(*observer);
}

// Registers `view` as an observer of `base`, owned by the view. `wire(o, with)` sets
// the observer's handlers; `with(&View::onX)` makes one that drops the base argument and
// calls the view's member only while the view is alive.
template <typename View, typename Base, typename Wire>
void followBase(View& view, Base& base, Wire wire) {
    std::weak_ptr<View> weak = view.shared_from_this();
    base.observers.createNew(view.shared_from_this(), [weak, wire](typename Base::Observer& o) {
        auto with = [weak](auto handler) {
            return [weak, handler](Base&, const auto&... arguments) {
                if (const auto alive = weak.lock()) ((*alive).*handler)(arguments...);
            };
        };
        wire(o, with);
    });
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
