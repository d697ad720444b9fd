// Stand-in for NSCache: a named, thread-safe key-value store with a count limit and a
// total-cost limit (0 means none, as on the platform) that evicts entries by itself
// when a limit is passed. Eviction takes the least recently used entries first; the
// platform leaves its order unspecified, so callers must not rely on which entry goes.
// Not covered: eviction under system memory pressure (Linux sends no such signal to a
// process), the delegate's will-evict callback, discardable content.
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace ns {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class Cache {
public:
    Cache() = default;
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    std::string name() const {
        std::lock_guard lock(mutex_);
        return name_;
    }
    void setName(std::string name) {
        std::lock_guard lock(mutex_);
        name_ = std::move(name);
    }
    std::size_t countLimit() const {
        std::lock_guard lock(mutex_);
        return countLimit_;
    }
    void setCountLimit(std::size_t limit) {
        std::lock_guard lock(mutex_);
        countLimit_ = limit;
        evict();
    }
    std::size_t totalCostLimit() const {
        std::lock_guard lock(mutex_);
        return totalCostLimit_;
    }
    void setTotalCostLimit(std::size_t limit) {
        std::lock_guard lock(mutex_);
        totalCostLimit_ = limit;
        evict();
    }

    std::optional<Value> object(const Key& key) {
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->value;
    }

    void setObject(Value value, const Key& key, std::size_t cost = 0) {
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(key); it != index_.end()) {
            totalCost_ -= it->second->cost;
            entries_.erase(it->second);
            index_.erase(it);
        }
        entries_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, entries_.begin());
        totalCost_ += cost;
        evict();
    }

    void removeObject(const Key& key) {
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        if (it == index_.end()) return;
        totalCost_ -= it->second->cost;
        entries_.erase(it->second);
        index_.erase(it);
    }

    void removeAllObjects() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        index_.clear();
        totalCost_ = 0;
    }

    // For tests and diagnostics; the platform has no such accessors.
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }
    std::size_t totalCost() const {
        std::lock_guard lock(mutex_);
        return totalCost_;
    }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };

    // Drops entries from the least recently used end until both limits hold again. The
    // entry just stored stays when it alone passes the cost limit, so a store is never
    // lost before it could be read once.
    void evict() {
        auto over = [&] {
            return (countLimit_ > 0 && entries_.size() > countLimit_) ||
                   (totalCostLimit_ > 0 && totalCost_ > totalCostLimit_);
        };
        while (entries_.size() > 1 && over()) {
            const Entry& last = entries_.back();
            totalCost_ -= last.cost;
            index_.erase(last.key);
            entries_.pop_back();
        }
    }

    mutable std::mutex mutex_;
    std::string name_;
    std::size_t countLimit_ = 0;
    std::size_t totalCostLimit_ = 0;
    std::size_t totalCost_ = 0;
    std::list<Entry> entries_;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace ns
