// The memory of a realm's instances, their actions and action lists. The modes create
// instances and actions in a steady stream, frame after frame; freed blocks go back to
// the pool and are handed out again, so once a mode has reached its usual number of
// instances its frames no longer reach the heap. Everything allocated here shares the
// pool's ownership, so an instance that outlives its realm stays valid.
// Main thread only (the pool is not synchronised).
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <type_traits>
#include <utility>

namespace saver {

using DuckPool = std::shared_ptr<std::pmr::memory_resource>;

// A pool of its own for one realm.
DuckPool makeDuckPool();
// The plain heap, owned by nobody.
DuckPool heapDuckPool();

// Allocates from a pool and keeps it alive; the standard allocator requirements.
template <typename T>
class DuckAllocator {
public:
    using value_type = T;

    DuckAllocator() : pool_(heapDuckPool()) {}
    explicit DuckAllocator(DuckPool pool) : pool_(pool ? std::move(pool) : heapDuckPool()) {}
    template <typename U>
    DuckAllocator(const DuckAllocator<U>& other) : pool_(other.pool()) {}

    T* allocate(std::size_t n) { return static_cast<T*>(pool_->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool_->deallocate(p, n * sizeof(T), alignof(T)); }

    const DuckPool& pool() const { return pool_; }

    template <typename U>
    friend bool operator==(const DuckAllocator& a, const DuckAllocator<U>& b) {
        return a.pool().get() == b.pool().get();
    }

private:
    DuckPool pool_;
};

// std::make_shared from the pool; with no pool, the plain heap.
template <typename T, typename... A>
std::shared_ptr<T> makePooled(const DuckPool& pool, A&&... arguments) {
    return std::allocate_shared<T>(DuckAllocator<T>(pool), std::forward<A>(arguments)...);
}

}  // namespace saver
