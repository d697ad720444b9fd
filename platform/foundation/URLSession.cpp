#include "foundation/URLSession.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

namespace ns {

namespace {

void ensureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

constexpr int maximumRedirects = 5;

struct Transfer {
    std::vector<std::uint8_t> body;
    std::size_t limit = 0;
    bool tooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->limit && transfer->body.size() + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    transfer->body.insert(transfer->body.end(), data, data + bytes);
    return bytes;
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
    if (resumed_.exchange(true)) return;
    workers_.async([self = shared_from_this()] { self->run(); });
}

void URLSessionDataTask::run() {
    auto finish = [this](std::optional<std::vector<std::uint8_t>> data, std::optional<HTTPURLResponse> response,
                         std::exception_ptr error) {
        delegateQueue_.async([completion = std::move(completion_), data = std::move(data),
                              response = std::move(response), error]() mutable {
            if (completion) completion(std::move(data), std::move(response), error);
        });
    };
    if (!request_.url) {
        finish(std::nullopt, std::nullopt, std::make_exception_ptr(URLError(URLErrorCode::badURL, "No URL")));
        return;
    }
    const auto scheme = request_.url->scheme().value_or("");
    if (scheme != "http" && scheme != "https") {
        finish(std::nullopt, std::nullopt,
               std::make_exception_ptr(URLError(URLErrorCode::unsupportedURL, "Unsupported URL scheme")));
        return;
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        finish(std::nullopt, std::nullopt, std::make_exception_ptr(URLError(URLErrorCode::unknown, "No curl handle")));
        return;
    }
    Transfer transfer;
    transfer.limit = maximumResponseBytes_;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request_.allHTTPHeaderFields)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());

    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one at a time, so that each target can be checked
    // before a byte is sent to it.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (request_.timeoutInterval > 0 && std::isfinite(request_.timeoutInterval))
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::ceil(request_.timeoutInterval * 1000)));
    if (request_.httpMethod == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    else if (request_.httpMethod != "GET") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request_.httpMethod.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    URL current = *request_.url;
    CURLcode result = CURLE_OK;
    long status = 0;
    std::exception_ptr refused;
    for (int redirects = 0;; ++redirects) {
        transfer.body.clear();
        curl_easy_setopt(curl, CURLOPT_URL, current.absoluteString().c_str());
        result = curl_easy_perform(curl);
        if (result != CURLE_OK) break;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (status < 300 || status > 399 || !location) break;
        if (redirects == maximumRedirects) {
            refused = std::make_exception_ptr(
                URLError(URLErrorCode::httpTooManyRedirects, "Number of redirects hit maximum amount"));
            break;
        }
        const auto next = URL::from(location);
        const auto nextScheme = next ? next->scheme().value_or("") : "";
        // A secure request never continues in the clear.
        const bool allowed = next && (nextScheme == "https" || (nextScheme == "http" && current.scheme() == "http")) &&
                             (!redirectCheck_ || redirectCheck_(current, *next));
        if (!allowed) {
            refused = std::make_exception_ptr(URLError(URLErrorCode::unsupportedURL,
                                                       "Redirect from " + current.absoluteString() + " refused"));
            break;
        }
        if (status == 303 && request_.httpMethod != "HEAD") {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }
        current = *next;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (refused) {
        finish(std::nullopt, std::nullopt, refused);
        return;
    }
    if (transfer.tooLarge) {
        finish(std::nullopt, std::nullopt,
               std::make_exception_ptr(URLError(URLErrorCode::dataLengthExceedsMaximum,
                                                "The reply is longer than " + std::to_string(transfer.limit) + " bytes")));
        return;
    }
    if (result != CURLE_OK) {
        std::string text = curl_easy_strerror(result);
        if (errorText[0]) text += std::string(": ") + errorText;
        finish(std::nullopt, std::nullopt, std::make_exception_ptr(URLError(codeFor(result), text)));
        return;
    }
    finish(std::move(transfer.body), HTTPURLResponse{int(status), current}, nullptr);
}

}  // namespace ns
