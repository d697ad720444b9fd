/*
 * Parses, builds and edits URL texts and keeps an in-memory cookie list. A text passes wellFormed
 * before URL::from or URLComponents::from accepts it; the getters then split the stored text again
 * on each call, so a URL holds nothing but its string. Edits change the path alone and put the
 * other parts back through join. The free encoding functions carry bytes between decoded and
 * escaped form, and both refuse text that is not UTF-8. The cookie store shares nothing with the
 * URL code and guards its list with its own mutex.
 */
#include "foundation/URL.h"

#include "foundation/DataFiles.h"
#include "foundation/FileManager.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>

namespace ns {

namespace fs = std::filesystem;

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Valid only after isHex has accepted the character. Setting bit 0x20 turns an upper-case letter
// into its lower-case one: 'B' (0x42) becomes 'b' (0x62), which gives 1 + 10 = 11.
int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// RFC 3986's characters: unreserved, reserved and "%" (checked for its two digits apart).
bool isUrlCharacter(char c) {
    return isAlpha(c) || isDigit(c) || std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// Decodes each sequence to its code point, because the bit patterns alone would let overlong
// forms, surrogates and values above 0x10FFFF through. An empty text is valid.
bool validUtf8(std::string_view s) {
    for (std::size_t k = 0; k < s.size();) {
        const auto c = static_cast<unsigned char>(s[k]);
        if (c < 0x80) {
            ++k;
            continue;
        }
        // n counts the bytes that follow the lead byte, and cp starts with the lead byte's payload
        // bits. For E2 82 AC, n is 2 and cp grows from 0x2 through 0x82 to 0x20AC.
        std::size_t n;
        std::uint32_t cp;
        if ((c >> 5) == 6) n = 1, cp = c & 0x1F;
        else if ((c >> 4) == 14) n = 2, cp = c & 0x0F;
        else if ((c >> 3) == 30) n = 3, cp = c & 0x07;
        else return false;
        // The sequence needs n + 1 bytes from k on. The test comes before the inner loop so that a
        // text cut off in mid-sequence is not read past its end.
        if (s.size() - k <= n) return false;
        for (std::size_t j = 1; j <= n; ++j) {
            const auto d = static_cast<unsigned char>(s[k + j]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Each length has a smallest code point: C0 80 would decode to 0, which belongs in one
        // byte, and is refused. ED A0 80 gives 0xD800, a surrogate, and is refused too.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        k += n + 1;
    }
    return true;
}

// RFC 3986, Appendix B: scheme, authority, path, query and fragment of a reference.
struct Parts {
    // An absent part differs from an empty one: "a?" has an empty query, "a" has none. All members
    // are views into the text given to split, so that text must outlive them.
    std::optional<std::string_view> scheme, authority, query, fragment;
    std::string_view path;
};

bool validScheme(std::string_view s) {
    if (s.empty() || !isAlpha(s[0])) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; });
}

// Cuts the parts off in a fixed order and cannot fail; whatever is left over becomes the path.
// Checking the characters is left to wellFormed.
Parts split(std::string_view text) {
    Parts p;
    // Only a ":" that comes before any "/", "?" or "#" can end a scheme, so "a/b:c" is all path
    // while "a:b/c" has the scheme "a".
    const auto stop = text.find_first_of(":/?#");
    if (stop != std::string_view::npos && text[stop] == ':' && validScheme(text.substr(0, stop))) {
        p.scheme = text.substr(0, stop);
        text.remove_prefix(stop + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const auto end = std::min(text.find_first_of("/?#"), text.size());
        p.authority = text.substr(0, end);
        text.remove_prefix(end);
    }
    // The fragment goes before the query is looked for, since a "?" after "#" belongs to the
    // fragment: "p#f?x" has the fragment "f?x" and no query.
    const auto hash = text.find('#');
    if (hash != std::string_view::npos) {
        p.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    const auto question = text.find('?');
    if (question != std::string_view::npos) {
        p.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    p.path = text;
    return p;
}

struct Authority {
    std::optional<std::string_view> user, password;
    std::string_view host;
    std::optional<std::string_view> port;
};

std::optional<Authority> splitAuthority(std::string_view a) {
    Authority out;
    // The last "@" ends the user information, and the first ":" inside it ends the user, so a
    // password may contain ":" itself.
    const auto at = a.rfind('@');
    if (at != std::string_view::npos) {
        const auto info = a.substr(0, at);
        const auto colon = info.find(':');
        out.user = info.substr(0, colon);
        if (colon != std::string_view::npos) out.password = info.substr(colon + 1);
        a.remove_prefix(at + 1);
    }
    std::size_t hostEnd;
    // An IPv6 address has colons of its own, so the host runs to the closing bracket: "[::1]:80"
    // splits into "[::1]" and "80". The brackets stay part of the host.
    if (a.starts_with('[')) {
        hostEnd = a.find(']');
        if (hostEnd == std::string_view::npos) return std::nullopt;
        ++hostEnd;
    } else {
        hostEnd = std::min(a.find(':'), a.size());
    }
    out.host = a.substr(0, hostEnd);
    if (out.host.find_first_of("[]") != std::string_view::npos && !out.host.starts_with('[')) return std::nullopt;
    a.remove_prefix(hostEnd);
    if (!a.empty()) {
        if (a[0] != ':') return std::nullopt;
        a.remove_prefix(1);
        // Five digits at most keep the later std::stoi calls within int. The range up to 65535 is
        // not checked here but in URLComponents::url.
        if (!std::all_of(a.begin(), a.end(), isDigit) || a.size() > 5) return std::nullopt;
        // A bare ":" after the host is accepted and counts as no port.
        if (!a.empty()) out.port = a;
    }
    return out;
}

// The gate for all parsed text: characters and escapes first, then the structure. Code that splits
// an accepted text can therefore count on splitAuthority succeeding.
bool wellFormed(std::string_view text) {
    if (text.empty()) return false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (!isUrlCharacter(c)) return false;
        // Both digits must lie inside the text, so "%4" at the end fails on the length test before
        // text[k + 2] is read.
        if (c == '%' && (k + 2 >= text.size() || !isHex(text[k + 1]) || !isHex(text[k + 2]))) return false;
    }
    const Parts p = split(text);
    if (p.fragment && p.fragment->find('#') != std::string_view::npos) return false;
    if (p.authority) {
        if (!splitAuthority(*p.authority)) return false;
    } else if (p.path.starts_with("//")) {
        return false;
    }
    // Brackets belong to a host only.
    auto noBrackets = [](std::optional<std::string_view> s) { return !s || s->find_first_of("[]") == std::string_view::npos; };
    return noBrackets(p.path) && noBrackets(p.query) && noBrackets(p.fragment);
}

// The counterpart of split with another path put in. Parts that are present but empty keep their
// "?", "#" or "//", so an unchanged path gives the original text back.
std::string join(const Parts& p, std::string_view path) {
    std::string out;
    if (p.scheme) out.append(*p.scheme).append(":");
    if (p.authority) out.append("//").append(*p.authority);
    out.append(path);
    if (p.query) out.append("?").append(*p.query);
    if (p.fragment) out.append("#").append(*p.fragment);
    return out;
}

// Escapes can be well formed and still decode to bytes that are not UTF-8, such as "%FF"; the text
// is then handed out undecoded instead of being lost.
std::string decodedOrRaw(std::string_view s) { return removingPercentEncoding(s).value_or(std::string(s)); }

// Removes one slash at most and leaves "/" alone, so the root does not turn into an empty path.
std::string_view withoutTrailingSlash(std::string_view path) {
    if (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    return path;
}

}  // namespace

namespace urlAllowed {
// "%" is in none of these sets, so encoding a text that already holds escapes escapes them again.
// "?" is missing from the path set because it would start the query there.
std::string_view query() { return "!$&'()*+,-./:;=?@_~"; }
std::string_view path() { return "!$&'()*+,-./:;=@_~"; }
std::string_view fragment() { return "!$&'()*+,-./:;=?@_~"; }
std::string_view host() { return "!$&'()*+,-.:;=[]_~"; }
// ":", "/" and "@" are left out because they would end the user information or be taken for its
// inner divider.
std::string_view user() { return "!$&'()*+,-.;=_~"; }
std::string_view password() { return "!$&'()*+,-.;=_~"; }
}  // namespace urlAllowed

// Works byte by byte, so a character of several bytes becomes several escapes: "é" (C3 A9) turns
// into "%C3%A9".
std::optional<std::string> addingPercentEncoding(std::string_view text, std::string_view allowed) {
    if (!validUtf8(text)) return std::nullopt;
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // The ASCII test comes first, so a byte of a longer sequence is escaped even if `allowed`
        // happens to contain it.
        if (u < 0x80 && (isAlpha(c) || isDigit(c) || allowed.find(c) != std::string_view::npos)) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '%') {
            out += text[k];
            continue;
        }
        if (k + 2 >= text.size() || !isHex(text[k + 1]) || !isHex(text[k + 2])) return std::nullopt;
        out += char(hexValue(text[k + 1]) * 16 + hexValue(text[k + 2]));
        // Skips the two digits; the loop's own step passes the "%".
        k += 2;
    }
    // Checked on the finished bytes, since one character may be spread over several escapes.
    if (!validUtf8(out)) return std::nullopt;
    return out;
}

// ---- URL ----------------------------------------------------------------------------------

std::optional<URL> URL::from(std::string_view text) {
    if (!wellFormed(text)) return std::nullopt;
    return URL(std::string(text));
}

// A path that does not exist or cannot be examined counts as no folder and gets the form without
// the slash.
URL URL::fileURL(const fs::path& path) {
    std::error_code ec;
    return fileURL(path, fs::is_directory(path, ec));
}

URL URL::fileURL(const fs::path& path, bool isDirectory) {
    fs::path absolute = path;
    if (absolute.is_relative()) {
        std::error_code ec;
        absolute = fs::current_path(ec) / path;
    }
    std::string text = fileUrlText(absolute);
    if (isDirectory && !text.ends_with('/')) text += '/';
    if (!isDirectory && text.size() > 8 && text.ends_with('/')) text.pop_back();
    return URL(std::move(text));
}

std::optional<std::string> URL::scheme() const {
    const auto s = split(text_).scheme;
    return s ? std::optional<std::string>(*s) : std::nullopt;
}

std::optional<std::string> URL::host() const {
    const auto a = split(text_).authority;
    if (!a) return std::nullopt;
    const auto parts = splitAuthority(*a);
    if (!parts) return std::nullopt;
    return decodedOrRaw(parts->host);
}

std::optional<int> URL::port() const {
    const auto a = split(text_).authority;
    if (!a) return std::nullopt;
    const auto parts = splitAuthority(*a);
    if (!parts || !parts->port) return std::nullopt;
    return std::stoi(std::string(*parts->port));
}

// The slash is stripped before decoding, so "/a/" and "/a" give the same path; hasDirectoryPath
// reads the raw text and still tells them apart.
std::string URL::path() const { return decodedOrRaw(withoutTrailingSlash(split(text_).path)); }

std::optional<std::string> URL::query() const {
    const auto q = split(text_).query;
    return q ? std::optional<std::string>(*q) : std::nullopt;
}

std::optional<std::string> URL::fragment() const {
    const auto f = split(text_).fragment;
    return f ? std::optional<std::string>(*f) : std::nullopt;
}

// Schemes compare without regard to case, while scheme() returns the letters as written.
bool URL::isFileURL() const {
    const auto s = scheme();
    if (!s) return false;
    std::string lower = *s;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower == "file";
}

bool URL::hasDirectoryPath() const { return split(text_).path.ends_with('/'); }

std::string URL::lastPathComponent() const {
    const std::string p = path();
    if (p == "/") return p;
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A leading dot marks a hidden name and a final dot ends nothing, so ".profile" and "a." have no
// extension; "a.tar.gz" has "gz".
std::string URL::pathExtension() const {
    const std::string last = lastPathComponent();
    const auto dot = last.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return {};
    return last.substr(dot + 1);
}

URL URL::appendingPathComponent(std::string_view component, bool isDirectory) const {
    const Parts p = split(text_);
    std::string path(p.path);
    if (!path.empty() && !path.ends_with('/')) path += '/';
    // After an authority the path has to begin with "/", or the component would run into the host
    // name.
    if (path.empty() && p.authority) path = "/";
    path += addingPercentEncoding(component, urlAllowed::path()).value_or("");
    if (isDirectory && !path.ends_with('/')) path += '/';
    return URL(join(p, path));
}

// "/a/b" and "/a/b/" both become "/a/", and a lone relative name "a" becomes "./". With nothing
// left to remove, the result steps up instead: "/" gives "/../" and an empty path "../".
URL URL::deletingLastPathComponent() const {
    const Parts p = split(text_);
    std::string_view path = p.path;
    if (path == "/" || path.empty()) return URL(join(p, path.empty() ? std::string_view("../") : std::string_view("/../")));
    if (path.ends_with('/')) path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return URL(join(p, slash == std::string_view::npos ? std::string_view("./") : path.substr(0, slash + 1)));
}

// The extension goes before a directory's final slash: "/a/" with "x" becomes "/a.x/".
URL URL::appendingPathExtension(std::string_view extension) const {
    const Parts p = split(text_);
    std::string_view path = p.path;
    const bool directory = path.size() > 1 && path.ends_with('/');
    if (directory) path.remove_suffix(1);
    std::string out(path);
    out += '.';
    out += addingPercentEncoding(extension, urlAllowed::path()).value_or("");
    if (directory) out += '/';
    return URL(join(p, out));
}

URL URL::deletingPathExtension() const {
    const std::string ext = pathExtension();
    if (ext.empty()) return *this;
    const Parts p = split(text_);
    std::string_view path = p.path;
    const bool directory = path.size() > 1 && path.ends_with('/');
    if (directory) path.remove_suffix(1);
    // The extension as it stands in the encoded path.
    const auto dot = path.rfind('.');
    std::string out(path.substr(0, dot));
    if (directory) out += '/';
    return URL(join(p, out));
}

void URL::setExcludedFromBackup() const {
    const fs::path file = filePath();
    std::error_code ec;
    const auto status = fs::status(file, ec);
    // When status reports no error of its own, no_such_file_or_directory stands in, so that the
    // thrown error carries a code.
    if (ec || !fs::exists(status)) throw FileError("excluded from backup", file, ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
    if (fs::is_directory(status)) {
        // Backup tools on Linux pass over folders tagged by the Cache Directory Tagging rules.
        const fs::path tag = file / "CACHEDIR.TAG";
        // A tag that is already there is left as it is, which makes repeated calls harmless.
        if (fs::exists(tag, ec)) return;
        try {
            writeString("Signature: 8a477f597d28d172789f06886806bc55\n"
                        "# This file is a cache directory tag: backups may leave this folder out.\n",
                        tag, WritingOptions::atomic);
        } catch (const FileError& e) {
            // Thrown anew so that the error names the folder the caller asked about and not the
            // tag inside it.
            throw FileError("excluded from backup", file, e.code());
        }
        return;
    }
    constexpr std::string_view value = "false";
    if (::setxattr(file.c_str(), "user.xdg.robots.backup", value.data(), value.size(), 0) != 0)
        throw FileError("excluded from backup", file, std::error_code(errno, std::generic_category()));
}

fs::path URL::canonicalPath() const {
    std::error_code ec;
    auto canonical = fs::canonical(filePath(), ec);
    if (ec) throw FileError("read", filePath(), ec);
    return canonical;
}

// ---- URLComponents ------------------------------------------------------------------------

std::optional<URLComponents> URLComponents::from(std::string_view text) {
    if (!wellFormed(text)) return std::nullopt;
    const Parts p = split(text);
    URLComponents c;
    if (p.scheme) c.scheme = std::string(*p.scheme);
    if (p.authority) {
        // Dereferenced below without a test because wellFormed has already split this same
        // authority.
        const auto a = splitAuthority(*p.authority);
        if (a->user) c.user = decodedOrRaw(*a->user);
        if (a->password) c.password = decodedOrRaw(*a->password);
        c.host = decodedOrRaw(a->host);
        if (a->port) c.port = std::stoi(std::string(*a->port));
    }
    // Path and query stay encoded, since decoding them whole would make an escaped "%26" look like
    // a dividing "&". The other parts are stored decoded and encoded again by string().
    c.percentEncodedPath = std::string(p.path);
    if (p.query) c.percentEncodedQuery = std::string(*p.query);
    if (p.fragment) c.fragment = decodedOrRaw(*p.fragment);
    return c;
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    if (!percentEncodedQuery) return std::nullopt;
    std::vector<URLQueryItem> items;
    // An empty query gives an empty list; the loop below would have made one item with an empty
    // name.
    if (percentEncodedQuery->empty()) return items;
    std::string_view rest = *percentEncodedQuery;
    // Each round takes the piece up to the next "&"; the last one has none and ends the loop.
    // "a=1&b&c=" gives a with "1", b without a value and c with an empty value.
    while (true) {
        const auto amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        const auto eq = piece.find('=');
        URLQueryItem item{decodedOrRaw(piece.substr(0, eq)), std::nullopt};
        if (eq != std::string_view::npos) item.value = decodedOrRaw(piece.substr(eq + 1));
        items.push_back(std::move(item));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return items;
}

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    if (!items) {
        percentEncodedQuery.reset();
        return;
    }
    // Names and values must not add items or pairs of their own.
    static const std::string allowed = [] {
        std::string s(urlAllowed::query());
        std::erase_if(s, [](char c) { return c == '&' || c == '=' || c == '+'; });
        return s;
    }();
    std::string query;
    for (std::size_t k = 0; k < items->size(); ++k) {
        if (k) query += '&';
        const auto& item = (*items)[k];
        query += addingPercentEncoding(item.name, allowed).value_or("");
        if (item.value) query += "=" + addingPercentEncoding(*item.value, allowed).value_or("");
    }
    percentEncodedQuery = query;
}

std::string URLComponents::string() const {
    std::string out;
    if (scheme) out += *scheme + ":";
    if (host || user || password || port) {
        out += "//";
        if (user || password) {
            if (user) out += addingPercentEncoding(*user, urlAllowed::user()).value_or("");
            if (password) out += ":" + addingPercentEncoding(*password, urlAllowed::password()).value_or("");
            out += "@";
        }
        if (host) out += addingPercentEncoding(*host, urlAllowed::host()).value_or("");
        if (port) out += ":" + std::to_string(*port);
    }
    out += percentEncodedPath;
    if (percentEncodedQuery) out += "?" + *percentEncodedQuery;
    if (fragment) out += "#" + addingPercentEncoding(*fragment, urlAllowed::fragment()).value_or("");
    return out;
}

std::optional<URL> URLComponents::url() const {
    const bool authority = host || user || password || port;
    // Without the slash, host "h" and path "a" would join to "//ha" and parse as another host. The
    // next test covers the reverse case, a path "//x" that would be read as an authority.
    if (authority && !percentEncodedPath.empty() && !percentEncodedPath.starts_with('/')) return std::nullopt;
    if (!authority && percentEncodedPath.starts_with("//")) return std::nullopt;
    if (port && (*port < 0 || *port > 65535)) return std::nullopt;
    const std::string text = string();
    // URL::from refuses an empty text, so empty components build their URL directly through the
    // private constructor.
    if (text.empty()) return URL(std::string());
    return URL::from(text);
}

// ---- Cookies --------------------------------------------------------------------------------

HTTPCookieStorage& HTTPCookieStorage::shared() {
    static HTTPCookieStorage storage;
    return storage;
}

// Returns a copy made under the lock, so later changes to the store do not reach the caller's
// list.
std::optional<std::vector<HTTPCookie>> HTTPCookieStorage::cookies() const {
    std::lock_guard lock(mutex_);
    return cookies_;
}

void HTTPCookieStorage::setCookie(const HTTPCookie& cookie) {
    std::lock_guard lock(mutex_);
    for (auto& c : cookies_) {
        if (c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path) {
            // Replaced in place, so the cookie keeps its position in the list.
            c = cookie;
            return;
        }
    }
    cookies_.push_back(cookie);
}

void HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie) {
    std::lock_guard lock(mutex_);
    std::erase(cookies_, cookie);
}

}  // namespace ns
