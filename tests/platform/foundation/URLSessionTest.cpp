#include "foundation/URLSession.h"

#include "LocalServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <string>

namespace {

struct Outcome {
    std::optional<std::vector<std::uint8_t>> data;
    std::optional<ns::HTTPURLResponse> response;
    std::exception_ptr error;
    bool onDelegateQueue = false;
};

Outcome fetch(const std::string& url, double timeout = 10, std::size_t limit = 0,
              ns::URLSessionDataTask::RedirectCheck check = {}) {
    ns::URLRequest request;
    request.url = ns::URL::from(url);
    request.timeoutInterval = timeout;
    std::promise<Outcome> done;
    auto task = ns::URLSession::shared().dataTask(request, [&](auto data, auto response, std::exception_ptr error) {
        const auto label = dispatch::Queue::currentLabel();
        done.set_value(Outcome{std::move(data), std::move(response), error,
                               label == ns::URLSession::shared().delegateQueue().label()});
    });
    if (limit) task->setMaximumResponseBytes(limit);
    if (check) task->setRedirectCheck(std::move(check));
    task->resume();
    return done.get_future().get();
}

ns::URLErrorCode codeOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ns::URLError& e) {
        return e.code();
    } catch (...) {
        return ns::URLErrorCode::unknown;
    }
}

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
    const auto ok = fetch(server.url("/a?b=1"));
    ASSERT_FALSE(ok.error);
    ASSERT_TRUE(ok.data && ok.response);
    EXPECT_EQ(std::string(ok.data->begin(), ok.data->end()), "hello /a?b=1");
    EXPECT_EQ(ok.response->statusCode, 200);
    EXPECT_EQ(ok.response->url.absoluteString(), server.url("/a?b=1"));
    EXPECT_TRUE(ok.onDelegateQueue);

    const auto missing = fetch(server.url("/missing"));
    ASSERT_FALSE(missing.error);
    EXPECT_EQ(missing.response->statusCode, 404);
}

TEST(URLSessionTest, redirectsAreFollowedAtMostFiveTimes) {
    bvtest::LocalServer server([](const std::string& target) {
        const int hop = std::stoi(target.substr(1));
        if (hop == 0) return bvtest::LocalReply{200, "arrived"};
        return bvtest::LocalReply{302, "", false, "/" + std::to_string(hop - 1)};
    });
    const auto five = fetch(server.url("/5"));
    ASSERT_FALSE(five.error);
    EXPECT_EQ(std::string(five.data->begin(), five.data->end()), "arrived");
    EXPECT_EQ(five.response->url.absoluteString(), server.url("/0"));

    const auto six = fetch(server.url("/6"));
    ASSERT_TRUE(six.error);
    EXPECT_EQ(codeOf(six.error), ns::URLErrorCode::httpTooManyRedirects);
}

TEST(URLSessionTest, eachRedirectIsCheckedBeforeAByteGoesToItsTarget) {
    bvtest::LocalServer target([](const std::string&) { return bvtest::LocalReply{200, "arrived"}; });
    bvtest::LocalServer origin([&](const std::string&) { return bvtest::LocalReply{302, "", false, target.url("/t")}; });
    for (const bool allow : {true, false}) {
        SCOPED_TRACE(allow);
        std::vector<std::string> asked;
        const auto outcome = fetch(origin.url("/o"), 10, 0, [&](const ns::URL& from, const ns::URL& to) {
            asked.push_back(from.absoluteString() + " -> " + to.absoluteString());
            return allow;
        });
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
    EXPECT_EQ(target.requestCount(), 1);
}

TEST(URLSessionTest, aServerThatNeverAnswersTimesOut) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, "", true}; });
    const auto outcome = fetch(server.url("/slow"), 0.3);
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.data);
    EXPECT_EQ(codeOf(outcome.error), ns::URLErrorCode::timedOut);
    EXPECT_NE(textOf(outcome.error).find("Timeout"), std::string::npos) << textOf(outcome.error);
}

TEST(URLSessionTest, aSelfSignedCertificateIsRefused) {
    bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{200, "secret"}; }, true);
    const auto outcome = fetch(server.url("/x"));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(codeOf(outcome.error), ns::URLErrorCode::serverCertificateUntrusted);
    EXPECT_NE(textOf(outcome.error).find("self-signed"), std::string::npos) << textOf(outcome.error);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(URLSessionTest, aClosedPortCannotConnect) {
    int port = 0;
    {
        bvtest::LocalServer server([](const std::string&) { return bvtest::LocalReply{}; });
        port = server.port();
    }
    const auto outcome = fetch("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(codeOf(outcome.error), ns::URLErrorCode::cannotConnectToHost);
}

TEST(URLSessionTest, aReplyLongerThanTheLimitEndsTheTransfer) {
    bvtest::LocalServer server([](const std::string& target) {
        return bvtest::LocalReply{200, std::string(target == "/big" ? 70000 : 65536, 'x')};
    });
    const auto exact = fetch(server.url("/exact"), 10, 65536);
    ASSERT_FALSE(exact.error);
    EXPECT_EQ(exact.data->size(), 65536u);
    const auto big = fetch(server.url("/big"), 10, 65536);
    ASSERT_TRUE(big.error);
    EXPECT_EQ(codeOf(big.error), ns::URLErrorCode::dataLengthExceedsMaximum);
}

TEST(URLSessionTest, otherSchemesAreRefusedWithoutATransfer) {
    const auto outcome = fetch("ftp://127.0.0.1/file");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(codeOf(outcome.error), ns::URLErrorCode::unsupportedURL);
}

}  // namespace
