/*
 * Keeps a list of observer registrations per object and calls the matching ones when a key path's
 * value changes. `mutex_` guards the list, while `noticeMutex_` is held throughout delivery, so
 * notices from different threads do not overlap. Where both are held, `noticeMutex_` is taken
 * first; keep that order to avoid deadlock.
 */
#include "foundation/KeyValueObserving.h"

#include <algorithm>

namespace ns {

// Reached when an observer does not override this; the exception passes through `didChangeValue`,
// and later observers miss that notice.
void KeyValueObserver::observeValue(const std::string& keyPath, const std::shared_ptr<KeyValueObservable>&,
                                    const KeyValueChange&, void*) {
    throw UnhandledObservation(keyPath);
}

void KeyValueObservable::addObserver(KeyValueObserver* observer, const std::string& keyPath, unsigned options,
                                     void* context) {
    if (!observer) return;
    {
        std::lock_guard lock(mutex_);
        registrations_.push_back({observer, keyPath, options, context});
    }
    // Registered before this notice, so a change in between is not lost. `shared_from_this` needs
    // the object to be owned by a shared_ptr.
    if (options & KeyValueObservingOptions::initial) {
        std::lock_guard notice(noticeMutex_);
        KeyValueChange change;
        if (options & KeyValueObservingOptions::newValue) change.newValue = valueForKey(keyPath);
        observer->observeValue(keyPath, shared_from_this(), change, context);
    }
}

void KeyValueObservable::removeObserver(KeyValueObserver* observer, const std::string& keyPath) {
    // Waits for a delivery running on another thread, since registrations hold raw observer
    // pointers.
    std::lock_guard notice(noticeMutex_);
    std::lock_guard lock(mutex_);
    // The last registration goes, as on the platform.
    for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it)
        if (it->observer == observer && it->keyPath == keyPath) {
            // A reverse iterator's `base()` lies one element further on, so stepping once first
            // yields the matched element.
            registrations_.erase(std::next(it).base());
            return;
        }
}

void KeyValueObservable::removeObserver(KeyValueObserver* observer, const std::string& keyPath, void* context) {
    std::lock_guard notice(noticeMutex_);
    std::lock_guard lock(mutex_);
    for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it)
        if (it->observer == observer && it->keyPath == keyPath && it->context == context) {
            registrations_.erase(std::next(it).base());
            return;
        }
}

std::size_t KeyValueObservable::observationCount() const {
    std::lock_guard lock(mutex_);
    return registrations_.size();
}

void KeyValueObservable::didChangeValue(const std::string& keyPath, const std::any& oldValue, const std::any& newValue) {
    std::lock_guard notice(noticeMutex_);
    // Copied so that callbacks run without `mutex_` held and list changes cannot disturb the loop.
    std::vector<Registration> interested;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : registrations_)
            if (r.keyPath == keyPath) interested.push_back(r);
    }
    if (interested.empty()) return;
    const auto self = shared_from_this();
    for (const auto& r : interested) {
        KeyValueChange change;
        // Values not asked for stay unset in the change.
        if (r.options & KeyValueObservingOptions::newValue) change.newValue = newValue;
        if (r.options & KeyValueObservingOptions::oldValue) change.oldValue = oldValue;
        r.observer->observeValue(keyPath, self, change, r.context);
    }
}

}  // namespace ns
