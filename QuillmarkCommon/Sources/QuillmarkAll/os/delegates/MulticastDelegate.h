// Multicast delegates: sets of delegate objects held weakly, each called with a block,
// at once on the caller's thread or later on a dispatch queue. Every list is guarded by
// a mutex, and blocks run over a snapshot taken under it with the lock released, so
// delegates may be added and removed on one thread while another invokes, and a
// delegate may add or remove delegates from inside its block.
#pragma once

#include "QuillmarkAll/os/delegates/WeakArray.h"
#include "foundation/Dispatch.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {

namespace detail {
// A set of weakly held objects compared by identity; dead entries vanish on every change.
template <typename T>
class WeakSet {
public:
    void add(const std::shared_ptr<T>& object) {
        prune();
        if (!contains(object)) entries_.push_back(object);
    }
    void remove(const std::shared_ptr<T>& object) {
        std::erase_if(entries_, [&](const std::weak_ptr<T>& w) { return w.expired() || same(w, object); });
    }
    bool contains(const std::shared_ptr<T>& object) const {
        for (const auto& w : entries_)
            if (!w.expired() && same(w, object)) return true;
        return false;
    }
    std::vector<std::shared_ptr<T>> live() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& w : entries_)
            if (auto o = w.lock()) out.push_back(std::move(o));
        return out;
    }

private:
    static bool same(const std::weak_ptr<T>& w, const std::shared_ptr<T>& o) {
        return !w.owner_before(o) && !o.owner_before(w);
    }
    void prune() {
        std::erase_if(entries_, [](const std::weak_ptr<T>& w) { return w.expired(); });
    }
    std::vector<std::weak_ptr<T>> entries_;
};
}  // namespace detail

template <typename T>
class MulticastDelegate : public std::enable_shared_from_this<MulticastDelegate<T>> {
public:
    using Block = std::function<void(T&)>;
    static std::shared_ptr<MulticastDelegate> make(std::optional<dispatch::Queue> queue = std::nullopt) {
        return std::shared_ptr<MulticastDelegate>(new MulticastDelegate(std::move(queue)));
    }

    void addDelegate(const std::shared_ptr<T>& d) {
        std::lock_guard lock(mutex_);
        delegates_.add(d);
    }
    void removeDelegate(const std::shared_ptr<T>& d) {
        std::lock_guard lock(mutex_);
        delegates_.remove(d);
    }
    bool containsDelegate(const std::shared_ptr<T>& d) const {
        std::lock_guard lock(mutex_);
        return delegates_.contains(d);
    }
    void invokeDelegates(Block block) {
        if (!invocationQueue_) return callAll(block);
        invocationQueue_->async([self = this->shared_from_this(), block = std::move(block)] { self->callAll(block); });
    }

private:
    explicit MulticastDelegate(std::optional<dispatch::Queue> queue) : invocationQueue_(std::move(queue)) {}
    void callAll(const Block& block) {
        std::vector<std::shared_ptr<T>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = delegates_.live();
        }
        for (const auto& d : snapshot) block(*d);
    }
    mutable std::mutex mutex_;
    detail::WeakSet<T> delegates_;
    std::optional<dispatch::Queue> invocationQueue_;
};

template <typename T>
class MulticastDelegate2 {
public:
    using Block = std::function<void(T&)>;

    void addDelegate(const std::shared_ptr<T>& d) {
        std::lock_guard lock(mutex_);
        delegates_.add(d);
    }
    void addDelegate_mt(const std::shared_ptr<T>& d) {
        std::lock_guard lock(mutex_);
        delegates_mainThread_.add(d);
    }
    void removeDelegate(const std::shared_ptr<T>& d) {
        std::lock_guard lock(mutex_);
        delegates_.remove(d);
        delegates_mainThread_.remove(d);
    }
    bool containsDelegate(const std::shared_ptr<T>& d) const {
        std::lock_guard lock(mutex_);
        return delegates_.contains(d) || delegates_mainThread_.contains(d);
    }
    // The plain delegates now; each main-thread delegate later on the main queue, held
    // strongly until its call.
    void invokeDelegates(const Block& block) {
        std::vector<std::shared_ptr<T>> now, later;
        {
            std::lock_guard lock(mutex_);
            now = delegates_.live();
            later = delegates_mainThread_.live();
        }
        for (const auto& d : now) block(*d);
        for (auto& d : later) dispatch::Queue::main().async([d = std::move(d), block] { block(*d); });
    }

private:
    mutable std::mutex mutex_;
    detail::WeakSet<T> delegates_;
    detail::WeakSet<T> delegates_mainThread_;
};

template <typename T>
class MulticastDelegate3 : public std::enable_shared_from_this<MulticastDelegate3<T>> {
public:
    using Block = std::function<void(T&)>;
    static std::shared_ptr<MulticastDelegate3> make(std::optional<dispatch::Queue> queue = std::nullopt) {
        return std::shared_ptr<MulticastDelegate3>(new MulticastDelegate3(std::move(queue)));
    }

    // A copy of the list as it is now.
    WeakArray<T> delegates() const {
        std::lock_guard lock(mutex_);
        return delegates_;
    }
    // Registers the object once more, even when it is there already.
    void addDelegate(const std::shared_ptr<T>& d) {
        std::lock_guard lock(mutex_);
        delegates_.append(d);
    }
    // Drops every box of this object and every dead box.
    void removeDelegate(const std::shared_ptr<T>& d) {
        std::lock_guard lock(mutex_);
        delegates_.removeAll([&](const std::shared_ptr<T>& o) { return o == d; });
    }
    void removeAll() {
        std::lock_guard lock(mutex_);
        delegates_.removeAll();
    }
    // Whether a live box holds the object.
    bool containsDelegate(const std::shared_ptr<T>& d) const {
        std::lock_guard lock(mutex_);
        for (const auto& box : delegates_)
            if (box->content() == d) return true;
        return false;
    }
    void invokeDelegates(Block block) {
        if (!invocationQueue_) return callAll(block);
        invocationQueue_->async([self = this->shared_from_this(), block = std::move(block)] { self->callAll(block); });
    }

private:
    explicit MulticastDelegate3(std::optional<dispatch::Queue> queue) : invocationQueue_(std::move(queue)) {}
    void callAll(const Block& block) {
        std::vector<std::shared_ptr<T>> snapshot;
        {
            std::lock_guard lock(mutex_);
            for (const auto& box : delegates_)
                if (auto d = box->content()) snapshot.push_back(std::move(d));
        }
        for (const auto& d : snapshot) block(*d);
    }
    mutable std::mutex mutex_;
    WeakArray<T> delegates_;
    std::optional<dispatch::Queue> invocationQueue_;
};

}  // namespace qm
