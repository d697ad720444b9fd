// The notification settings of the application as "key: value" lines, each value as a
// short code of its settings enumeration.
#pragma once

#include "foundation/UserNotifications.h"

#include <string>
#include <vector>

namespace qm {

// ".notDetermined", "denied" (no dot), ".authorized", …; "<@unknown n>" for other raw values.
std::string qmCode(un::AuthorizationStatus value);
std::string qmCode(un::NotificationSetting value);
std::string qmCode(un::ShowPreviewsSetting value);
std::string qmCode(un::AlertStyle value);

std::vector<std::string> notificationSettingsLines(const un::NotificationSettings& settings);
// Asks the centre and waits for its answer (an await when called in a task).
std::vector<std::string> notificationSettings_lines(const un::UserNotificationCenter& center);

}  // namespace qm
