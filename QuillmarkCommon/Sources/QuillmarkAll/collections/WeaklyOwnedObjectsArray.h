// The observer list of every observable collection. The list holds its observers
// strongly and each observer holds its owner weakly, so an owner that goes away simply
// falls silent: nobody unregisters, and dead entries are dropped at the next
// registration rather than during a notification.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace qm {

// An observer class: built from its owner, and reading the owner back while it lives.
template <typename T>
concept WeaklyOwnedObject = std::constructible_from<T, std::shared_ptr<void>> && requires(const T& t) {
    { t.owner() } -> std::convertible_to<std::shared_ptr<void>>;
};

// The owner half that the observer classes share.
class WeaklyOwned {
public:
    explicit WeaklyOwned(std::shared_ptr<void> owner) : owner_(std::move(owner)) {}
    std::shared_ptr<void> owner() const { return owner_.lock(); }

private:
    std::weak_ptr<void> owner_;
};

// A value type: a copy shares the observer objects it has in common with the original.
template <WeaklyOwnedObject T>
class WeaklyOwnedObjectsSphere {
public:
    using Entries = std::vector<std::shared_ptr<T>>;

    // Iterates a snapshot taken when it was made, so registrations made by a callback
    // are heard from the next change on, never by the pass that is running.
    class Iterator {
    public:
        using value_type = std::shared_ptr<T>;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(const Entries& entries)
            : snapshot_(std::make_shared<const Entries>(entries)) { skipDead(); }

        const std::shared_ptr<T>& operator*() const { return (*snapshot_)[position_]; }
        Iterator& operator++() {
            ++position_;
            skipDead();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !snapshot_ || position_ >= snapshot_->size(); }

    private:
        // The owner is tested when its entry is reached, so one that dies in an earlier
        // callback of the same pass is not called.
        void skipDead() {
            while (snapshot_ && position_ < snapshot_->size() && !(*snapshot_)[position_]->owner()) ++position_;
        }

        std::shared_ptr<const Entries> snapshot_;
        std::size_t position_ = 0;
    };

    WeaklyOwnedObjectsSphere() = default;

    std::shared_ptr<T> createNew(std::shared_ptr<void> owner, const std::function<void(T&)>& configure = {}) {
        purgeDealloced();
        auto observer = std::make_shared<T>(std::move(owner));
        if (configure) configure(*observer);
        array_.push_back(observer);
        return observer;
    }

    void append(std::shared_ptr<T> observer) {
        purgeDealloced();
        array_.push_back(std::move(observer));
    }

    Iterator makeIterator() const { return Iterator(array_); }
    Iterator begin() const { return makeIterator(); }
    std::default_sentinel_t end() const { return {}; }
    // The live count is only known by iterating.
    std::size_t underestimatedCount() const { return 0; }

private:
    void purgeDealloced() {
        std::erase_if(array_, [](const std::shared_ptr<T>& entry) { return !entry->owner(); });
    }

    Entries array_;
};

}  // namespace qm
