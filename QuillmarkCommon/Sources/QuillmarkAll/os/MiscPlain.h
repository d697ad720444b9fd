// Two small thread-safe holders.
// QmAtomic keeps one value behind a one-permit semaphore that every access holds for its
// whole duration (also while a modify or withValue block runs). The permit is not
// re-entrant; using the same QmAtomic again from inside its own block would wait forever,
// so it is detected and stops the process with a message instead (the check costs one
// atomic load and is on in every build).
// AtomicState keeps a state enumeration's raw value behind a private concurrent queue:
// reads are synchronous and may run together; changes are barrier blocks, each alone and
// in submission order, so a read submitted after a change sees its outcome. A queued change
// holds the raw value itself, so it may still run after the state is destroyed.
#pragma once

#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "foundation/Dispatch.h"
#include "foundation/Fatal.h"
#include "foundation/UUID.h"

#include <algorithm>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <limits>
#include <string>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace qm {

template <typename T>
class QmAtomic {
public:
    explicit QmAtomic(T value) : value_(std::move(value)) {}
    QmAtomic(const QmAtomic&) = delete;
    QmAtomic& operator=(const QmAtomic&) = delete;

    T get() const {
        Hold hold(*this);
        return value_;
    }
    T value() const { return get(); }

    void set(T value) {
        Hold hold(*this);
        value_ = std::move(value);
    }
    void setValue(T value) { set(std::move(value)); }

    // Runs the block on the stored value itself; what it changed stays, also when it throws.
    template <typename F>
        requires std::invocable<F&, T&>
    auto modify(F&& block) -> std::invoke_result_t<F&, T&> {
        Hold hold(*this);
        return block(value_);
    }

    // Runs the block on a copy; nothing it does to the copy reaches the stored value.
    template <typename F>
        requires std::invocable<F&, T&>
    auto withValue(F&& block) const -> std::invoke_result_t<F&, T&> {
        Hold hold(*this);
        T copy = value_;
        return block(copy);
    }

    // Stores the new value and returns the old one, in one hold.
    T swap(T newValue) {
        return modify([&](T& v) {
            T old = std::move(v);
            v = std::move(newValue);
            return old;
        });
    }

    // Bool only: false to true; true when this call changed it.
    bool flipToTrue()
        requires std::same_as<T, bool>
    {
        return modify([](bool& v) { return v ? false : (v = true); });
    }
    bool flipToFalse()
        requires std::same_as<T, bool>
    {
        return modify([](bool& v) { return v ? !(v = false) : false; });
    }
    // Throws SimpleError with the message when the value already is true.
    void flipToTrue(const std::string& message)
        requires std::same_as<T, bool>
    {
        if (!flipToTrue()) throw SimpleError(message);
    }
    void flipToFalse(const std::string& message)
        requires std::same_as<T, bool>
    {
        if (!flipToFalse()) throw SimpleError(message);
    }

    // Signed 64-bit only: steps by one and returns the new value; stepping past either
    // end of the range stops the process.
    std::int64_t increase()
        requires std::same_as<T, std::int64_t>
    {
        return modify([](std::int64_t& v) {
            qm::precondition(v != std::numeric_limits<std::int64_t>::max(), "QmAtomic.increase() overflows");
            return ++v;
        });
    }
    std::int64_t decrease()
        requires std::same_as<T, std::int64_t>
    {
        return modify([](std::int64_t& v) {
            qm::precondition(v != std::numeric_limits<std::int64_t>::min(), "QmAtomic.decrease() overflows");
            return --v;
        });
    }

private:
    // Takes the permit for one operation and gives it back, also when a block throws.
    class Hold {
    public:
        explicit Hold(const QmAtomic& atomic) : atomic_(atomic) {
            if (atomic_.owner_.load(std::memory_order_acquire) == std::this_thread::get_id())
                qm::fatal("QmAtomic used again from inside its own modify or withValue block; this would deadlock");
            atomic_.semaphore_.wait();
            atomic_.owner_.store(std::this_thread::get_id(), std::memory_order_release);
        }
        ~Hold() {
            atomic_.owner_.store(std::thread::id(), std::memory_order_release);
            atomic_.semaphore_.signal();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        const QmAtomic& atomic_;
    };

    mutable dispatch::Semaphore semaphore_{1};
    mutable std::atomic<std::thread::id> owner_{};
    T value_;
};

// A state enumeration for AtomicState: 32-bit raw values and a case name found by
// argument-dependent look-up, `std::string stateName(S)`.
template <typename S>
concept AtomicStateEnum = std::is_enum_v<S> && sizeof(std::underlying_type_t<S>) <= sizeof(std::int32_t) &&
                          requires(S s) {
                              { stateName(s) } -> std::convertible_to<std::string>;
                          };

namespace detail {
// The enumeration's full name with dots ("blinkvista.Phase").
std::string qualifiedTypeName(const std::type_info& type);
}  // namespace detail

template <AtomicStateEnum S>
class AtomicState {
public:
    explicit AtomicState(S initial)
        : dqLock_("queue_for_dqLock", dispatch::Attributes::concurrent),
          value_(std::make_shared<std::int32_t>(static_cast<std::int32_t>(initial))) {}
    AtomicState(const AtomicState&) = delete;
    AtomicState& operator=(const AtomicState&) = delete;

    S value() const {
        return dqLock_.sync([this] { return current(*value_); });
    }

    // Compares raw values.
    bool is(S state) const {
        return dqLock_.sync([this, state] { return *value_ == static_cast<std::int32_t>(state); });
    }

    // progressState(ifFromIs:to:): later, alone on the queue, `to` when the state is
    // `from`; otherwise nothing.
    void progressStateIfFromIs(S from, S to) {
        dqLock_.asyncBarrier([value = value_, from, to] {
            if (current(*value) == from) *value = static_cast<std::int32_t>(to);
        });
    }

    // Later, alone on the queue: `to` when the state is one of `from`; otherwise the
    // process stops there.
    void progressState(std::vector<S> from, S to) {
        dqLock_.asyncBarrier([value = value_, from = std::move(from), to] {
            const S now = current(*value);
            if (std::find(from.begin(), from.end(), now) == from.end())
                qm::fatal("Error: 📮📮📮 failed to progress state from " + listText(from) + " to " + std::string(stateName(to)) +
                          ". Current state " + std::string(stateName(now)));
            *value = static_cast<std::int32_t>(to);
        });
    }
    void progressState(S from, S to) { progressState(std::vector<S>{from}, to); }

    // The state when it is one of the list; otherwise the process stops.
    S assertState(const std::vector<S>& states) const {
        return dqLock_.sync([&] {
            const S now = current(*value_);
            if (std::find(states.begin(), states.end(), now) == states.end())
                qm::fatal("Error: 📮📮📮 State is ." + std::string(stateName(now)) + ". Asserting " + listText(states) + ".");
            return now;
        });
    }

    // "AtomiState<Phase>(.running)"
    std::string description() const {
        return "AtomiState<" + shortTypeName(typeid(S)) + ">(." + std::string(stateName(value())) + ")";
    }

private:
    static S current(std::int32_t raw) { return static_cast<S>(raw); }

    static std::string listText(const std::vector<S>& states) {
        std::string out = "[";
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (i) out += ", ";
            out += detail::qualifiedTypeName(typeid(S)) + "." + std::string(stateName(states[i]));
        }
        return out + "]";
    }

    dispatch::Queue dqLock_;
    // Shared with the queued changes, which may run after the state is gone.
    std::shared_ptr<std::int32_t> value_;
};


// Keeps one object alive while nothing else holds it (a delegate that would be released at once).
// Not locked: one thread at a time.
class RetainCycleHelper {
public:
    explicit RetainCycleHelper(std::shared_ptr<void> object = nullptr) : retainedObject(std::move(object)) {}
    virtual ~RetainCycleHelper() = default;
    virtual void retain(std::shared_ptr<void> object) { retainedObject = std::move(object); }
    virtual void release() { retainedObject = nullptr; }

    std::shared_ptr<void> retainedObject;
};

// Objects held under random tokens until released. Not locked: one thread at a time,
// normally the main thread.
class RetainContainer : public std::enable_shared_from_this<RetainContainer> {
public:
    // Calls its block on dispose(); the block of register2 holds its registry.
    class Disposable {
    public:
        explicit Disposable(std::function<void()> block_) : block(std::move(block_)) {}
        virtual ~Disposable() = default;
        virtual void dispose() { if (block) block(); }

        std::function<void()> block;
    };

    static std::shared_ptr<RetainContainer> make() { return std::shared_ptr<RetainContainer>(new RetainContainer()); }
    // The shared registry, made on first use.
    static const std::shared_ptr<RetainContainer>& si();

    virtual ~RetainContainer() = default;
    RetainContainer(const RetainContainer&) = delete;
    RetainContainer& operator=(const RetainContainer&) = delete;

    virtual ns::UUID registerObject(std::shared_ptr<void> object);
    // The disposable removes exactly this entry; disposing twice removes nothing more.
    virtual std::shared_ptr<Disposable> register2(std::shared_ptr<void> object);
    // A token that is not held changes nothing.
    virtual void release(const ns::UUID& token);

    std::map<ns::UUID, std::shared_ptr<void>> registry;

protected:
    RetainContainer() = default;
};

}  // namespace qm
