/*
 * Runs HTTP and HTTPS requests with libcurl and reports each result through a completion. A task
 * does nothing until resume puts run on the worker queue; perform does the blocking transfer
 * there, and finish passes the outcome on to the delegate queue. Failures travel as an exception
 * pointer inside the outcome, and run turns thrown exceptions into the same form. Redirects are
 * followed in perform's own loop, which reuses one curl handle for all hops.
 */
#include "foundation/URLSession.h"

#include "foundation/CHandle.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <curl/curl.h>

#include <cctype>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>

namespace ns {

namespace {

// libcurl's global setup has to precede its other calls and must not run twice at once. The
// session's constructor calls this, so it is done before any task exists.
void ensureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// CURLE_WRITE_ERROR has no case of its own and would come out as unknown; perform therefore looks
// at tooLarge before it maps the result.
URLErrorCode codeFor(CURLcode result) {
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT: return URLErrorCode::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return URLErrorCode::cannotFindHost;
    case CURLE_COULDNT_CONNECT: return URLErrorCode::cannotConnectToHost;
    case CURLE_URL_MALFORMAT: return URLErrorCode::badURL;
    case CURLE_UNSUPPORTED_PROTOCOL: return URLErrorCode::unsupportedURL;
    case CURLE_TOO_MANY_REDIRECTS: return URLErrorCode::httpTooManyRedirects;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return URLErrorCode::networkConnectionLost;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return URLErrorCode::serverCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED: return URLErrorCode::secureConnectionFailed;
    default: return URLErrorCode::unknown;
    }
}

// The loop counts from 0, so five redirects are followed, six requests in all, and a sixth
// redirect fails.
constexpr int maximumRedirects = 5;

using CurlEasy = CHandle<CURL, curl_easy_cleanup>;
using CurlHeaders = CHandle<curl_slist, curl_slist_free_all>;

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista.platform", "URLSession");
    return l;
}

// Shared between perform and writeBody through curl's user pointer. A limit of 0 means no limit;
// tooLarge records why the callback broke the transfer off.
struct Transfer {
    std::vector<std::uint8_t> body;
    std::size_t limit = 0;
    bool tooLarge = false;
};

// A body that cannot be kept (no memory left for it) ends the transfer with a write error.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    return guarded(logger(), "curl's write callback", size_t(0), [&] {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // Tested before anything is stored, so the body does not grow past the limit. With a limit
        // of 10 and 6 bytes held, 4 more are accepted and 5 are refused.
        if (transfer->limit && transfer->body.size() + bytes > transfer->limit) {
            transfer->tooLarge = true;
            return size_t(0);  // curl ends the transfer with a write error
        }
        transfer->body.insert(transfer->body.end(), data, data + bytes);
        return bytes;
    });
}

std::string lowercased(std::optional<std::string> text) {
    std::string s = text.value_or("");
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can have.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int portOf(const URL& url) {
    if (const auto port = url.port()) return *port;
    return lowercased(url.scheme()) == "https" ? 443 : 80;
}

// Scheme, host and port, the scheme's default port when none is given.
bool sameOrigin(const URL& a, const URL& b) {
    return lowercased(a.scheme()) == lowercased(b.scheme()) && lowercased(a.host()) == lowercased(b.host()) &&
           portOf(a) == portOf(b);
}

}  // namespace

URLSession& URLSession::shared() {
    static URLSession* session = new URLSession();  // lives as long as the process
    return *session;
}

URLSession::URLSession()
    : workers_("URLSession.workers", dispatch::Attributes::concurrent), delegateQueue_("URLSession.delegateQueue") {
    ensureCurlGlobal();
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request, URLSessionDataTask::Completion completion) {
    return std::shared_ptr<URLSessionDataTask>(
        new URLSessionDataTask(std::move(request), std::move(completion), workers_, delegateQueue_));
}

void URLSessionDataTask::resume() {
    // The exchange lets one call through even when several threads resume at once; later calls do
    // nothing.
    if (resumed_.exchange(true)) return;
    // The captured pointer keeps the task alive until run returns, even if the caller drops its
    // own. It requires that the task is owned by a shared_ptr, as dataTask arranges.
    workers_.async([self = shared_from_this()] { self->run(); });
}

void URLSessionDataTask::run() {
    // Whatever happens, a redirect check that throws included, the completion hears of it.
    Outcome outcome;
    try {
        outcome = perform();
    } catch (...) {
        outcome = {std::nullopt, std::nullopt, std::current_exception()};
    }
    finish(std::move(outcome));
}

void URLSessionDataTask::finish(Outcome outcome) {
    // Emptying the member means the completion is called once at most and the task no longer holds
    // on to what it captured.
    auto completion = std::exchange(completion_, nullptr);
    if (!completion) return;
    // The lambda is mutable so that body and response can be moved out to the completion rather
    // than copied.
    delegateQueue_.async([completion = std::move(completion), outcome = std::move(outcome)]() mutable {
        completion(std::move(outcome.data), std::move(outcome.response), outcome.error);
    });
}

URLSessionDataTask::Outcome URLSessionDataTask::perform() {
    const auto failure = [](URLError error) -> Outcome {
        return {std::nullopt, std::nullopt, std::make_exception_ptr(std::move(error))};
    };
    if (!request_.url) return failure(URLError(URLErrorCode::badURL, "No URL"));
    const auto scheme = request_.url->scheme().value_or("");
    if (scheme != "http" && scheme != "https") return failure(URLError(URLErrorCode::unsupportedURL, "Unsupported URL scheme"));

    const CurlEasy handle(curl_easy_init());
    CURL* curl = handle.get();
    if (!curl) return failure(URLError(URLErrorCode::unknown, "No curl handle"));
    Transfer transfer;
    transfer.limit = maximumResponseBytes_;
    char errorText[CURL_ERROR_SIZE] = {0};
    CurlHeaders headers;
    for (const auto& [name, value] : request_.allHTTPHeaderFields) {
        // A failed append returns null and leaves the old list intact, still owned by `headers`,
        // so throwing here leaks nothing.
        curl_slist* longer = curl_slist_append(headers.get(), (name + ": " + value).c_str());
        if (!longer) throw std::bad_alloc();
        (void)headers.release();
        headers.reset(longer);
    }

    // Keeps curl from using signals for its timeouts, which would not work with transfers on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one at a time, so that each target can be checked
    // before a byte is sent to it.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Rounded up because curl takes 0 as no timeout: 0.0004 seconds becomes 1 ms, not 0. Zero,
    // negative and infinite intervals set no limit.
    if (request_.timeoutInterval > 0 && std::isfinite(request_.timeoutInterval))
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::ceil(request_.timeoutInterval * 1000)));
    // A custom method name alone would leave curl waiting for a body that a HEAD reply does not
    // have; NOBODY tells it not to.
    if (request_.httpMethod == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    else if (request_.httpMethod != "GET") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request_.httpMethod.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    URL current = *request_.url;
    CURLcode result = CURLE_OK;
    long status = 0;
    for (int redirects = 0;; ++redirects) {
        // Drops the body of the redirect reply before, so that only the last reply's bytes are
        // returned.
        transfer.body.clear();
        curl_easy_setopt(curl, CURLOPT_URL, current.absoluteString().c_str());
        // The request's own headers (credentials, say) are meant for its own origin only.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, sameOrigin(current, *request_.url) ? headers.get() : nullptr);
        result = curl_easy_perform(curl);
        if (result != CURLE_OK) break;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        // curl gives the target as an absolute URL, relative Location headers already resolved.
        // The string belongs to the handle, so it is copied into `next` before the handle is used
        // again.
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        // A 3xx status without a target, such as 304, is an ordinary reply and goes to the caller.
        if (status < 300 || status > 399 || !location) break;
        if (redirects == maximumRedirects)
            return failure(URLError(URLErrorCode::httpTooManyRedirects, "Number of redirects hit maximum amount"));
        // A target that does not parse gives none here and is refused below like a forbidden one.
        const auto next = URL::from(location);
        const auto nextScheme = next ? next->scheme().value_or("") : "";
        // A secure request never continues in the clear.
        const bool allowed = next && (nextScheme == "https" || (nextScheme == "http" && current.scheme() == "http")) &&
                             (!redirectCheck_ || redirectCheck_(current, *next));
        if (!allowed)
            return failure(
                URLError(URLErrorCode::unsupportedURL, "Redirect from " + current.absoluteString() + " refused"));
        // 303 asks for the result to be fetched with GET, so the custom method is dropped for the
        // remaining hops. HEAD stays HEAD, and other redirect codes keep the method.
        if (status == 303 && request_.httpMethod != "HEAD") {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }
        current = *next;
    }

    // Has to come before the check of `result`: breaking off in writeBody also makes curl report
    // an error, which would hide the real reason.
    if (transfer.tooLarge)
        return failure(URLError(URLErrorCode::dataLengthExceedsMaximum,
                                "The reply is longer than " + std::to_string(transfer.limit) + " bytes"));
    if (result != CURLE_OK) {
        std::string text = curl_easy_strerror(result);
        if (errorText[0]) text += std::string(": ") + errorText;
        return failure(URLError(codeFor(result), text));
    }
    // Any status counts as success here, 404 and 500 included; judging it is up to the completion.
    // The response carries the URL of the last hop, not the one requested.
    return {std::move(transfer.body), HTTPURLResponse{int(status), current}, nullptr};
}

}  // namespace ns
