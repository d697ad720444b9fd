// Stand-in for Foundation's URL value types: URL (file and web URLs), URLComponents,
// URLQueryItem, URLRequest, the HTTP cookie store and the web-socket close codes.
// Texts are split by RFC 3986's grammar (Appendix B) and must consist of its characters:
// unreserved and reserved ones and well-formed percent escapes; anything else (a space,
// non-ASCII text) does not parse, as on the platform. Relative references parse too and
// have no scheme. File URLs are made from paths and give paths back; a relative path is
// taken relative to the current directory.
// Not covered: resolving against base URLs, IDNA host names, URL bookmarks, most resource
// values (only the exclusion from backup, see setExcludedFromBackup).
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

// Percent-encodes every byte of the UTF-8 text that is not one of the ASCII characters in
// `allowed` ("%" and two upper-case hexadecimal digits); none when the text is not UTF-8.
std::optional<std::string> addingPercentEncoding(std::string_view text, std::string_view allowed);
// None when an escape is malformed or the decoded bytes are not UTF-8.
std::optional<std::string> removingPercentEncoding(std::string_view text);

// The platform's allowed sets as ASCII characters: letters, digits and these.
namespace urlAllowed {
inline constexpr std::string_view unreservedMarks = "-._~";
std::string_view query();     // ! $ & ' ( ) * + , - . / : ; = ? @ _ ~
std::string_view path();      // ! $ & ' ( ) * + , - . / : ; = @ _ ~
std::string_view fragment();  // as query
std::string_view host();      // ! $ & ' ( ) * + , - . : ; = [ ] _ ~
std::string_view user();      // ! $ & ' ( ) * + , - . ; = _ ~
std::string_view password();  // as user
}  // namespace urlAllowed

class URL {
public:
    // URL(string:): none when the text is empty or holds characters outside RFC 3986.
    static std::optional<URL> from(std::string_view text);
    // URL(fileURLWithPath:): a folder that exists gets the directory form.
    static URL fileURL(const std::filesystem::path& path);
    // URL(fileURLWithPath:isDirectory:): the directory form's path ends with "/".
    static URL fileURL(const std::filesystem::path& path, bool isDirectory);

    const std::string& absoluteString() const { return text_; }
    std::optional<std::string> scheme() const;
    std::optional<std::string> host() const;
    std::optional<int> port() const;
    // The path, percent escapes decoded ("/a b/c" for "file:///a%20b/c").
    std::string path() const;
    std::optional<std::string> query() const;  // still percent-encoded
    std::optional<std::string> fragment() const;
    bool isFileURL() const;
    bool hasDirectoryPath() const;
    // The path as a file-system path (for the file utilities).
    std::filesystem::path filePath() const { return std::filesystem::path(path()); }

    std::string lastPathComponent() const;
    std::string pathExtension() const;
    // The component is percent-encoded for the path; a file URL keeps its directory form
    // when `isDirectory` says so.
    URL appendingPathComponent(std::string_view component, bool isDirectory = false) const;
    URL deletingLastPathComponent() const;
    URL appendingPathExtension(std::string_view extension) const;
    URL deletingPathExtension() const;

    // Marks the file or folder as one that backups may leave out: a folder gets a cache
    // directory tag ("CACHEDIR.TAG"), a file the extended attribute "user.xdg.robots.backup"
    // set to "false". Throws FileError when the item is missing or cannot be marked.
    void setExcludedFromBackup() const;
    // The canonical path of the file (links and "." / ".." resolved); throws FileError
    // when the file does not exist.
    std::filesystem::path canonicalPath() const;

    auto operator<=>(const URL& other) const { return text_ <=> other.text_; }
    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    friend class URLComponents;
    explicit URL(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;
    bool operator==(const URLQueryItem&) const = default;
};

class URLComponents {
public:
    URLComponents() = default;
    // None when the text does not parse as a URL.
    static std::optional<URLComponents> from(std::string_view text);
    static std::optional<URLComponents> from(const URL& url) { return from(url.absoluteString()); }

    std::optional<std::string> scheme, user, password, host;
    std::optional<int> port;
    std::string percentEncodedPath;
    std::optional<std::string> percentEncodedQuery, fragment;

    // Split at "&", then at the first "="; names and values percent-decoded ("+" stays).
    // None when there is no query.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    // Names and values percent-encoded for the query, "&", "=", "+" and "#" included;
    // none removes the query.
    void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);

    // The joined text; none when the parts do not form a URL (a path without leading "/"
    // after an authority, for example).
    std::optional<URL> url() const;
    std::string string() const;
};

enum class URLRequestCachePolicy { useProtocolCachePolicy, reloadIgnoringLocalAndRemoteCacheData };

struct URLRequest {
    std::optional<URL> url;
    std::string httpMethod = "GET";
    double timeoutInterval = 60;
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::useProtocolCachePolicy;
    std::map<std::string, std::string> allHTTPHeaderFields;
};

struct HTTPCookie {
    std::string name, value, domain, path = "/";
    bool operator==(const HTTPCookie&) const = default;
};

// The process's cookies, kept in memory in the order they were set; setting a cookie of the
// same name, domain and path replaces it.
class HTTPCookieStorage {
public:
    static HTTPCookieStorage& shared();
    std::optional<std::vector<HTTPCookie>> cookies() const;
    void setCookie(const HTTPCookie& cookie);
    void deleteCookie(const HTTPCookie& cookie);

private:
    mutable std::mutex mutex_;
    std::vector<HTTPCookie> cookies_;
};

// URLSessionWebSocketTask.CloseCode: any raw value, with the defined ones named.
struct WebSocketCloseCode {
    int rawValue = 0;
    static constexpr int invalid = 0, normalClosure = 1000, goingAway = 1001, protocolError = 1002,
                         unsupportedData = 1003, noStatusReceived = 1005, abnormalClosure = 1006,
                         invalidFramePayloadData = 1007, policyViolation = 1008, messageTooBig = 1009,
                         mandatoryExtensionMissing = 1010, internalServerError = 1011, tlsHandshakeFailure = 1015;
};

}  // namespace ns
