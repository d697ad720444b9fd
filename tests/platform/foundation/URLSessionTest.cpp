/*
 * Runs ns::URLSession against small HTTP servers inside the test process and checks what reaches
 * the completion: body, status, final URL, error and queue. Most tests go through fetch(), which
 * starts a data task on the shared session and blocks until its completion has delivered an
 * Outcome. Server handlers and redirect checks run while the test thread waits, and their effects
 * are examined after that wait. The cases cover redirects and what they may carry along, timeouts,
 * certificates, size limits, and failures thrown inside the transfer's own callbacks.
 */
#include "foundation/URLSession.h"

#include "LocalServer.h"
#include "TestSupport.h"
#include "foundation/OSLog.h"
#include "tests/ZarpySaver/support/HeapCounting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <string>
#include <thread>

namespace {

// What one completion delivered. A null error means success; the tests look at it before they
// dereference data or response.
struct Outcome {
    std::optional<std::vector<std::uint8_t>> data;
    std::optional<ns::HTTPURLResponse> response;
    std::exception_ptr error;
    bool onDelegateQueue = false;
};

// Turns the asynchronous data task into a blocking call. A limit of 0 or an empty check leaves the
// task's own setting alone, and the timeout is the request's, in seconds. If no completion comes,
// the test is marked as failed and an error is still returned, so callers need no special case.
Outcome fetch(const std::string& url, double timeout = 10, std::size_t limit = 0,
              ns::URLSessionDataTask::RedirectCheck check = {}, std::map<std::string, std::string> headers = {}) {
    ns::URLRequest request;
    request.url = ns::URL::from(url);
    request.timeoutInterval = timeout;
    request.allHTTPHeaderFields = std::move(headers);
    // Kept by the completion: a fetch that gave up waiting must not leave it a dangling promise.
    auto done = std::make_shared<std::promise<Outcome>>();
    auto outcome = done->get_future();
    auto task = ns::URLSession::shared().dataTask(request, [done](auto data, auto response, std::exception_ptr error) {
        // Has to be asked inside the completion, since the label is that of the queue running the
        // current block.
        const auto label = dispatch::Queue::currentLabel();
        done->set_value(Outcome{std::move(data), std::move(response), error,
                                label == ns::URLSession::shared().delegateQueue().label()});
    });
    // Limit and redirect check are set before resume(), which starts the transfer, so they hold
    // from its first byte.
    if (limit) task->setMaximumResponseBytes(limit);
    if (check) task->setRedirectCheck(std::move(check));
    task->resume();
    // Far above the request timeouts used here, 10 seconds at most, so running into it points to a
    // lost completion rather than a slow server.
    if (outcome.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "no completion for " << url;
        return Outcome{std::nullopt, std::nullopt, std::make_exception_ptr(std::runtime_error("no completion"))};
    }
    return outcome.get();
}

// The error must not be null, because rethrowing a null exception_ptr is undefined; callers assert
// that there is one first. An exception that is not a URLError, such as the one fetch() makes when
// it gives up, comes back as unknown.
ns::URLErrorCode codeOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ns::URLError& e) {
        return e.code();
    } catch (...) {
        return ns::URLErrorCode::unknown;
    }
}

// Needs a non-null error like codeOf(). Exceptions not derived from std::exception pass through to
// the caller.
std::string textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(URLSessionTest, aReplyGivesItsBodyStatusAndUrlOnTheSessionQueue) {
    bvtest::LocalServer server([](const std::string& target) {
        if (target == "/missing") return bvtest::LocalReply{404, "nope"};
        return bvtest::LocalReply{200, "hello " + target};
    });
    // The query is part of the target the server sees, and the body echoes it, so a lost "?b=1"
    // would show.
    const auto ok = fetch(server.url("/a?b=1"));
    ASSERT_FALSE(ok.error);
    ASSERT_TRUE(ok.data && ok.response);
    EXPECT_EQ(std::string(ok.data->begin(), ok.data->end()), "hello /a?b=1");
    EXPECT_EQ(ok.response->statusCode, 200);
    EXPECT_EQ(ok.response->url.absoluteString(), server.url("/a?b=1"));
    EXPECT_TRUE(ok.onDelegateQueue);

    // An HTTP error status is still a completed transfer: the error stays null and the 404 is
    // found in the response.
    const auto missing = fetch(server.url("/missing"));
    ASSERT_FALSE(missing.error);
    EXPECT_EQ(missing.response->statusCode, 404);
}

TEST(URLSessionTest, redirectsAreFollowedAtMostFiveTimes) {
    bvtest::LocalServer server([](const std::string& target) {
        // The number in the path is the count of redirects still to come: "/5" leads to "/4" and
        // so on down to "/0", which answers. The paths must therefore be a slash and a number.
        const int hop = std::stoi(target.substr(1));
        if (hop == 0) return bvtest::LocalReply{200, "arrived"};
        return bvtest::LocalReply{302, "", false, "/" + std::to_string(hop - 1)};
    });
    const auto five = fetch(server.url("/5"));
    ASSERT_FALSE(five.error);
    EXPECT_EQ(std::string(five.data->begin(), five.data->end()), "arrived");
    // The response carries the URL of the last hop, not the one requested.
    EXPECT_EQ(five.response->url.absoluteString(), server.url("/0"));

    // One redirect more than allowed; the transfer fails instead of handing over the last 302 as a
    // reply.
    const auto six = fetch(server.url("/6"));
    ASSERT_TRUE(six.error);
    EXPECT_EQ(codeOf(six.error), ns::URLErrorCode::httpTooManyRedirects);
}

TEST(URLSessionTest, eachRedirectIsCheckedBeforeAByteGoesToItsTarget) {
    // Declared before origin, whose handler refers to it, so it is destroyed after origin.
    bvtest::LocalServer target([](const std::string&) { return bvtest::LocalReply{200, "arrived"}; });
    bvtest::LocalServer origin([&](const std::string&) { return bvtest::LocalReply{302, "", false, target.url("/t")}; });
    for (const bool allow : {true, false}) {
        SCOPED_TRACE(allow);
        std::vector<std::string> asked;
        // The check captures locals by reference, which works because fetch() waits for the
        // completion before they go out of scope.
        const auto outcome = fetch(origin.url("/o"), 10, 0, [&](const ns::URL& from, const ns::URL& to) {
            asked.push_back(from.absoluteString() + " -> " + to.absoluteString());
            return allow;
        });
        // Asked exactly once, with the full URLs of both ends, whether or not the answer is yes.
        EXPECT_EQ(asked, std::vector<std::string>{origin.url("/o") + " -> " + target.url("/t")});
        if (allow) {
            ASSERT_FALSE(outcome.error);
            EXPECT_EQ(std::string(outcome.data->begin(), outcome.data->end()), "arrived");
        } else {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(codeOf(outcome.error), ns::URLErrorCode::unsupportedURL);
            EXPECT_EQ(textOf(outcome.error), "Redirect from " + origin.url("/o") + " refused");
        }
    }
    // Two rounds but one request: the refused redirect did not reach the target.
    EXPECT_EQ(target.requestCount(), 1);
}

TEST(URLSessionTest, aServerThatNeverAnswersTimesOut) {
    // The third field of the reply keeps the server from answering, so the 0.3 seconds given below
    // must end the transfer.
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, "", true}; });
    const auto outcome = fetch(server.url("/slow"), 0.3);
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.data);
    EXPECT_EQ(codeOf(outcome.error), ns::URLErrorCode::timedOut);
    EXPECT_NE(textOf(outcome.error).find("Timeout"), std::string::npos) << textOf(outcome.error);
}

TEST(URLSessionTest, aSelfSignedCertificateIsRefused) {
    // The last argument makes the server speak TLS with a certificate it signed itself.
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, "secret"}; }, true);
    const auto outcome = fetch(server.url("/x"));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(codeOf(outcome.error), ns::URLErrorCode::serverCertificateUntrusted);
    EXPECT_NE(textOf(outcome.error).find("self-signed"), std::string::npos) << textOf(outcome.error);
    // The refusal falls in the handshake, before any request is sent, so the server has counted
    // none.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(URLSessionTest, aClosedPortCannotConnect) {
    int port = 0;
    {
        // Lives just long enough to learn a port that was free; once the block ends nobody listens
        // there, and the connection is refused.
        bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{}; });
        port = server.port();
    }
    const auto outcome = fetch("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(codeOf(outcome.error), ns::URLErrorCode::cannotConnectToHost);
}

TEST(URLSessionTest, aReplyLongerThanTheLimitEndsTheTransfer) {
    bvtest::LocalServer server([](const std::string& target) {
        // One body is exactly as long as the limit of 65536 and must pass whole; the other exceeds
        // it by 4464 bytes and must fail.
        return bvtest::LocalReply{200, std::string(target == "/big" ? 70000 : 65536, 'x')};
    });
    const auto exact = fetch(server.url("/exact"), 10, 65536);
    ASSERT_FALSE(exact.error);
    EXPECT_EQ(exact.data->size(), 65536u);
    const auto big = fetch(server.url("/big"), 10, 65536);
    ASSERT_TRUE(big.error);
    EXPECT_EQ(codeOf(big.error), ns::URLErrorCode::dataLengthExceedsMaximum);
}

// Header fields of the request (credentials, say) are for its own scheme, host and port.
TEST(URLSessionTest, aRedirectKeepsTheRequestsHeadersOnlyForItsOwnOrigin) {
    bvtest::LocalServer other([](const std::string&) { return bvtest::LocalReply{200, "there"}; });
    // Where "/start" redirects to. The origin's handler reads it by reference, so it is declared
    // before that server and set anew for each case before the fetch.
    std::string elsewhere;
    bvtest::LocalServer origin([&](const std::string& target) {
        if (target == "/start") return bvtest::LocalReply{302, "", false, elsewhere};
        return bvtest::LocalReply{200, "here"};
    });
    struct Case {
        const char* name;
        std::string target;
        const bvtest::LocalServer* reached;
        bool headerThere;
    };
    // The last case reaches the origin server again, under the name localhost and with the same
    // port. The host in the URL differs, and that alone must be enough to drop the header.
    const Case cases[] = {
        {"same origin", origin.url("/end"), &origin, true},
        {"other port", other.url("/end"), &other, false},
        {"other host", "http://localhost:" + std::to_string(origin.port()) + "/end", &origin, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        elsewhere = c.target;
        // The servers keep the heads of all cases, so the counts from before the fetch tell which
        // ones are new.
        const std::size_t originBefore = origin.requestHeads().size(), otherBefore = other.requestHeads().size();
        const auto outcome = fetch(origin.url("/start"), 10, 0, {}, {{"X-Blinkvista-Token", "secret"}});
        ASSERT_FALSE(outcome.error) << textOf(outcome.error);
        EXPECT_EQ(outcome.response->url.absoluteString(), c.target);
        auto heads = origin.requestHeads();
        const auto others = other.requestHeads();
        // Appends only the other server's new heads behind all of the origin's. The redirecting
        // request then stands at index originBefore and the redirected one right after it,
        // whichever server received that.
        heads.insert(heads.end(), others.begin() + long(otherBefore), others.end());
        // Taken after the insert, which may move the elements and invalidate earlier iterators.
        const auto first = heads.begin() + long(originBefore);
        // Exactly two new requests, the redirected one and its follow-up; the checks below
        // dereference both.
        ASSERT_EQ(heads.end() - first, 2);
        EXPECT_NE(first->find("X-Blinkvista-Token: secret"), std::string::npos) << *first;
        EXPECT_EQ((first + 1)->find("X-Blinkvista-Token") != std::string::npos, c.headerThere) << *(first + 1);
        // Confirms that the follow-up came to the server the case names, so a missing header is
        // not judged on the wrong request.
        EXPECT_EQ(c.reached->requestHeads().back(), *(first + 1));
    }
}

// The completion is called once, with the check's own exception, and what the transfer
// held is released (the asan run sees a leak otherwise).
TEST(URLSessionTest, aThrowingRedirectCheckEndsTheTransferWithItsError) {
    bvtest::LocalServer server([](const std::string& target) {
        if (target == "/from") return bvtest::LocalReply{302, "", false, "/to"};
        return bvtest::LocalReply{200, "arrived"};
    });
    // Counter and promise are shared with the completion, so a call that comes late, even after
    // this test has returned, still finds them alive.
    auto completions = std::make_shared<std::atomic<int>>(0);
    auto first = std::make_shared<std::promise<std::exception_ptr>>();
    auto firstError = first->get_future();
    ns::URLRequest request;
    request.url = ns::URL::from(server.url("/from"));
    request.allHTTPHeaderFields = {{"X-Blinkvista-Token", "secret"}};
    auto task = ns::URLSession::shared().dataTask(request, [completions, first](auto data, auto, std::exception_ptr error) {
        // Only the first call sets the promise, as a second set_value would throw; later calls are
        // just counted. If data arrived, a null error is stored and the assertion below fails.
        if (++*completions == 1) first->set_value(data ? nullptr : error);
    });
    // The return type is spelled out because a body that just throws would be deduced as void.
    task->setRedirectCheck([](const ns::URL&, const ns::URL&) -> bool { throw std::runtime_error("the check broke"); });
    task->resume();
    ASSERT_EQ(firstError.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "no completion";
    const auto error = firstError.get();
    ASSERT_TRUE(error);
    EXPECT_EQ(textOf(error), "the check broke");
    // Once the transfer's block is gone, whatever else it posted to the serial delegate
    // queue runs before a block posted now.
    EXPECT_TRUE(bvtest::eventually([&] { return task.use_count() == 1; }));
    ns::URLSession::shared().delegateQueue().sync([] {});
    EXPECT_EQ(completions->load(), 1);
    // Shows that the session still works, and accounts for the one "/to" in the list below: the
    // broken redirect itself did not request it.
    EXPECT_FALSE(fetch(server.url("/to")).error);
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/from", "/to"}));
}

// A body that cannot be kept (memory ran out in curl's write callback) ends the transfer
// with an error and a Fault line; the session goes on.
TEST(URLSessionTest, runningOutOfMemoryForTheBodyEndsTheTransferWithAFault) {
    bvtest::LocalServer server([](const std::string& target) {
        if (target == "/from") return bvtest::LocalReply{302, "", false, "/big"};
        // One mebibyte, four times the size given to the allocation failure below, so the body
        // cannot be kept without large allocations.
        return bvtest::LocalReply{200, std::string(1 << 20, 'x')};
    });
    // Set up before the fetch so that it sees the fault logged during the transfer.
    oslog::Capture capture;
    // The check runs on the thread that then reads the body.
    const auto outcome = fetch(server.url("/from"), 10, 0, [](const ns::URL&, const ns::URL&) {
        // Armed from the redirect check because the failure applies to the calling thread, and the
        // test's own thread is not the one that stores the body. This is why the request goes to
        // "/from" first.
        savertest::failNextAllocationOnThisThread(256 * 1024);
        return true;
    });
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.data);
    // The text is curl's own for a write callback that did not take its data; the bad_alloc shows
    // up in the log line instead.
    EXPECT_NE(textOf(outcome.error).find("Failed writing"), std::string::npos) << textOf(outcome.error);
    EXPECT_EQ(bvtest::faultLines(capture), std::vector<std::string>{"☢️ curl's write callback failed: std::bad_alloc"});
    // Asks for the large body directly; with no failure armed it must arrive whole.
    const auto again = fetch(server.url("/big"));
    ASSERT_FALSE(again.error);
    EXPECT_EQ(again.data->size(), std::size_t(1) << 20);
}

TEST(URLSessionTest, otherSchemesAreRefusedWithoutATransfer) {
    // No server is started for this address. The code has to be unsupportedURL and not a
    // connection error, which shows that the scheme is judged before connecting.
    const auto outcome = fetch("ftp://127.0.0.1/file");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(codeOf(outcome.error), ns::URLErrorCode::unsupportedURL);
}

}  // namespace
