// Stand-in for URLSession's data tasks, on libcurl. A task runs its transfer on a worker
// thread of the session and calls its completion once, on the session's own serial
// queue, whatever happened (a redirect check that threw gives its exception as the error).
// TLS is verified (peer and host) against the system's CA store, redirects are followed
// at most five times, never from https to http and only where the task's redirect check
// (the platform delegate's willPerformHTTPRedirection) allows; the request's own header
// fields go only to addresses of its scheme, host and port. Proxies come from the
// environment as curl reads them. Not covered: upload, download and web-socket tasks,
// delegates, background sessions, cookies, HTTP caching (every request goes out).
#pragma once

#include "foundation/Dispatch.h"
#include "foundation/URL.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ns {

// NSURLErrorDomain's codes for the failures a transfer can meet.
enum class URLErrorCode {
    unknown = -1,
    cancelled = -999,
    badURL = -1000,
    timedOut = -1001,
    unsupportedURL = -1002,
    cannotFindHost = -1003,
    cannotConnectToHost = -1004,
    networkConnectionLost = -1005,
    httpTooManyRedirects = -1007,
    dataLengthExceedsMaximum = -1103,
    secureConnectionFailed = -1200,
    serverCertificateUntrusted = -1202,
};

// A failed transfer; the message is curl's description of what went wrong.
class URLError : public std::runtime_error {
public:
    URLError(URLErrorCode code, const std::string& description) : std::runtime_error(description), code_(code) {}
    URLErrorCode code() const { return code_; }

private:
    URLErrorCode code_;
};

struct HTTPURLResponse {
    int statusCode = 0;
    URL url;  // after redirects
};

class URLSessionDataTask : public std::enable_shared_from_this<URLSessionDataTask> {
public:
    using Completion =
        std::function<void(std::optional<std::vector<std::uint8_t>>, std::optional<HTTPURLResponse>, std::exception_ptr)>;

    // Starts the transfer; later calls do nothing.
    void resume();
    // A reply body longer than this ends the transfer with dataLengthExceedsMaximum.
    void setMaximumResponseBytes(std::size_t bytes) { maximumResponseBytes_ = bytes; }
    // Asked before each redirect is followed; false ends the transfer with an
    // unsupportedURL error and nothing is sent to the new address.
    using RedirectCheck = std::function<bool(const URL& from, const URL& to)>;
    void setRedirectCheck(RedirectCheck check) { redirectCheck_ = std::move(check); }

private:
    friend class URLSession;
    URLSessionDataTask(URLRequest request, Completion completion, dispatch::Queue workers, dispatch::Queue delegateQueue)
        : request_(std::move(request)),
          completion_(std::move(completion)),
          workers_(std::move(workers)),
          delegateQueue_(std::move(delegateQueue)) {}
    // What the completion is given.
    struct Outcome {
        std::optional<std::vector<std::uint8_t>> data;
        std::optional<HTTPURLResponse> response;
        std::exception_ptr error;
    };
    void run();
    Outcome perform();
    // Hands the outcome to the completion on the delegate queue, once.
    void finish(Outcome outcome);

    URLRequest request_;
    Completion completion_;
    dispatch::Queue workers_;
    dispatch::Queue delegateQueue_;
    std::size_t maximumResponseBytes_ = 0;  // 0: no limit
    RedirectCheck redirectCheck_;
    std::atomic<bool> resumed_{false};
};

class URLSession {
public:
    static URLSession& shared();

    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request, URLSessionDataTask::Completion completion);
    // The serial queue the completions run on.
    const dispatch::Queue& delegateQueue() const { return delegateQueue_; }

private:
    URLSession();
    dispatch::Queue workers_;
    dispatch::Queue delegateQueue_;
};

}  // namespace ns
