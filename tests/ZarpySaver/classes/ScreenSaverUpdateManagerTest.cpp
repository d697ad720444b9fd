#include "ZarpySaver/classes/ScreenSaverUpdateManager.h"

#include "LocalServer.h"

#include "foundation/Clock.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace saver {
namespace {

using Progress = ScreenSaverUpdateManager::UpdateQueryProgress;
using Case = Progress::Case;

ScreenSaverUpdateManager::Environment environmentFor(const std::string& endpoint, bool enabled = true,
                                                     double timeout = 20) {
    ScreenSaverUpdateManager::Environment env;
    env.isUpdateCheckEnabled = [enabled] { return enabled; };
    env.environmentEndpoint = [] { return std::optional<std::string>(); };
    env.storedEndpoint = [endpoint] { return std::optional<std::string>(endpoint); };
    env.delayOverride = 0;
    env.timeoutSeconds = timeout;
    return env;
}

// Waits (with a bound far above any real exchange) until the check has ended.
Progress waitForEnd(ScreenSaverUpdateManager& manager) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const auto progress = manager.getQueryProgress();
        if (progress.kind != Case::inProgress && progress.kind != Case::initial) return progress;
        if (std::chrono::steady_clock::now() > until) return progress;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Progress checkAgainst(const std::string& endpoint, bool enabled = true, double timeout = 20) {
    auto manager = ScreenSaverUpdateManager::make(environmentFor(endpoint, enabled, timeout));
    manager->queryForUpdate(5);
    return waitForEnd(*manager);
}

const std::string query = "/latestVersion.json?installedVersion=1.4.0";

TEST(ScreenSaverUpdateManagerTest, oneRequestPerManagerAfterTheDelayCarryingTheInstalledVersion) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, R"({"version":"1.10.0"})"}; });
    auto env = environmentFor(server.url("/latestVersion.json"));
    env.delayOverride.reset();
    auto manager = ScreenSaverUpdateManager::make(env);
    oslog::Capture log;
    {
        dispatch::ManualClock clock;
        manager->queryForUpdate(5);
        manager->queryForUpdate(5);
        EXPECT_TRUE(log.contains("🦁🦁 takeUpdateStep returns: inProgress."));
        clock.advance(4.9);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(server.requestCount(), 0);
        clock.advance(0.1);
        EXPECT_EQ(waitForEnd(*manager), Progress::updateAvailable("1.10.0"));
    }
    EXPECT_EQ(server.targets(), std::vector<std::string>{query});
    EXPECT_TRUE(log.contains("🦁🦁 Blink Vista update check result: Server 1.10.0, installed 1.4.0"));

    // A canvas made after the result only logs the final state.
    log.clear();
    manager->queryForUpdate(5);
    EXPECT_TRUE(log.contains("🦁🦁 takeUpdateStep returns: updateAvailable(\"1.10.0\")."));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requestCount(), 1);
}

TEST(ScreenSaverUpdateManagerTest, repliesBecomeTheirStates) {
    struct Row {
        const char* name;
        int status;
        std::string body;
        Progress expected;  // for failed texts that name the URL, "@" stands for it
    };
    const std::vector<Row> rows{
        {"newer by number, not by text", 200, R"({"version":"1.10.0","notes":"x"})", Progress::updateAvailable("1.10.0")},
        {"newer pre-release kept as received", 200, R"({"version":"1.5.0-rc.1"})", Progress::updateAvailable("1.5.0-rc.1")},
        {"equal", 200, R"({"version":"1.4.0"})", Progress::noUpdateAvailable()},
        {"lower", 200, R"({"version":"1.3.99"})", Progress::noUpdateAvailable()},
        {"pre-release of the installed", 200, R"({"version":"1.4.0-beta"})", Progress::noUpdateAvailable()},
        {"two numbers", 200, R"({"version":"1.4"})", Progress::failed("Cannot parse version string in json struct: '1.4'")},
        {"not found", 404, R"({"version":"9.0.0"})", Progress::failed("🦁🦁 404 on @")},
        {"server error with a version", 500, R"({"version":"9.0.0"})", Progress::failed("HTTP 500 on @")},
        {"no content", 204, "", Progress::failed("")},
        {"too large", 200, std::string(70000, ' ') + R"({"version":"9.0.0"})", Progress::failed("Reply too large")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bvtest::LocalServer server([&](const std::string&) { return bvtest::LocalReply{row.status, row.body}; });
        const auto progress = checkAgainst(server.url("/latestVersion.json"));
        auto expected = row.expected;
        if (auto at = expected.text.find('@'); at != std::string::npos)
            expected.text.replace(at, 1, server.url(query));
        if (row.status == 204) {
            EXPECT_EQ(progress.kind, Case::failed);
            EXPECT_TRUE(progress.text.starts_with("Error deserializing JSON: ")) << progress.description();
        } else {
            EXPECT_EQ(progress, expected) << progress.description();
        }
        EXPECT_EQ(server.requestCount(), 1);
    }
}

TEST(ScreenSaverUpdateManagerTest, bodiesThatAreNoJsonAreShownOrNamedNil) {
    for (const auto& [body, shown] : std::vector<std::pair<std::string, std::string>>{
             {"<html>oops</html>", "<html>oops</html>"}, {"\xff\xfe{", "nil"}, {R"({"version":3})", R"({"version":3})"}}) {
        SCOPED_TRACE(shown);
        bvtest::LocalServer server([&](const std::string&) { return bvtest::LocalReply{200, body}; });
        oslog::Capture log;
        const auto progress = checkAgainst(server.url("/latestVersion.json"));
        EXPECT_EQ(progress.kind, Case::failed);
        EXPECT_TRUE(progress.text.starts_with("Error deserializing JSON: ")) << progress.text;
        EXPECT_TRUE(progress.text.ends_with(": " + shown)) << progress.text;
        EXPECT_TRUE(log.contains("🦁🦁 Error deserializing JSON: "));
        EXPECT_TRUE(log.contains(". Received: " + shown));
    }
}

TEST(ScreenSaverUpdateManagerTest, aServerThatNeverAnswersFailsWithTheTransportError) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, "", true}; });
    oslog::Capture log;
    const auto progress = checkAgainst(server.url("/latestVersion.json"), true, 0.3);
    EXPECT_EQ(progress.kind, Case::failed);
    EXPECT_NE(progress.text.find("Timeout was reached"), std::string::npos) << progress.text;
    EXPECT_TRUE(log.contains("🦁🦁 Error requesting update info from " + server.url(query) + ": "));
}

TEST(ScreenSaverUpdateManagerTest, aSelfSignedHttpsEndpointFailsWithTheTlsError) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, R"({"version":"9.0.0"})"}; }, true);
    const auto progress = checkAgainst(server.url("/latestVersion.json"));
    EXPECT_EQ(progress.kind, Case::failed);
    EXPECT_NE(progress.text.find("self-signed certificate"), std::string::npos) << progress.text;
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(ScreenSaverUpdateManagerTest, switchedOffSendsNothing) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, R"({"version":"9.0.0"})"}; });
    oslog::Capture log;
    const auto progress = checkAgainst(server.url("/latestVersion.json"), false);
    EXPECT_EQ(progress, Progress::failed("Update check switched off"));
    EXPECT_TRUE(log.contains("🦁🦁 Update check switched off"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(ScreenSaverUpdateManagerTest, theEndpointSettingTakesHttpOnlyForThisMachine) {
    const std::string fallback = ScreenSaverUpdateManager::defaultEndpoint;
    struct Row {
        std::optional<std::string> environment, stored;
        std::string expected;
    };
    const std::vector<Row> rows{
        {std::nullopt, std::nullopt, fallback},
        {std::nullopt, "https://example.org/v.json", "https://example.org/v.json"},
        {"https://env.example/v.json", "https://example.org/v.json", "https://env.example/v.json"},
        {std::nullopt, "http://127.0.0.1:8080/v.json", "http://127.0.0.1:8080/v.json"},
        {std::nullopt, "http://127.1.2.3/v.json", "http://127.1.2.3/v.json"},
        {std::nullopt, "http://localhost/v.json", "http://localhost/v.json"},
        {std::nullopt, "http://[::1]:81/v.json", "http://[::1]:81/v.json"},
        {std::nullopt, "http://example.org/v.json", fallback},
        {std::nullopt, "http://127.0.0.1.example.org/v.json", fallback},
        {std::nullopt, "http://128.0.0.1/v.json", fallback},
        {std::nullopt, "ftp://127.0.0.1/v.json", fallback},
        {std::nullopt, "not a url", fallback},
        {std::nullopt, "https:///v.json", fallback},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored.value_or("-"));
        EXPECT_EQ(ScreenSaverUpdateManager::endpointComponents(row.environment, row.stored).string(), row.expected);
    }
}

TEST(ScreenSaverUpdateManagerTest, statesCompareAndReadAsTheirCases) {
    EXPECT_EQ(Progress::failed("a"), Progress::failed("a"));
    EXPECT_NE(Progress::failed("a"), Progress::failed("b"));
    EXPECT_NE(Progress::failed("a"), Progress::updateAvailable("a"));
    EXPECT_EQ(Progress::initial().description(), "initial");
    EXPECT_EQ(Progress::updateAvailable("2.0").description(), "updateAvailable(\"2.0\")");
}

}  // namespace
}  // namespace saver
