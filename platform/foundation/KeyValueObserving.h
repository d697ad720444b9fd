// Stand-in for key-value observation: an observable object keeps its observers per key
// path with their options and context and tells them of changes on the thread that
// made the change. Observers are not retained (as on the platform): remove them before
// they go. An observer that does not handle an observation passes it to the base
// implementation, which throws, as an unhandled observation is a programming error.
// Not covered: observing arbitrary properties by name, key-path chains, dependent keys,
// the prior option's second notice.
#pragma once

#include <any>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace ns {

namespace KeyValueObservingOptions {
inline constexpr unsigned newValue = 1;
inline constexpr unsigned oldValue = 2;
inline constexpr unsigned initial = 4;
inline constexpr unsigned prior = 8;
}  // namespace KeyValueObservingOptions

struct KeyValueChange {
    std::any newValue;  // filled with the newValue option
    std::any oldValue;  // filled with the oldValue option, except for the initial notice
};

class KeyValueObservable;

class KeyValueObserver {
public:
    virtual ~KeyValueObserver() = default;
    // NSObject's own implementation: throws UnhandledObservation.
    virtual void observeValue(const std::string& keyPath, const std::shared_ptr<KeyValueObservable>& object,
                              const KeyValueChange& change, void* context);
};

class UnhandledObservation : public std::logic_error {
public:
    explicit UnhandledObservation(const std::string& keyPath)
        : std::logic_error("An observation of \"" + keyPath + "\" was received but not handled") {}
};

class KeyValueObservable : public std::enable_shared_from_this<KeyValueObservable> {
public:
    virtual ~KeyValueObservable() = default;

    void addObserver(KeyValueObserver* observer, const std::string& keyPath, unsigned options, void* context);
    // Removes the registration of that observer, key path and context (any context when
    // none is given). Waits for a notice in flight on another thread.
    void removeObserver(KeyValueObserver* observer, const std::string& keyPath);
    void removeObserver(KeyValueObserver* observer, const std::string& keyPath, void* context);
    std::size_t observationCount() const;

protected:
    // The current value of an observable key, for the initial notice.
    virtual std::any valueForKey(const std::string& keyPath) const = 0;
    // Tells the key path's observers, on this thread.
    void didChangeValue(const std::string& keyPath, const std::any& oldValue, const std::any& newValue);

private:
    struct Registration {
        KeyValueObserver* observer;
        std::string keyPath;
        unsigned options;
        void* context;
    };
    mutable std::mutex mutex_;
    std::recursive_mutex noticeMutex_;  // held while observers are told
    std::vector<Registration> registrations_;
};

}  // namespace ns
