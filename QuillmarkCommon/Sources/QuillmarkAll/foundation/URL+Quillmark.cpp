/*
 * Builds, edits and takes apart URLs, and adds small helpers for requests, close codes and
 * cookies. Both urlFu forms try homeForm first and otherwise take the path as it stands. The
 * request functions go through editedQuery, which splits the URL, lets a callback change the item
 * list and puts the URL together again; the request verbs that change their argument assign the
 * result of the matching copying form. Failures end in different ways: an absent result, the input
 * given back, an exception, or the end of the process.
 */
#include "QuillmarkAll/foundation/URL+Quillmark.h"

#include "QuillmarkAll/foundation/FileDiagnostics.h"
#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "foundation/Fatal.h"
#include "text/CaseMapping.h"
#include "text/Collation.h"

#include <cstdio>

namespace qm {

namespace fs = std::filesystem;

// Each component is appended to the result of the one before, so the order matters; an empty list
// gives the URL back.
ns::URL appendingPathComponents(const ns::URL& url, const std::vector<std::string>& components) {
    ns::URL out = url;
    for (const auto& c : components) out = out.appendingPathComponent(c);
    return out;
}

std::optional<ns::URL> addIsExcludedFromBackupResourceValue(const ns::URL& url, const ns::FileManager* fileManager) {
    const ns::FileManager& fm = fileManager ? *fileManager : ns::FileManager::defaultManager();
    const std::string path = url.path();
    if (!fm.fileExists(url.filePath())) {
        std::printf("📮📮📮 Error %s cannot be excluded, because it does not exist.\n", path.c_str());
        return std::nullopt;
    }
    ns::URL copy = url;
    try {
        copy.setExcludedFromBackup();
    } catch (const ns::FileError& e) {
        std::printf("📮📮📮 Error excluding %s from backup: %s\n", path.c_str(), e.description().c_str());
        return std::nullopt;
    }
    return copy;
}

namespace {

// None means the path has no home shorthand, and urlFu then uses it unchanged. "~/a/b" loses its
// first two characters and becomes a/b below the home folder; a bare "~" is a folder whatever
// isDirectory says.
std::optional<ns::URL> homeForm(std::string_view path, std::optional<bool> isDirectory) {
    const fs::path home = ns::FileManager::defaultManager().homeDirectoryForCurrentUser();
    if (path == "~") return ns::URL::fileURL(home, true);
    if (path.starts_with("~/")) {
        const fs::path full = home / std::string(path.substr(2));
        return isDirectory ? ns::URL::fileURL(full, *isDirectory) : ns::URL::fileURL(full);
    }
    return std::nullopt;
}

}  // namespace

ns::URL urlFu(std::string_view path) {
    if (auto url = homeForm(path, std::nullopt)) return *url;
    return ns::URL::fileURL(fs::path(std::string(path)));
}

ns::URL urlFu(std::string_view path, bool isDirectory) {
    if (auto url = homeForm(path, isDirectory)) return *url;
    return ns::URL::fileURL(fs::path(std::string(path)), isDirectory);
}

ns::URL urlStringForced(std::string_view text) {
    auto url = ns::URL::from(text);
    if (!url) qm::fatal("Cannot create URL from: \"" + std::string(text) + "\"");
    return *url;
}

bool isImageUrl(const ns::URL& url) {
    const std::string ext = text::lowercased(url.pathExtension());
    return ext == "jpg" || ext == "png" || ext == "jpeg";
}

ns::URL removingEndingSlash(const ns::URL& url) {
    if (!url.hasDirectoryPath()) return url;
    return ns::URL::fileURL(url.filePath(), true);
}

ns::URL replacingLastPathComponent(const ns::URL& url, std::string_view component) {
    return url.deletingLastPathComponent().appendingPathComponent(component);
}

ns::URL replacingPathExtension(const ns::URL& url, std::string_view extension) {
    return url.deletingPathExtension().appendingPathExtension(extension);
}

// The returned URL is no proof that the folder exists, because a failure only reaches the log.
ns::URL ensureExistence(const ns::URL& url) {
    try {
        ns::FileManager::defaultManager().createDirectory(url.filePath(), true);
    } catch (const ns::FileError& e) {
        filediag::importantLog("Couldn't create dir " + url.path() + ": " + e.localizedDescription());
    }
    return url;
}

ns::URL ensureExistenceOfDir(const ns::URL& url) {
    if (url.absoluteString().ends_with('/')) ensureExistence(url);
    else ensureExistence(url.deletingLastPathComponent());
    return url;
}

ns::URL caseCorrectedAndAbsolute(const ns::URL& url) {
    fs::path canonical;
    try {
        canonical = url.canonicalPath();
    } catch (const std::exception& e) {
        throw SimpleError("Cannot access \"" + url.path() + "\" " + properDescription(e));
    }
    return urlFu(canonical.string());
}

std::optional<ns::URL> fromSafariUrlString(std::string_view text) {
    if (auto url = ns::URL::from(text)) return url;
    if (!text.starts_with("http")) return std::nullopt;
    const auto slash = text.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // Exactly these stay; a percent sign in the piece is encoded too.
    static constexpr std::string_view kept = "#!$&'()*+,-./:;=?@_~";
    const auto encoded = ns::addingPercentEncoding(text.substr(slash + 1), kept);
    if (!encoded) return std::nullopt;
    return ns::URL::from(std::string(text.substr(0, slash)) + "/" + *encoded);
}

// The prefix test compares plain text, so the character after it must prove the boundary. "/a/b/c"
// against "/a/b" leaves "/c" and gives "c"; against "/" it leaves "a/b/c", accepted because the
// base itself ends with a slash. Neither path is normalised here.
std::optional<std::string> pathRelativeTo(const ns::URL& url, const ns::URL& base) {
    const std::string path = url.path(), basePath = base.path();
    if (!path.starts_with(basePath)) return std::nullopt;
    std::string rest = path.substr(basePath.size());
    if (rest.empty()) return rest;
    if (rest.front() == '/') return rest.substr(1);
    if (basePath.ends_with('/')) return rest;
    return std::nullopt;  // "/a/bc" does not lie below "/a/b"
}

std::optional<std::string> queryParameterValue(const ns::URL& url, std::string_view name) {
    const auto components = ns::URLComponents::from(url);
    if (!components) return std::nullopt;
    const auto items = components->queryItems();
    if (!items) return std::nullopt;
    // The first matching name ends the search, so none can also mean that this item has no value.
    for (const auto& item : *items)
        if (text::localizedStandardCompare(item.name, name) == 0) return item.value;
    return std::nullopt;
}

namespace UrlSort {
namespace {
// Equal last components are ordered by the full path. The comparators test strictly below or above
// 0, so equal URLs yield false both ways, as std::sort requires.
int byLast(const ns::URL& lhs, const ns::URL& rhs) {
    const int c = text::localizedCaseInsensitiveCompare(lhs.lastPathComponent(), rhs.lastPathComponent());
    return c != 0 ? c : text::localizedCaseInsensitiveCompare(lhs.path(), rhs.path());
}
}  // namespace
bool byPath(const ns::URL& lhs, const ns::URL& rhs) { return text::localizedCaseInsensitiveCompare(lhs.path(), rhs.path()) < 0; }
bool byPath_desc(const ns::URL& lhs, const ns::URL& rhs) {
    return text::localizedCaseInsensitiveCompare(lhs.path(), rhs.path()) > 0;
}
bool byLastPathComponent(const ns::URL& lhs, const ns::URL& rhs) { return byLast(lhs, rhs) < 0; }
bool byLastPathComponent_desc(const ns::URL& lhs, const ns::URL& rhs) { return byLast(lhs, rhs) > 0; }
}  // namespace UrlSort

std::string qmBuildQueryStringFrom(const std::map<std::string, std::string>& dictionary) {
    static const std::string allowed = [] {
        std::string s(ns::urlAllowed::query());
        std::erase_if(s, [](char c) { return c == '&' || c == '=' || c == '+'; });
        return s;
    }();
    std::string out;
    for (const auto& [key, value] : dictionary) {
        const auto k = ns::addingPercentEncoding(key, allowed), v = ns::addingPercentEncoding(value, allowed);
        // A pair that cannot be encoded is left out whole. Testing out rather than counting pairs
        // gives the first accepted one its "?". {a: "1&2", b: "x"} becomes "?a=1%262&b=x".
        if (!k || !v) continue;
        out += out.empty() ? "?" : "&";
        out += *k + "=" + *v;
    }
    return out;
}

// Reading into a map and writing back with setQueryDictionary is not neutral: repeated names
// shrink to one, the order becomes that of the keys, and an item without value gets an empty one.
std::map<std::string, std::string> queryDictionary(const ns::URLComponents& components) {
    std::map<std::string, std::string> out;
    for (const auto& item : components.queryItems().value_or(std::vector<ns::URLQueryItem>{}))
        out[item.name] = item.value.value_or("");
    return out;
}

// Replaces the whole item list; names missing from the dictionary are gone afterwards.
void setQueryDictionary(ns::URLComponents& components, const std::map<std::string, std::string>& dictionary) {
    std::vector<ns::URLQueryItem> items;
    for (const auto& [key, value] : dictionary) items.push_back({key, value});
    components.setQueryItems(items);
}

void appendQueryItem(ns::URLComponents& components, const std::string& name, const std::optional<std::string>& value) {
    auto items = components.queryItems().value_or(std::vector<ns::URLQueryItem>{});
    items.push_back({name, value});
    components.setQueryItems(items);
}

// Adds an item even when the key is already present and leaves the older one in place;
// queryDictionary then reports the newer value, as the last one wins.
void appendToQueryDictionary(ns::URLComponents& components, const std::string& key, const std::string& value) {
    appendQueryItem(components, key, value);
}

// The first item of that name decides and later ones are ignored: "debug=0&debug=1" gives false.
// An empty value counts as true.
bool queryItems_booleanFlagValueFor(const ns::URLComponents& components, std::string_view name) {
    const auto items = components.queryItems();
    if (!items) return false;
    const std::string wanted = text::lowercased(name);
    for (const auto& item : *items) {
        if (text::lowercased(item.name) != wanted) continue;
        if (!item.value) return true;
        const std::string v = text::lowercased(*item.value);
        return !(v == "false" || v == "0" || v == "no");
    }
    return false;
}

namespace {

// The edit works on a copy, so the other fields of the request carry over. It is called only once
// the URL has been split, with an empty list when there is no query; a URL that cannot be put
// together again drops the edit and returns the request as given.
template <typename Edit>
ns::URLRequest editedQuery(const ns::URLRequest& request, Edit edit) {
    if (!request.url) return request;
    auto components = ns::URLComponents::from(*request.url);
    if (!components) return request;
    auto items = components->queryItems().value_or(std::vector<ns::URLQueryItem>{});
    edit(items);
    components->setQueryItems(items);
    auto url = components->url();
    if (!url) return request;
    ns::URLRequest copy = request;
    copy.url = *url;
    return copy;
}

}  // namespace

ns::URLRequest insertingQueryParameter(const ns::URLRequest& request, const std::string& name, const std::string& value,
                                       std::size_t at) {
    return editedQuery(request, [&](std::vector<ns::URLQueryItem>& items) {
        // A position equal to the number of items appends; position 1 in a, b gives a, new, b. A
        // request without a usable URL never gets here, so its position is not checked.
        qm::precondition(at <= items.size(), "Query item position out of range");
        items.insert(items.begin() + std::ptrdiff_t(at), ns::URLQueryItem{name, value});
    });
}
void insertQueryParameter(ns::URLRequest& request, const std::string& name, const std::string& value, std::size_t at) {
    request = insertingQueryParameter(request, name, value, at);
}
ns::URLRequest appendingQueryParameter(const ns::URLRequest& request, const std::string& name, const std::string& value) {
    return editedQuery(request, [&](std::vector<ns::URLQueryItem>& items) { items.push_back({name, value}); });
}
void appendQueryParameter(ns::URLRequest& request, const std::string& name, const std::string& value) {
    request = appendingQueryParameter(request, name, value);
}
ns::URLRequest appendingQueryParameters(const ns::URLRequest& request,
                                        const std::vector<std::pair<std::string, std::string>>& parameters) {
    return editedQuery(request, [&](std::vector<ns::URLQueryItem>& items) {
        for (const auto& [k, v] : parameters) items.push_back({k, v});
    });
}
void appendQueryParameters(ns::URLRequest& request, const std::vector<std::pair<std::string, std::string>>& parameters) {
    request = appendingQueryParameters(request, parameters);
}

std::string qmCode(ns::WebSocketCloseCode code) {
    switch (code.rawValue) {
        case 0: return ".invalid";
        case 1000: return ".normalClosure";
        case 1001: return ".goingAway";
        case 1002: return ".protocolError";
        case 1003: return ".unsupportedData";
        case 1005: return ".noStatusReceived";
        case 1006: return ".abnormalClosure";
        case 1007: return ".invalidFramePayloadData";
        case 1008: return ".policyViolation";
        case 1009: return ".messageTooBig";
        case 1010: return ".mandatoryExtensionMissing";
        case 1011: return ".internalServerError";
        case 1015: return ".tlsHandshakeFailure";
        // Codes outside the list keep their number, so 4000 gives "@unknown 4000".
        default: return "@unknown " + std::to_string(code.rawValue);
    }
}

std::string qmCode_withRawValue(ns::WebSocketCloseCode code) {
    return qmCode(code) + "(" + std::to_string(code.rawValue) + ")";
}

// Only the name is compared, exactly and with regard to case; of several cookies with that name,
// for instance from different domains, the first in the storage's list is returned.
std::optional<ns::HTTPCookie> cookie(const ns::HTTPCookieStorage& storage, std::string_view named) {
    const auto all = storage.cookies();
    if (!all) return std::nullopt;
    for (const auto& c : *all)
        if (c.name == named) return c;
    return std::nullopt;
}

// Deletes at most one cookie, the one the look-up returns; no match is no error.
void deleteCookie(ns::HTTPCookieStorage& storage, std::string_view named) {
    if (auto c = cookie(storage, named)) storage.deleteCookie(*c);
}

Url::Url(std::string_view base, std::map<std::string, std::string> parameters)
    : baseUrl(urlStringForced(base)), queryParameters(std::move(parameters)) {}

Url::Url(std::string_view base, const std::map<std::string, std::optional<std::string>>& parameters)
    : baseUrl(urlStringForced(base)) {
    for (const auto& [k, v] : parameters)
        if (v) queryParameters[k] = *v;
}

// When the base cannot be split or put together again it comes back as it is, without the
// parameters, and nothing is logged.
ns::URL Url::vendURL() const {
    auto components = ns::URLComponents::from(baseUrl);
    if (!components) return baseUrl;
    setQueryDictionary(*components, queryParameters);
    return components->url().value_or(baseUrl);
}

}  // namespace qm
