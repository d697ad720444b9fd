// Change listeners for values of one type: each is an owner, held weakly, with a block.
// Whoever holds the fountain announces a value by iterating it and calling each block.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace qm {

template <typename T>
class WeakVoidBlockOwnerWrapper {
public:
    WeakVoidBlockOwnerWrapper(std::shared_ptr<void> owner, std::function<void(const T&)> block)
        : block(std::move(block)), owner_(std::move(owner)) {}

    std::shared_ptr<void> owner() const { return owner_.lock(); }

    std::function<void(const T&)> block;

private:
    std::weak_ptr<void> owner_;
};

template <typename T>
class Fountain {
public:
    using Listener = WeakVoidBlockOwnerWrapper<T>;

    // Reads the fountain's list afresh at each step, so a listener added while an
    // announcement runs hears it too. Dead listeners are skipped, never removed.
    class Iterator {
    public:
        using value_type = std::shared_ptr<Listener>;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(const Fountain* fountain) : fountain_(fountain) { advance(); }

        const std::shared_ptr<Listener>& operator*() const { return current_; }
        Iterator& operator++() {
            advance();
            return *this;
        }
        void operator++(int) { advance(); }
        bool operator==(std::default_sentinel_t) const { return !current_; }

    private:
        void advance() {
            current_.reset();
            while (fountain_ && position_ < fountain_->array_.size()) {
                auto listener = fountain_->array_[position_++];
                if (listener->owner()) {
                    current_ = std::move(listener);
                    return;
                }
            }
        }

        const Fountain* fountain_ = nullptr;
        std::size_t position_ = 0;
        std::shared_ptr<Listener> current_;
    };

    Fountain() = default;
    virtual ~Fountain() = default;

    virtual void add(std::shared_ptr<void> owner, bool purge, std::function<void(const T&)> onChangeBlock) {
        if (purge) purgeDeallocedListeners();
        array_.push_back(std::make_shared<Listener>(std::move(owner), std::move(onChangeBlock)));
    }

    // Drops every listener of the owner, and the dead ones with them.
    virtual void remove(const std::shared_ptr<void>& owner) {
        std::erase_if(array_, [&](const std::shared_ptr<Listener>& listener) {
            const auto alive = listener->owner();
            return !alive || alive == owner;
        });
    }

    virtual void purgeDeallocedListeners() {
        std::erase_if(array_, [](const std::shared_ptr<Listener>& listener) { return !listener->owner(); });
    }

    Iterator makeIterator() const { return Iterator(this); }
    Iterator begin() const { return makeIterator(); }
    std::default_sentinel_t end() const { return {}; }
    // Dead listeners included, until the next purge.
    std::size_t storedCount() const { return array_.size(); }

private:
    std::vector<std::shared_ptr<Listener>> array_;
};

}  // namespace qm
