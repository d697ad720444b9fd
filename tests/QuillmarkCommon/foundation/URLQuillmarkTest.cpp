/*
 * Checks the URL helpers: building and editing queries, file paths, sorting, browser input,
 * cookies, close codes and folder operations. Many tests are tables of inputs with the exact text
 * expected, since percent-encoding and parameter order are part of the result. The folder tests
 * work in a temporary directory and look at both the file system and the printed messages.
 * Repeated query names are treated differently by different helpers, so the expected values here
 * are the guide to which entry wins.
 */
#include "QuillmarkAll/foundation/URL+Quillmark.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using ns::URL;

namespace {
// Dereferences without a check, so it may be given only texts that URL::from accepts.
URL url(const char* text) { return *URL::from(text); }
}  // namespace

TEST(URLQuillmarkTest, buildsQueryTextsThatCannotAddParameters) {
    struct Case { std::map<std::string, std::string> entries; std::string expected; };
    // Encoding keeps a value from breaking out of its parameter: "1&admin=yes" becomes
    // "1%26admin%3Dyes" and remains the value of q. A slash stays as it is, while é becomes its
    // two UTF-8 bytes, "%C3%A9".
    const Case cases[] = {
        {{}, ""},
        {{{"q", "a b/\xC3\xA9"}}, "?q=a%20b/%C3%A9"},
        // "&", "=" and "+" in keys and values are encoded.
        {{{"q", "1&admin=yes"}, {"k=v", "a+b"}}, "?k%3Dv=a%2Bb&q=1%26admin%3Dyes"},
        // Ascending key order on every run.
        {{{"b", "2"}, {"a", "1"}, {"c", "3"}}, "?a=1&b=2&c=3"},
        // An entry that cannot be encoded (not UTF-8) is left out.
        {{{"bad", "\xff"}, {"ok", "1"}}, "?ok=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::qmBuildQueryStringFrom(c.entries), c.expected);
}

TEST(URLQuillmarkTest, readsBooleanFlags) {
    struct Case { const char* query; bool expected; };
    // The name is matched without regard to case, and a flag without a value counts as set. No,
    // false and 0 switch it off. Of duplicates the first decides, so "debug=0&debug=1" is false.
    const Case cases[] = {{"DEBUG", true}, {"debug=", true}, {"debug=No", false}, {"debug=FALSE", false},
                          {"debug=0", false}, {"debug=yes", true}, {"other=1", false}, {"debug=0&debug=1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto components = *ns::URLComponents::from(std::string("http://x/?") + c.query);
        EXPECT_EQ(qm::queryItems_booleanFlagValueFor(components, "debug"), c.expected);
    }
    EXPECT_FALSE(qm::queryItems_booleanFlagValueFor(*ns::URLComponents::from("http://x/"), "debug"));
}

TEST(URLQuillmarkTest, pathsRelativeToABase) {
    struct Case { const char* path; const char* base; std::optional<std::string> expected; };
    // A plain prefix test would accept "/a/b" as a base of "/a/bc"; the boundary rule prevents
    // that. A slash at the end of the base makes no difference to the result.
    const Case cases[] = {
        {"file:///a/b/c", "file:///a", "b/c"}, {"file:///a/b/c", "file:///a/b/c", ""},
        {"file:///a/b/c", "file:///x", std::nullopt},
        // The base must end at a component boundary.
        {"file:///a/bc", "file:///a/b", std::nullopt}, {"file:///a/b/c", "file:///", "a/b/c"},
        {"file:///a/b/c", "file:///a/", "b/c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " to " + c.base);
        EXPECT_EQ(qm::pathRelativeTo(url(c.path), url(c.base)), c.expected);
    }
}

TEST(URLQuillmarkTest, fileUrlsWithTheHomeShorthand) {
    const fs::path home = ns::FileManager::defaultManager().homeDirectoryForCurrentUser();
    EXPECT_EQ(qm::urlFu("~/Documents").filePath(), home / "Documents");
    EXPECT_EQ(qm::urlFu("~").filePath(), home);
    // The tilde is replaced only when it stands alone or is followed by a slash. "~ann" is
    // therefore an ordinary relative name below the current directory, not another user's home.
    EXPECT_EQ(qm::urlFu("~ann").filePath(), fs::current_path() / "~ann");
    EXPECT_EQ(qm::urlFu("/etc/hosts").filePath(), fs::path("/etc/hosts"));
    // The flag alone decides that the URL is a directory.
    EXPECT_TRUE(qm::urlFu("~/x", true).hasDirectoryPath());
    EXPECT_EQ(qm::makeFileUrl("/a").absoluteString(), "file:///a");
}

TEST(URLQuillmarkTest, pathHelpers) {
    // The extension is compared without regard to case.
    EXPECT_TRUE(qm::isImageUrl(url("file:///p/Photo.JPG")));
    EXPECT_FALSE(qm::isImageUrl(url("file:///p/photo.gif")));
    EXPECT_FALSE(qm::isImageUrl(url("file:///p/photo")));
    // Components are encoded one by one, hence "c%20d".
    EXPECT_EQ(qm::appendingPathComponents(url("file:///a"), "b", "c d").absoluteString(), "file:///a/b/c%20d");
    EXPECT_EQ(qm::appendingPathComponents(url("file:///a"), std::vector<std::string>{}).absoluteString(), "file:///a");
    EXPECT_EQ(qm::replacingLastPathComponent(url("file:///a/b.txt"), "c.png").absoluteString(), "file:///a/c.png");
    EXPECT_EQ(qm::replacingPathExtension(url("file:///a/b.txt"), "png").absoluteString(), "file:///a/b.png");
    EXPECT_EQ(qm::removingEndingSlash(url("file:///a/b")).absoluteString(), "file:///a/b");
    // The name is matched without regard to case and the first match wins, so Ann is returned and
    // not Bob.
    EXPECT_EQ(qm::queryParameterValue(url("http://x/?Name=Ann&name=Bob"), "NAME"), "Ann");
    // A parameter without a value cannot be told from a missing one here.
    EXPECT_EQ(qm::queryParameterValue(url("http://x/?flag"), "flag"), std::nullopt);
    EXPECT_EQ(qm::queryParameterValue(url("http://x/"), "flag"), std::nullopt);
    EXPECT_DEATH(qm::urlStringForced("a b"), "Cannot create URL from: \"a b\"");
}

TEST(URLQuillmarkTest, browserTexts) {
    EXPECT_EQ(qm::fromSafariUrlString("https://x.com/a")->absoluteString(), "https://x.com/a");
    // Text that is not yet a URL is repaired by encoding: the blank becomes "%20" and the stray
    // percent sign "%25". A blank in the host cannot be repaired this way, so that case below
    // gives nothing.
    EXPECT_EQ(qm::fromSafariUrlString("https://x.com/a b%")->absoluteString(), "https://x.com/a%20b%25");
    EXPECT_EQ(qm::fromSafariUrlString("ftp x"), std::nullopt);
    EXPECT_EQ(qm::fromSafariUrlString("https://x y.com/a"), std::nullopt);
}

TEST(URLQuillmarkTest, sortsByPathAndLastComponent) {
    std::vector<URL> urls = {url("file:///b/A"), url("file:///a/b"), url("file:///c/a")};
    std::sort(urls.begin(), urls.end(), qm::UrlSort::byPath);
    EXPECT_EQ(urls.front().path(), "/a/b");
    // The last components "A", "b" and "a" are compared without regard to case, which leaves a tie
    // between the first and the third.
    std::sort(urls.begin(), urls.end(), qm::UrlSort::byLastPathComponent);
    EXPECT_EQ(urls[0].path(), "/b/A");  // "A" and "a" tie; the paths decide
    EXPECT_EQ(urls[1].path(), "/c/a");
    std::sort(urls.begin(), urls.end(), qm::UrlSort::byLastPathComponent_desc);
    EXPECT_EQ(urls[0].path(), "/a/b");
    std::sort(urls.begin(), urls.end(), qm::UrlSort::byPath_desc);
    EXPECT_EQ(urls[0].path(), "/c/a");
}

TEST(URLQuillmarkTest, queryDictionariesAndItems) {
    auto c = *ns::URLComponents::from("https://x.com/latest.json?installedVersion=1.0");
    // Appending does not replace an entry of the same name, so the URL then holds both. The
    // dictionary can hold only one and takes the last, unlike queryParameterValue, which takes the
    // first.
    qm::appendToQueryDictionary(c, "installedVersion", "1.4.0");
    EXPECT_EQ(c.string(), "https://x.com/latest.json?installedVersion=1.0&installedVersion=1.4.0");
    EXPECT_EQ(qm::queryDictionary(c).at("installedVersion"), "1.4.0");
    auto bare = *ns::URLComponents::from("https://x.com/");
    EXPECT_TRUE(qm::queryDictionary(bare).empty());
    // An item without a value is written as a bare name, with no equals sign.
    qm::appendQueryItem(bare, "flag", std::nullopt);
    EXPECT_EQ(bare.string(), "https://x.com/?flag");
    // Replaces the whole query, so "flag" is gone.
    qm::setQueryDictionary(bare, {{"b", "2"}, {"a", ""}});
    EXPECT_EQ(bare.string(), "https://x.com/?a=&b=2");
    EXPECT_EQ(qm::queryDictionary(bare).at("a"), "");
}

TEST(URLQuillmarkTest, editsRequestQueries) {
    ns::URLRequest request;
    request.url = url("https://x.com/p?a=1");
    request.timeoutInterval = 5;
    // The last argument is the index among the existing items, so 0 puts z before a. The result is
    // a changed copy that keeps the other settings such as the timeout.
    auto r = qm::insertingQueryParameter(request, "z", "0", 0);
    EXPECT_EQ(r.url->absoluteString(), "https://x.com/p?z=0&a=1");
    EXPECT_EQ(r.timeoutInterval, 5);
    qm::appendQueryParameters(r, {{"b", "2"}, {"c", "3"}});
    qm::appendQueryParameter(r, "d", "4");
    EXPECT_EQ(r.url->absoluteString(), "https://x.com/p?z=0&a=1&b=2&c=3&d=4");
    // The original request still has its single item, so index 2 lies beyond the end and stops the
    // process.
    EXPECT_DEATH(qm::insertingQueryParameter(request, "n", "v", 2), "position out of range");
    // A request without a URL has nowhere to put a parameter and comes back without one.
    ns::URLRequest empty;
    EXPECT_EQ(qm::appendingQueryParameter(empty, "a", "b").url, std::nullopt);
}

TEST(URLQuillmarkTest, namesWebSocketCloseCodes) {
    EXPECT_EQ(qm::qmCode({1004}), "@unknown 1004");
    EXPECT_EQ(qm::qmCode({1015}), ".tlsHandshakeFailure");
    EXPECT_EQ(qm::qmCode_withRawValue({1000}), ".normalClosure(1000)");
}

TEST(URLQuillmarkTest, cookiesByName) {
    ns::HTTPCookieStorage store;
    // The same name under two domains makes two separate cookies. Lookup returns the first, and
    // deletion removes just that one, which is why the second becomes visible afterwards.
    store.setCookie({"a", "1", "x.com"});
    store.setCookie({"a", "2", "y.com"});
    EXPECT_EQ(qm::cookie(store, "a")->value, "1");
    // Unlike query names, cookie names are matched with regard to case.
    EXPECT_EQ(qm::cookie(store, "A"), std::nullopt);
    qm::deleteCookie(store, "a");
    EXPECT_EQ(qm::cookie(store, "a")->value, "2");
    qm::deleteCookie(store, "nothing");
    EXPECT_EQ(store.cookies()->size(), 1u);
}

TEST(URLQuillmarkTest, backupExclusionAndFolders) {
    bvtest::TempDir dir;
    testing::internal::CaptureStdout();
    EXPECT_EQ(qm::addIsExcludedFromBackupResourceValue(URL::fileURL(dir / "missing", true)), std::nullopt);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("📮📮📮 Error " + (dir / "missing").string() +
                                                          " cannot be excluded, because it does not exist."),
              std::string::npos);
    EXPECT_TRUE(qm::addIsExcludedFromBackupResourceValue(URL::fileURL(dir.path(), true)));
    // For a folder, the exclusion shows up as this tag file inside it.
    EXPECT_TRUE(fs::exists(dir / "CACHEDIR.TAG"));
    // The URL is not marked as a directory, so only its parent is created; a URL marked as a
    // directory is created itself.
    qm::ensureExistenceOfDir(URL::fileURL(dir / "x" / "y.txt", false));
    EXPECT_TRUE(fs::is_directory(dir / "x"));
    EXPECT_FALSE(fs::exists(dir / "x" / "y.txt"));
    qm::ensureExistenceOfDir(URL::fileURL(dir / "z", true));
    EXPECT_TRUE(fs::is_directory(dir / "z"));
    bvtest::writeFile(dir / "file", "x");
    testing::internal::CaptureStdout();
    // A regular file stands where a parent folder is needed, so creation must fail. The failure is
    // printed and not thrown.
    qm::ensureExistence(URL::fileURL(dir / "file" / "sub", true));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Couldn't create dir"), std::string::npos);
}

TEST(URLQuillmarkTest, canonicalForm) {
    bvtest::TempDir dir;
    fs::create_directories(dir / "a");
    const auto canonical = qm::caseCorrectedAndAbsolute(URL::fileURL(dir / "a" / ".." / "a", true));
    // Compared with the canonical path because the temporary folder may itself be reached through
    // a symbolic link.
    EXPECT_EQ(canonical.filePath(), fs::canonical(dir / "a"));
    try {
        qm::caseCorrectedAndAbsolute(URL::fileURL(dir / "missing", false));
        ADD_FAILURE() << "no error";
    } catch (const qm::SimpleError& e) {
        // Only the beginning of the message is compared; the reason after the path is left open.
        EXPECT_EQ(e.message().rfind("Cannot access \"" + (dir / "missing").string() + "\" ", 0), 0u);
    }
}

TEST(URLQuillmarkTest, urlRecordsVendTheirQuery) {
    // The given map replaces the query in the text, so "old=1" disappears, and the entry without a
    // value is dropped on construction.
    const qm::Url u("https://x.com/p?old=1", std::map<std::string, std::optional<std::string>>{{"a", "1"}, {"b", std::nullopt}});
    EXPECT_EQ(u.queryParameters.size(), 1u);
    EXPECT_EQ(u.vendURL().absoluteString(), "https://x.com/p?a=1");
    const qm::NamedLink link{"home", url("https://x.com")};
    EXPECT_EQ(link.name, "home");
}
