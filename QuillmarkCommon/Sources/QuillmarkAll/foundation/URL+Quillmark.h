// The library's operations on the platform's URL types: file URLs from paths with the
// home-folder shorthand, path editing, exclusion from backup, query texts and query items,
// request editing, web-socket close-code names, cookie look-ups, and two small records.
// Swift's -ing forms return a changed copy; the plain verbs change their argument.
#pragma once

#include "foundation/FileManager.h"
#include "foundation/URL.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

// ---- File URLs and paths

ns::URL appendingPathComponents(const ns::URL& url, const std::vector<std::string>& components);
template <typename... S>
ns::URL appendingPathComponents(const ns::URL& url, const S&... components) {
    return appendingPathComponents(url, std::vector<std::string>{std::string(std::string_view(components))...});
}

// The URL marked as excluded from backup, or none (with a line on standard output) when
// nothing is at its path or the mark cannot be set.
std::optional<ns::URL> addIsExcludedFromBackupResourceValue(const ns::URL& url, const ns::FileManager* fileManager = nullptr);

// URL.init(fu:): "~" is the home folder, "~/rest" lies in it; anything else ("~ann"
// included) is a path as it stands, relative ones taken from the current directory.
ns::URL urlFu(std::string_view path);
ns::URL urlFu(std::string_view path, bool isDirectory);
inline ns::URL makeFileUrl(std::string_view path) { return urlFu(path); }
// Stops with "Cannot create URL from: "text"" when the text is no URL.
ns::URL urlStringForced(std::string_view text);

// The path extension, lower-cased, is jpg, png or jpeg.
bool isImageUrl(const ns::URL& url);
ns::URL removingEndingSlash(const ns::URL& url);
ns::URL replacingLastPathComponent(const ns::URL& url, std::string_view component);
ns::URL replacingPathExtension(const ns::URL& url, std::string_view extension);
// Creates the folder with its parents; a failure is logged and the URL comes back as given.
ns::URL ensureExistence(const ns::URL& url);
// The folder itself when the URL ends with "/", otherwise the folder that holds it.
ns::URL ensureExistenceOfDir(const ns::URL& url);
// Throws SimpleError "Cannot access "path" " + the reason when the item cannot be reached.
ns::URL caseCorrectedAndAbsolute(const ns::URL& url);
// A URL from text pasted out of a browser's address field: its last piece percent-encoded
// when the text does not parse as it is.
std::optional<ns::URL> fromSafariUrlString(std::string_view text);
// The path below the base's path, which must end at a component boundary there ("/a/b"
// is below "/a", "/ab" is not); the empty text for the same path; none otherwise.
std::optional<std::string> pathRelativeTo(const ns::URL& url, const ns::URL& base);
// The value of the first query item whose name equals the given one without regard to case.
std::optional<std::string> queryParameterValue(const ns::URL& url, std::string_view name);

// URL.Sort: comparators for sorting lists of URLs, case-insensitive in the user's locale.
namespace UrlSort {
bool byPath(const ns::URL& lhs, const ns::URL& rhs);
bool byPath_desc(const ns::URL& lhs, const ns::URL& rhs);
bool byLastPathComponent(const ns::URL& lhs, const ns::URL& rhs);
bool byLastPathComponent_desc(const ns::URL& lhs, const ns::URL& rhs);
}  // namespace UrlSort

// ---- Query texts and items

// "?" + key=value pairs joined with "&", in ascending key order, keys and values
// percent-encoded for a query with "&", "=" and "+" encoded too (so that no value can add
// a parameter of its own); the empty text for no entries.
std::string qmBuildQueryStringFrom(const std::map<std::string, std::string>& dictionary);

// Each item's name to its value (the empty text for none); a later item of the same name
// wins.
std::map<std::string, std::string> queryDictionary(const ns::URLComponents& components);
void setQueryDictionary(ns::URLComponents& components, const std::map<std::string, std::string>& dictionary);
void appendToQueryDictionary(ns::URLComponents& components, const std::string& key, const std::string& value);
void appendQueryItem(ns::URLComponents& components, const std::string& name, const std::optional<std::string>& value);
inline ns::URLQueryItem URLQueryItem(std::string name, std::optional<std::string> value) {
    return ns::URLQueryItem{std::move(name), std::move(value)};
}
// True for an item without value or with any value but false, 0 and no (in any case).
bool queryItems_booleanFlagValueFor(const ns::URLComponents& components, std::string_view name);

// ---- Requests: each leaves a request without URL, or with one that does not split, as it is.

// The position must lie between 0 and the number of items; outside it the process stops.
ns::URLRequest insertingQueryParameter(const ns::URLRequest& request, const std::string& name, const std::string& value,
                                       std::size_t at);
void insertQueryParameter(ns::URLRequest& request, const std::string& name, const std::string& value, std::size_t at);
ns::URLRequest appendingQueryParameter(const ns::URLRequest& request, const std::string& name, const std::string& value);
void appendQueryParameter(ns::URLRequest& request, const std::string& name, const std::string& value);
ns::URLRequest appendingQueryParameters(const ns::URLRequest& request,
                                        const std::vector<std::pair<std::string, std::string>>& parameters);
void appendQueryParameters(ns::URLRequest& request, const std::vector<std::pair<std::string, std::string>>& parameters);

// ---- Web-socket close codes and cookies

// ".normalClosure" and the other names; "@unknown 1004" for others.
std::string qmCode(ns::WebSocketCloseCode code);
// qmCode + "(" raw value ")".
std::string qmCode_withRawValue(ns::WebSocketCloseCode code);

std::optional<ns::HTTPCookie> cookie(const ns::HTTPCookieStorage& storage, std::string_view named);
void deleteCookie(ns::HTTPCookieStorage& storage, std::string_view named);

// ---- Records

struct Url {
    ns::URL baseUrl;
    std::map<std::string, std::string> queryParameters;

    // The base text must be a URL; otherwise the process stops as urlStringForced does.
    Url(std::string_view base, std::map<std::string, std::string> parameters);
    // Entries without value are left out.
    Url(std::string_view base, const std::map<std::string, std::optional<std::string>>& parameters);

    // The base with its query replaced by one item per parameter.
    ns::URL vendURL() const;
};

struct NamedLink {
    std::string name;
    ns::URL url;
};

}  // namespace qm
