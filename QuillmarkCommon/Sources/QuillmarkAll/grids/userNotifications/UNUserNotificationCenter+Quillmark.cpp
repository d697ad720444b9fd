/*
 * Renders notification settings as text lines for display. Each qmCode overload pairs one
 * enumeration with a table of codes, and codeOf does the lookup for them.
 * notificationSettings_lines fetches the settings through a callback, waits for the answer, and
 * passes it to notificationSettingsLines for formatting.
 */
#include "QuillmarkAll/grids/userNotifications/UNUserNotificationCenter+Quillmark.h"

#include "QuillmarkAll/os/console/Brints.h"
#include "foundation/Tasks.h"

#include <array>

namespace qm {

namespace {

// Uses the raw value as an index, so each table must list its codes in the order of the
// enumerators' raw values, starting at 0. A value outside the table is printed as a number: 3 with
// a three-entry table gives "<@unknown 3>". Negative values are excluded before the cast to an
// unsigned index.
template <std::size_t N, typename E>
std::string codeOf(E value, const std::array<const char*, N>& codes) {
    const long raw = static_cast<long>(value);
    if (raw >= 0 && raw < static_cast<long>(N)) return codes[static_cast<std::size_t>(raw)];
    return "<@unknown " + std::to_string(raw) + ">";
}

}  // namespace

std::string qmCode(un::AuthorizationStatus value) {
    return codeOf<5>(value, std::array<const char*, 5>{".notDetermined", "denied", ".authorized", ".provisional", ".ephemeral"});
}
std::string qmCode(un::NotificationSetting value) {
    return codeOf<3>(value, std::array<const char*, 3>{".notSupported", ".disabled", ".enabled"});
}
std::string qmCode(un::ShowPreviewsSetting value) {
    return codeOf<3>(value, std::array<const char*, 3>{".always", ".whenAuthenticated", ".never"});
}
std::string qmCode(un::AlertStyle value) { return codeOf<3>(value, std::array<const char*, 3>{".none", ".banner", ".alert"}); }

std::vector<std::string> notificationSettingsLines(const un::NotificationSettings& s) {
    BigDescription d;
    d.append("authorizationStatus", qmCode(s.authorizationStatus));
    d.append("showPreviewsSetting", qmCode(s.showPreviewsSetting));
    d.append("sound", qmCode(s.soundSetting));
    d.append("badge", qmCode(s.badgeSetting));
    d.append("alert", qmCode(s.alertSetting));
    d.append("notificationCenterSetting", qmCode(s.notificationCenterSetting));
    d.append("lockScreenSetting", qmCode(s.lockScreenSetting));
    d.append("alertStyle", qmCode(s.alertStyle));
    d.append("providesAppNotificationSettings", s.providesAppNotificationSettings ? "true" : "false");
    d.append("criticalAlertSetting", qmCode(s.criticalAlertSetting));
    return d.lines();
}

std::vector<std::string> notificationSettings_lines(const un::UserNotificationCenter& center) {
    const auto settings = tasks::withCheckedContinuation<un::NotificationSettings>(
        "notificationSettings_lines()", [&](tasks::CheckedContinuation<un::NotificationSettings> continuation) {
            // The continuation is captured by value, so the handler still holds a copy if the
            // answer arrives after the surrounding lambda has returned.
            center.getNotificationSettings([continuation](un::NotificationSettings answer) { continuation.resume(answer); });
        });
    return notificationSettingsLines(settings);
}

}  // namespace qm
