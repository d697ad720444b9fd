/*
 * Runs the update check against small local servers and compares the state it ends in, the texts
 * it logs and the requests that arrived. In most tests a helper builds an environment, makes a
 * manager, starts the query and polls until the state is final. The fixture points curl's proxy
 * variables at a trap server, so that a request to an outside address is counted there and does
 * not leave the machine. Expected results rest on 1.4.0 as the installed version, so raising that
 * version means revisiting the replies and the query string.
 */
#include "ZarpySaver/classes/ScreenSaverUpdateManager.h"

#include "LocalServer.h"

#include "foundation/Clock.h"
#include "foundation/OSLog.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace saver {
namespace {

using Progress = ScreenSaverUpdateManager::UpdateQueryProgress;
using Case = Progress::Case;

// Feeds the manager its switches without touching the real process environment. The lambdas
// capture by value, because they are called after this function and its arguments are gone. The
// delay of 0 overrides the one passed to queryForUpdate, so tests need not wait for it.
ScreenSaverUpdateManager::Environment environmentFor(const std::string& endpoint, bool enabled = true,
                                                     double timeout = 20) {
    ScreenSaverUpdateManager::Environment env;
    env.isUpdateCheckEnabled = [enabled] { return enabled; };
    env.environmentEndpoint = [endpoint] { return std::optional<std::string>(endpoint); };
    env.delayOverride = 0;
    env.timeoutSeconds = timeout;
    return env;
}

// Waits (with a bound far above any real exchange) until the check has ended.
Progress waitForEnd(ScreenSaverUpdateManager& manager) {
    // If the bound passes, the unfinished state is returned, so the caller's comparison fails with
    // a readable state and the test run does not hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const auto progress = manager.getQueryProgress();
        // The initial state counts as not ended, so call queryForUpdate first; without it this
        // would wait for the full thirty seconds.
        if (progress.kind != Case::inProgress && progress.kind != Case::initial) return progress;
        if (std::chrono::steady_clock::now() > until) return progress;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Each call makes a new manager, because one manager sends at most one request. It is held here
// until the check has ended. The 5 has no effect, since the environment overrides the delay.
Progress checkAgainst(const std::string& endpoint, bool enabled = true, double timeout = 20) {
    auto manager = ScreenSaverUpdateManager::make(environmentFor(endpoint, enabled, timeout));
    manager->queryForUpdate(5);
    return waitForEnd(*manager);
}

// The path and query that a server sees when the endpoint is its /latestVersion.json: the manager
// adds the installed version itself.
const std::string query = "/latestVersion.json?installedVersion=1.4.0";

// Every request that would leave this machine goes to a local trap instead (curl takes its
// proxies from the environment), so a test can see that none was made.
class ScreenSaverUpdateManagerTest : public testing::Test {
protected:
    // Loopback addresses are exempt through no_proxy, so the test servers are reached directly
    // while other hosts go through the trap. This has to be in place before a check starts.
    void SetUp() override {
        // Only variables that were set are kept, so that TearDown can leave the others unset and
        // not restore them as empty.
        for (const char* name : {"http_proxy", "https_proxy", "no_proxy"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
        const std::string trap = "http://127.0.0.1:" + std::to_string(trap_.port());
        ::setenv("http_proxy", trap.c_str(), 1);
        ::setenv("https_proxy", trap.c_str(), 1);
        ::setenv("no_proxy", "127.0.0.1,localhost,::1", 1);
    }
    // Removes all three first and then puts back the saved ones; otherwise a variable that was
    // unset before would go on pointing at a trap that no longer exists.
    void TearDown() override {
        for (const char* name : {"http_proxy", "https_proxy", "no_proxy"}) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    int outsideRequests() const { return trap_.requestCount(); }

    // The trap offers 9.0.0, higher than the installed version, so a request that slips out could
    // also show up as an available update.
    bvtest::LocalServer trap_{[](const std::string&) { return bvtest::LocalReply{200, R"({"version":"9.0.0"})"}; }};
    std::vector<std::pair<std::string, std::string>> saved_;
};

// True when every record is valid UTF-8 on one line, none longer than the bound.
void expectSafeLog(const oslog::Capture& log, std::size_t bound = 1000) {
    for (const auto& record : log.records()) {
        EXPECT_TRUE(text::isValidUtf8(record.message)) << record.message;
        // A line break would let a reply start a log line of its own, and the escape character
        // could steer the terminal that shows the log.
        EXPECT_EQ(record.message.find_first_of("\n\r\x1b"), std::string::npos) << record.message;
        EXPECT_LE(record.message.size(), bound);
    }
}

TEST_F(ScreenSaverUpdateManagerTest, oneRequestPerManagerAfterTheDelayCarryingTheInstalledVersion) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, R"({"version":"1.10.0"})"}; });
    auto env = environmentFor(server.url("/latestVersion.json"));
    // Drops the override so that the 5 seconds passed to queryForUpdate count, measured on the
    // manual clock below.
    env.delayOverride.reset();
    auto manager = ScreenSaverUpdateManager::make(env);
    oslog::Capture log;
    {
        dispatch::ManualClock clock;
        manager->queryForUpdate(5);
        // The second call comes while the first is still waiting. It must not schedule a request
        // of its own, which the single entry in targets() confirms at the end.
        manager->queryForUpdate(5);
        EXPECT_TRUE(log.contains("🦁🦁 takeUpdateStep returns: inProgress."));
        // Stops just short of the 5 seconds. The real pause of 50 ms gives a request sent too
        // early the time to reach the server; the remaining 0.1 then releases it.
        clock.advance(4.9);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(server.requestCount(), 0);
        clock.advance(0.1);
        EXPECT_EQ(waitForEnd(*manager), Progress::updateAvailable("1.10.0"));
    }
    // Comparing the whole list checks two things at once: one request arrived, and it carried the
    // installed version.
    EXPECT_EQ(server.targets(), std::vector<std::string>{query});
    EXPECT_TRUE(log.contains("🦁🦁 Blink Vista update check result: Server 1.10.0, installed 1.4.0"));

    // A canvas made after the result only logs the final state.
    log.clear();
    manager->queryForUpdate(5);
    EXPECT_TRUE(log.contains("🦁🦁 takeUpdateStep returns: updateAvailable(\"1.10.0\")."));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ScreenSaverUpdateManagerTest, repliesBecomeTheirStates) {
    struct Row {
        const char* name;
        int status;
        std::string body;
        Progress expected;  // for failed texts that name the URL, "@" stands for it
    };
    // The installed version is 1.4.0. As text "1.10.0" would sort before it, by number 10 is above
    // 4. "1.4.0-beta" ranks below 1.4.0, while "1.5.0-rc.1" ranks above it. The error replies and
    // the oversized one carry 9.0.0, so ignoring the status or the size would show as an update.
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
        // The server's port is known only once it runs, so the URL is filled in here, on a copy
        // because the rows are const.
        if (auto at = expected.text.find('@'); at != std::string::npos)
            expected.text.replace(at, 1, server.url(query));
        // The rest of this text is the JSON decoder's own wording, so only its beginning is
        // compared and the row's expected state goes unused.
        if (row.status == 204) {
            EXPECT_EQ(progress.kind, Case::failed);
            EXPECT_TRUE(progress.text.starts_with("Error deserializing JSON: ")) << progress.description();
        } else {
            EXPECT_EQ(progress, expected) << progress.description();
        }
        // Also holds for 404 and 500: a failed check is not repeated.
        EXPECT_EQ(server.requestCount(), 1);
    }
}

TEST_F(ScreenSaverUpdateManagerTest, bodiesThatAreNoJsonAreShownOrNamedNil) {
    // A body in valid UTF-8 is quoted with its inner quotes escaped, and one that is not valid is
    // shown as nil. The last body is well-formed JSON, but its version is a number where a string
    // is needed, so it fails in the same way.
    for (const auto& [body, shown] : std::vector<std::pair<std::string, std::string>>{
             {"<html>oops</html>", R"("<html>oops</html>")"},
             {"\xff\xfe{", "nil"},
             {R"({"version":3})", R"("{\"version\":3}")"}}) {
        SCOPED_TRACE(shown);
        bvtest::LocalServer server([&](const std::string&) { return bvtest::LocalReply{200, body}; });
        oslog::Capture log;
        const auto progress = checkAgainst(server.url("/latestVersion.json"));
        EXPECT_EQ(progress.kind, Case::failed);
        EXPECT_TRUE(progress.text.starts_with("Error deserializing JSON: ")) << progress.text;
        EXPECT_TRUE(progress.text.ends_with(": " + shown)) << progress.text;
        EXPECT_TRUE(log.contains("🦁🦁 Error deserializing JSON: "));
        EXPECT_TRUE(log.contains(". Received: " + shown));
        EXPECT_EQ(outsideRequests(), 0);
    }
}

// Replies that try to forge log lines, send terminal escapes, break UTF-8 or flood the
// log: every text that quotes them stays valid, on one line and a few hundred bytes long.
TEST_F(ScreenSaverUpdateManagerTest, repliesAreQuotedEscapedAndBoundedInEveryText) {
    struct Row {
        const char* name;
        std::string body;
        std::string quoted;  // what the state text ends with
    };
    const std::vector<Row> rows{
        {"forged line", "oops\n2026-12-27 <Fault> FAKE LINE", R"(: "oops\n2026-12-27 <Fault> FAKE LINE")"},
        {"terminal escape", "\x1b]0;owned\x07\x1b[2J", R"(: "\u{1B}]0;owned\u{7}\u{1B}[2J")"},
        {"not UTF-8 in the decoder's description", "\xff", ": nil"},
        {"not UTF-8 later on", "{\"version\":\"1.0.0\xff\"}", ": nil"},
        {"60 KB", std::string(60000, 'x'), "…\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bvtest::LocalServer server([&](const std::string&) { return bvtest::LocalReply{200, row.body}; });
        oslog::Capture log;
        const auto progress = checkAgainst(server.url("/latestVersion.json"));
        EXPECT_EQ(progress.kind, Case::failed);
        EXPECT_TRUE(progress.text.ends_with(row.quoted)) << progress.text;
        EXPECT_TRUE(text::isValidUtf8(progress.text)) << progress.text;
        EXPECT_LE(progress.text.size(), 800u);
        EXPECT_TRUE(log.contains("🦁🦁 Error deserializing JSON: "));
        expectSafeLog(log);
        // The state's own text form, which later canvases log, is as safe.
        log.clear();
        // A new manager is put straight into the failed state. Its query then sends nothing and
        // only logs that state, which is the path a later canvas takes.
        auto manager = ScreenSaverUpdateManager::make(environmentFor(server.url("/latestVersion.json")));
        manager->state.setQueryProgress(progress);
        manager->queryForUpdate(5);
        EXPECT_TRUE(log.contains("🦁🦁 takeUpdateStep returns: failed("));
        expectSafeLog(log);
    }
}

// A version is a short semantic version or a parse failure; a 60 KB one never reaches the
// state that the canvases show.
TEST_F(ScreenSaverUpdateManagerTest, longVersionsAreParseFailures) {
    // "1.5.0-" has 6 characters, and 58 more make 64. The ASSERT ties this to the program's
    // constant, so a changed limit is noticed here and not in puzzling rows below.
    const std::string atLimit = "1.5.0-" + std::string(58, 'a');
    ASSERT_EQ(atLimit.size(), maximumVersionLength);
    struct Row {
        const char* name;
        std::string version;
        bool accepted;
    };
    const std::vector<Row> rows{
        {"64 characters", atLimit, true},
        {"65 characters", atLimit + "b", false},
        {"60 KB", "1.5.0-" + std::string(60000, 'a'), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Even the 60 KB version fits within the reply limit, so it is the version's own length
        // that makes it fail and not "Reply too large".
        const std::string body = R"({"version":")" + row.version + R"("})";
        bvtest::LocalServer server([&](const std::string&) { return bvtest::LocalReply{200, body}; });
        const auto progress = checkAgainst(server.url("/latestVersion.json"));
        if (row.accepted) {
            EXPECT_EQ(progress, Progress::updateAvailable(row.version));
        } else {
            EXPECT_EQ(progress.kind, Case::failed);
            EXPECT_TRUE(progress.text.starts_with("Cannot parse version string in json struct: '1.5.0-aaa"))
                << progress.text;
            // The rejected version is quoted shortened, with the ellipsis before the closing
            // quote. This already happens at 65 characters, one above the limit.
            EXPECT_TRUE(progress.text.ends_with("…'")) << progress.text;
            EXPECT_LE(progress.text.size(), 160u);
        }
    }
}

TEST_F(ScreenSaverUpdateManagerTest, redirectsStayOnHttpsOrOnThisMachine) {
    // The final stop of the permitted redirect. Its 1.10.0 can only come from here, because the
    // redirecting server sends an empty body.
    bvtest::LocalServer target([](const std::string&) { return bvtest::LocalReply{200, R"({"version":"1.10.0"})"}; });
    struct Row {
        const char* name;
        std::string location;
        bool followed;
    };
    const std::vector<Row> rows{
        {"to loopback", target.url("/latestVersion.json"), true},
        {"to an outside http address", "http://updates.example.org/latestVersion.json", false},
        {"to an outside https address", "https://updates.example.org/latestVersion.json", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bvtest::LocalServer server([&](const std::string&) { return bvtest::LocalReply{302, "", false, row.location}; });
        oslog::Capture log;
        const auto progress = checkAgainst(server.url("/latestVersion.json"));
        // The outside hosts would be reached through the proxy variables, so a redirect followed
        // by mistake would be counted by the trap.
        EXPECT_EQ(outsideRequests(), 0);
        if (row.followed) {
            EXPECT_EQ(progress, Progress::updateAvailable("1.10.0"));
        } else {
            EXPECT_EQ(progress.kind, Case::failed);
            EXPECT_NE(progress.text.find("Redirect from " + server.url(query) + " refused"), std::string::npos)
                << progress.text;
            // The expected text stops before the closing quote, so what the log says after the
            // address is not compared.
            EXPECT_TRUE(log.contains("🦁🦁 Refused the redirect from " + server.url(query) + " to \"" + row.location));
        }
    }
    struct Hop {
        const char *from, *to;
        bool allowed;
    };
    // Outside hosts may pass on to other outside hosts as long as the target is https. A check
    // that started on this machine has to stay here, even if both ends are https; host name, port
    // and scheme may change within it.
    const Hop hops[] = {
        {"https://www.blinkvista.eu/v.json", "https://cdn.blinkvista.eu/v.json", true},
        {"https://www.blinkvista.eu/v.json", "http://www.blinkvista.eu/v.json", false},
        {"http://127.0.0.1:8080/v.json", "http://[::1]:8081/v.json", true},
        {"http://127.0.0.1:8080/v.json", "https://localhost/v.json", true},
        {"http://127.0.0.1:8080/v.json", "https://www.blinkvista.eu/v.json", false},
        {"https://127.0.0.1/v.json", "https://www.blinkvista.eu/v.json", false},
    };
    for (const auto& hop : hops) {
        SCOPED_TRACE(std::string(hop.from) + " -> " + hop.to);
        // Asks the rule directly, without a server, so pairs with outside hosts can be checked
        // without any connection. Both addresses must parse, since the results are dereferenced at
        // once.
        EXPECT_EQ(ScreenSaverUpdateManager::isRedirectAllowed(*ns::URL::from(hop.from), *ns::URL::from(hop.to)),
                  hop.allowed);
    }
}

TEST_F(ScreenSaverUpdateManagerTest, anEndpointWithTheInstalledVersionGetsItReplaced) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, R"({"version":"1.4.0"})"}; });
    const auto progress = checkAgainst(server.url("/latestVersion.json?installedVersion=0.0.1&channel=beta"));
    EXPECT_EQ(progress, Progress::noUpdateAvailable());
    // The old installedVersion is dropped and the true one is added at the end, while other
    // parameters such as channel=beta keep their place. Sending both would leave it to the server
    // which one counts.
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/latestVersion.json?channel=beta&installedVersion=1.4.0"});
}

TEST_F(ScreenSaverUpdateManagerTest, aServerThatNeverAnswersFailsWithTheTransportError) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, "", true}; });
    oslog::Capture log;
    // The timeout of 0.3 seconds replaces the usual 20, so curl gives up long before waitForEnd
    // does.
    const auto progress = checkAgainst(server.url("/latestVersion.json"), true, 0.3);
    EXPECT_EQ(progress.kind, Case::failed);
    EXPECT_NE(progress.text.find("Timeout was reached"), std::string::npos) << progress.text;
    EXPECT_TRUE(log.contains("🦁🦁 Error requesting update info from " + server.url(query) + ": "));
}

TEST_F(ScreenSaverUpdateManagerTest, aSelfSignedHttpsEndpointFailsWithTheTlsError) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, R"({"version":"9.0.0"})"}; }, true);
    const auto progress = checkAgainst(server.url("/latestVersion.json"));
    EXPECT_EQ(progress.kind, Case::failed);
    EXPECT_NE(progress.text.find("self-signed certificate"), std::string::npos) << progress.text;
    // The certificate is rejected during the TLS handshake, before any HTTP request is sent, so
    // the server counts none. Had it been accepted, 9.0.0 would show up as an update.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ScreenSaverUpdateManagerTest, switchedOffSendsNothing) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, R"({"version":"9.0.0"})"}; });
    oslog::Capture log;
    const auto progress = checkAgainst(server.url("/latestVersion.json"), false);
    // Being switched off is a final state with a reason, not a check that stays initial, so
    // waitForEnd returns and canvases have something to show.
    EXPECT_EQ(progress, Progress::failed("Update check switched off"));
    EXPECT_TRUE(log.contains("🦁🦁 Update check switched off"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ScreenSaverUpdateManagerTest, theEndpointSwitchTakesHttpOnlyForThisMachine) {
    const std::string https = "not https (http only for this machine)";
    struct Row {
        std::optional<std::string> environment;
        std::string expected;  // the endpoint, or the reason it cannot be used
    };
    // Without a setting the default endpoint is used. Plain http is taken for localhost, ::1 and
    // addresses starting with 127, such as 127.1.2.3. The name 127.0.0.1.example.org only looks
    // like one and is refused, as is 128.0.0.1. Being on this machine does not help another scheme
    // such as ftp.
    const std::vector<Row> rows{
        {std::nullopt, ScreenSaverUpdateManager::defaultEndpoint},
        {"https://env.example/v.json", "https://env.example/v.json"},
        {"http://127.0.0.1:8080/v.json", "http://127.0.0.1:8080/v.json"},
        {"http://127.1.2.3/v.json", "http://127.1.2.3/v.json"},
        {"http://localhost/v.json", "http://localhost/v.json"},
        {"http://[::1]:81/v.json", "http://[::1]:81/v.json"},
        {"http://example.org/v.json", https},
        {"http://127.0.0.1.example.org/v.json", https},
        {"http://128.0.0.1/v.json", https},
        {"ftp://127.0.0.1/v.json", https},
        {"htps://127.0.0.1/v.json", https},
        {"not a url", "not a URL"},
        {"", "not a URL"},
        {"https:///v.json", "no host"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.environment.value_or("-"));
        const auto endpoint = ScreenSaverUpdateManager::endpointComponents(row.environment);
        // The result holds either the components or a refusal text, so one column of expected
        // strings covers both outcomes.
        EXPECT_EQ(endpoint.components ? endpoint.components->string() : endpoint.refusal, row.expected);
    }
}

// A test setup with a typo must not ask the real site: the check fails and says why.
TEST_F(ScreenSaverUpdateManagerTest, anUnusableEndpointFailsTheCheckWithoutARequest) {
    // One endpoint has a proper scheme but an outside host, the other a local host but a mistyped
    // scheme. Both end with the same reason, and neither falls back to the default endpoint.
    for (const std::string endpoint : {"http://example.org/latestVersion.json", "htp://127.0.0.1:9/latestVersion.json"}) {
        SCOPED_TRACE(endpoint);
        oslog::Capture log;
        const auto progress = checkAgainst(endpoint);
        const std::string why = "Unusable update endpoint \"" + endpoint + "\": not https (http only for this machine)";
        EXPECT_EQ(progress, Progress::failed(why));
        EXPECT_TRUE(log.contains("🦁🦁 " + why + "; nothing is sent"));
        // Gives a request sent in spite of the failure the time to arrive at the trap before it is
        // counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(outsideRequests(), 0);
    }
}

TEST_F(ScreenSaverUpdateManagerTest, statesCompareAndReadAsTheirCases) {
    EXPECT_EQ(Progress::failed("a"), Progress::failed("a"));
    EXPECT_NE(Progress::failed("a"), Progress::failed("b"));
    // The kind counts as well as the text: the same "a" in two different cases is not equal.
    EXPECT_NE(Progress::failed("a"), Progress::updateAvailable("a"));
    // These forms appear in the "takeUpdateStep returns" log lines that other tests look for: a
    // case without a text is its bare name, one with a text has it quoted in parentheses.
    EXPECT_EQ(Progress::initial().description(), "initial");
    EXPECT_EQ(Progress::updateAvailable("2.0").description(), "updateAvailable(\"2.0\")");
}

}  // namespace
}  // namespace saver
