// Stand-in for the UserNotifications framework's settings query. Linux has no per-app
// notification permissions, so the centre answers with recorded values (nothing
// determined by default) that the program or a test may set; the answer arrives
// asynchronously on a global queue, as the platform's completion handler does.
// Not covered: requesting authorization, scheduling or delivering notifications.
#pragma once

#include <functional>
#include <mutex>

namespace un {

// Raw values as the platform numbers them; other values may be stored too.
enum class AuthorizationStatus : long { notDetermined = 0, denied = 1, authorized = 2, provisional = 3, ephemeral = 4 };
enum class NotificationSetting : long { notSupported = 0, disabled = 1, enabled = 2 };
enum class ShowPreviewsSetting : long { always = 0, whenAuthenticated = 1, never = 2 };
enum class AlertStyle : long { none = 0, banner = 1, alert = 2 };

struct NotificationSettings {
    AuthorizationStatus authorizationStatus = AuthorizationStatus::notDetermined;
    ShowPreviewsSetting showPreviewsSetting = ShowPreviewsSetting::always;
    NotificationSetting soundSetting = NotificationSetting::notSupported;
    NotificationSetting badgeSetting = NotificationSetting::notSupported;
    NotificationSetting alertSetting = NotificationSetting::notSupported;
    NotificationSetting notificationCenterSetting = NotificationSetting::notSupported;
    NotificationSetting lockScreenSetting = NotificationSetting::notSupported;
    AlertStyle alertStyle = AlertStyle::none;
    bool providesAppNotificationSettings = false;
    NotificationSetting criticalAlertSetting = NotificationSetting::notSupported;
};

class UserNotificationCenter {
public:
    static UserNotificationCenter& current();

    // Calls the handler later, on a global queue, with the recorded settings.
    void getNotificationSettings(std::function<void(NotificationSettings)> completionHandler) const;

    NotificationSettings recordedSettings() const;
    void setRecordedSettings(NotificationSettings settings);

private:
    UserNotificationCenter() = default;
    mutable std::mutex mutex_;
    NotificationSettings settings_;
};

}  // namespace un
