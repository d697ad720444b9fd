/*
 * Checks the text lines that describe a network path and the notification settings. Path tests
 * build their input from interface addresses plus resolver configuration text, so the results do
 * not depend on the host; one further test reads the real machine and checks just the parts that
 * hold there. The settings tests first check the codes of single enum values, then record a set of
 * values in the shared notification center and read the lines back, through a task and directly.
 * Because that center is shared, its earlier settings are saved first and restored at the end.
 */
#include "QuillmarkAll/grids/network/NWPath+Quillmark.h"
#include "QuillmarkAll/grids/userNotifications/UNUserNotificationCenter+Quillmark.h"

#include "foundation/Tasks.h"

#include <gtest/gtest.h>

namespace {

using Address = nw::Path::InterfaceAddress;
using Family = Address::Family;

TEST(NWPathTest, SixLinesInOrder) {
    // The two flags tell whether an interface is up and whether it is the loopback. So lo and
    // down0 are left out of the list, and eth0, given once per address family, is listed once.
    // IPv6 support comes from wlan0.
    const nw::Path path = nw::Path::from(
        {{"lo", true, true, Family::ipv4}, {"eth0", true, false, Family::ipv4}, {"eth0", true, false, Family::ipv6LinkLocal},
         {"wlan0", true, false, Family::ipv6}, {"down0", false, false, Family::ipv4}},
        "# comment\nsearch example\nnameserver 192.0.2.1\n");
    EXPECT_EQ(qm::qmStateDescription(path),
              (std::vector<std::string>{"status=satisfied", "isExpensive=false", "supportsDNS=true", "supportsIPv4=true",
                                        "supportsIPv6=true", "availableInterfaces=[eth0, wlan0]"}));
}

TEST(NWPathTest, LinkLocalAddressesAndBareNameserverLinesDontCountAndLoopbackIsNoPath) {
    // An interface with nothing but a link-local address still makes the path satisfied, yet it
    // counts for neither IP version. The word nameserver without an address gives no DNS support.
    const nw::Path path = nw::Path::from({{"lo", true, true, Family::ipv4}, {"eth0", true, false, Family::ipv6LinkLocal}}, "nameserver\n");
    EXPECT_EQ(qm::qmStateDescription(path),
              (std::vector<std::string>{"status=satisfied", "isExpensive=false", "supportsDNS=false", "supportsIPv4=false",
                                        "supportsIPv6=false", "availableInterfaces=[eth0]"}));
    const nw::Path none = nw::Path::from({{"lo", true, true, Family::ipv4}}, "");
    EXPECT_EQ(qm::qmStateDescription(none).front(), "status=unsatisfied");
    EXPECT_EQ(qm::qmStateDescription(none).back(), "availableInterfaces=[]");
}

// The host decides the interfaces and address families, so those lines are not compared.
TEST(NWPathTest, TheMachinesPathHasSixLines) {
    const auto lines = qm::qmStateDescription(nw::Path::current());
    // ASSERT ends the test on a wrong size, before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 6u);
    // rfind with position 0 can match at the start alone, which makes it a prefix test.
    EXPECT_EQ(lines[0].rfind("status=", 0), 0u);
    EXPECT_EQ(lines[1], "isExpensive=false");
}

TEST(NotificationSettingsTest, CodesOfEveryValue) {
    EXPECT_EQ(qm::qmCode(un::AuthorizationStatus::notDetermined), ".notDetermined");
    EXPECT_EQ(qm::qmCode(un::AuthorizationStatus::denied), "denied");
    EXPECT_EQ(qm::qmCode(un::AuthorizationStatus::ephemeral), ".ephemeral");
    // A value outside the named ones is shown by its raw number instead of being mapped to some
    // default.
    EXPECT_EQ(qm::qmCode(static_cast<un::AuthorizationStatus>(5)), "<@unknown 5>");
    EXPECT_EQ(qm::qmCode(un::NotificationSetting::disabled), ".disabled");
    EXPECT_EQ(qm::qmCode(un::ShowPreviewsSetting::whenAuthenticated), ".whenAuthenticated");
    EXPECT_EQ(qm::qmCode(un::AlertStyle::banner), ".banner");
    EXPECT_EQ(qm::qmCode(static_cast<un::AlertStyle>(7)), "<@unknown 7>");
    EXPECT_EQ(qm::qmCode(static_cast<un::NotificationSetting>(-1)), "<@unknown -1>");
}

TEST(NotificationSettingsTest, LinesFromRecordedValuesAnsweredAsynchronously) {
    auto& center = un::UserNotificationCenter::current();
    // A copy, so the setRecordedSettings calls below do not change it.
    const auto saved = center.recordedSettings();
    un::NotificationSettings s;
    s.authorizationStatus = un::AuthorizationStatus::authorized;
    s.soundSetting = un::NotificationSetting::enabled;
    // An unnamed value, to show that the fallback code also reaches the finished lines.
    s.alertStyle = static_cast<un::AlertStyle>(7);
    s.providesAppNotificationSettings = true;
    center.setRecordedSettings(s);
    // The lambda holds center by reference and may run on another thread; value() waits for its
    // result before the settings are changed again.
    tasks::Task<std::vector<std::string>> asking([&] { return qm::notificationSettings_lines(center); });
    const auto lines = asking.value();
    // Fields not set above show their defaults: .always for previews and .notSupported for the
    // remaining settings.
    EXPECT_EQ(lines, (std::vector<std::string>{"authorizationStatus: .authorized", "showPreviewsSetting: .always", "sound: .enabled",
                                               "badge: .notSupported", "alert: .notSupported",
                                               "notificationCenterSetting: .notSupported", "lockScreenSetting: .notSupported",
                                               "alertStyle: <@unknown 7>", "providesAppNotificationSettings: true",
                                               "criticalAlertSetting: .notSupported"}));
    s.authorizationStatus = un::AuthorizationStatus::denied;
    center.setRecordedSettings(s);
    // The lines are built from the settings recorded at the time of the call, so the change shows
    // without a new center.
    EXPECT_EQ(qm::notificationSettings_lines(center).front(), "authorizationStatus: denied");
    // Puts the shared state back for tests that run later. The EXPECT checks above do not leave
    // the function when they fail, so this line is still reached.
    center.setRecordedSettings(saved);
    EXPECT_EQ(qm::notificationSettings_lines(center).front(), "authorizationStatus: .notDetermined");
}

}  // namespace
