// Iteration over a copy taken when the walk starts: changing the collection meanwhile
// neither shows in the walk nor invalidates it.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace qm {

template <typename T>
class SnapshotIterator {
public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    SnapshotIterator() = default;
    explicit SnapshotIterator(std::vector<T> elements) : snapshot_(std::make_shared<const std::vector<T>>(std::move(elements))) {}

    const T& operator*() const { return (*snapshot_)[position_]; }
    const T* operator->() const { return &(*snapshot_)[position_]; }
    SnapshotIterator& operator++() {
        ++position_;
        return *this;
    }
    void operator++(int) { ++position_; }
    bool operator==(std::default_sentinel_t) const { return !snapshot_ || position_ >= snapshot_->size(); }

private:
    std::shared_ptr<const std::vector<T>> snapshot_;
    std::size_t position_ = 0;
};

}  // namespace qm
