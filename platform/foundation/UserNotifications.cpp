/*
 * Keeps a single settings record behind a mutex and hands out copies of it, either directly or
 * through a handler queued on a global queue.
 */
#include "foundation/UserNotifications.h"

#include "foundation/Dispatch.h"

namespace un {

UserNotificationCenter& UserNotificationCenter::current() {
    static UserNotificationCenter* center = new UserNotificationCenter();
    return *center;
}

void UserNotificationCenter::getNotificationSettings(std::function<void(NotificationSettings)> completionHandler) const {
    // Copied before queueing, so a later setRecordedSettings does not change what this handler
    // gets.
    dispatch::Queue::global().async([settings = recordedSettings(), handler = std::move(completionHandler)] { handler(settings); });
}

NotificationSettings UserNotificationCenter::recordedSettings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void UserNotificationCenter::setRecordedSettings(NotificationSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

}  // namespace un
