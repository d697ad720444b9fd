// A double-ended queue of geese of fixed capacity, as a ring over one block: geese
// leave the front and join either end in constant time without touching the heap,
// which std::deque does as its blocks fill and empty.
#pragma once

#include "ZarpySaver/classes/savers/goose/GooseInstance.h"

#include "foundation/Fatal.h"

#include <cstddef>
#include <vector>

namespace saver {

class GooseRing {
public:
    GooseRing() = default;
    explicit GooseRing(std::size_t capacity) : slots_(capacity, nullptr) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::size_t capacity() const { return slots_.size(); }

    // Position 0 is the front.
    GooseInstance& operator[](std::size_t position) const {
        qm::precondition(position < count_, "A queue position beyond the queue");
        return *slots_[(first_ + position) % slots_.size()];
    }
    GooseInstance& front() const { return (*this)[0]; }

    void push_back(GooseInstance& goose) {
        qm::precondition(count_ < slots_.size(), "A goose queue beyond its capacity");
        slots_[(first_ + count_) % slots_.size()] = &goose;
        ++count_;
    }
    void push_front(GooseInstance& goose) {
        qm::precondition(count_ < slots_.size(), "A goose queue beyond its capacity");
        first_ = (first_ + slots_.size() - 1) % slots_.size();
        slots_[first_] = &goose;
        ++count_;
    }
    GooseInstance& pop_front() {
        GooseInstance& goose = front();
        slots_[first_] = nullptr;
        first_ = (first_ + 1) % slots_.size();
        --count_;
        return goose;
    }

private:
    // Non-owning: the realm owns the geese.
    std::vector<GooseInstance*> slots_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace saver
