/*
 * Checks URL parsing and editing, percent-encoding, query components, backup exclusion and the
 * cookie store against literal expected results. Parsing yields an optional, so refusal shows as
 * an empty value, while the editing calls return new URLs and leave their source unchanged. The
 * tests that need real files or folders create them in a temporary directory.
 */
#include "foundation/URL.h"

#include "foundation/FileManager.h"

#include "../../support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace fs = std::filesystem;

TEST(URLTest, parsesRfc3986TextsAndRefusesOthers) {
    struct Case { const char* text; bool parses; };
    // The refused texts cover an empty string, a raw space or non-ASCII letter, malformed or
    // cut-off escapes, a port with a letter in it, a second "#", and square brackets outside a
    // host.
    const Case cases[] = {
        {"https://example.com/a/b?x=1#top", true}, {"file:///tmp/a%20b", true}, {"relative/path", true},
        {"http://[::1]:8080/", true}, {"mailto:ann@example.com", true}, {"", false}, {"a b", false},
        {"http://example.com/é", false}, {"http://x/%zz", false}, {"http://x/%4", false}, {"http://x:80a/", false},
        {"http://x/#a#b", false}, {"/a[1]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ns::URL::from(c.text).has_value(), c.parses);
    }
}

TEST(URLTest, readsTheParts) {
    const auto url = *ns::URL::from("https://ann:pw@example.com:8443/a%20b/c.tar.gz/?q=1&r#frag");
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), "example.com");
    EXPECT_EQ(url.port(), 8443);
    EXPECT_EQ(url.path(), "/a b/c.tar.gz");  // the trailing slash is not part of the path
    EXPECT_TRUE(url.hasDirectoryPath());
    EXPECT_EQ(url.query(), "q=1&r");
    EXPECT_EQ(url.fragment(), "frag");
    EXPECT_EQ(url.lastPathComponent(), "c.tar.gz");
    // Just the last suffix counts, so "c.tar.gz" gives "gz".
    EXPECT_EQ(url.pathExtension(), "gz");
    EXPECT_FALSE(url.isFileURL());
    // A URL without a path reads as empty, not as "/".
    EXPECT_EQ(ns::URL::from("http://x")->path(), "");
    EXPECT_EQ(ns::URL::from("file:///")->lastPathComponent(), "/");
    // A leading dot marks a hidden name and starts no extension.
    EXPECT_EQ(ns::URL::from("file:///a/.hidden")->pathExtension(), "");
}

TEST(URLTest, editsPaths) {
    // The second argument says whether the path is a folder, which decides the trailing slash.
    const auto url = ns::URL::fileURL("/tmp/a b/c.txt", false);
    EXPECT_EQ(url.absoluteString(), "file:///tmp/a%20b/c.txt");
    EXPECT_EQ(url.appendingPathComponent("d e").absoluteString(), "file:///tmp/a%20b/c.txt/d%20e");
    EXPECT_EQ(url.appendingPathComponent("d", true).absoluteString(), "file:///tmp/a%20b/c.txt/d/");
    // What remains names a folder, so it keeps its trailing slash.
    EXPECT_EQ(url.deletingLastPathComponent().absoluteString(), "file:///tmp/a%20b/");
    EXPECT_EQ(url.deletingPathExtension().absoluteString(), "file:///tmp/a%20b/c");
    EXPECT_EQ(url.deletingPathExtension().appendingPathExtension("png").absoluteString(), "file:///tmp/a%20b/c.png");
    // For a folder the extension goes before the trailing slash.
    EXPECT_EQ(ns::URL::fileURL("/tmp/d", true).appendingPathExtension("x").absoluteString(), "file:///tmp/d.x/");
    EXPECT_EQ(ns::URL::from("http://h")->appendingPathComponent("a").absoluteString(), "http://h/a");
    // The new component joins the path, ahead of the query and fragment.
    EXPECT_EQ(ns::URL::from("http://h/a?q#f")->appendingPathComponent("b").absoluteString(), "http://h/a/b?q#f");
    EXPECT_EQ(url.filePath(), fs::path("/tmp/a b/c.txt"));
    EXPECT_TRUE(url.isFileURL());
}

TEST(URLTest, fileUrlsOfRelativePathsAndFolders) {
    bvtest::TempDir dir;
    EXPECT_EQ(ns::URL::fileURL("x/y", false).filePath(), fs::current_path() / "x/y");
    // Without the second argument the disk decides: an existing folder counts as one, a missing
    // path does not.
    EXPECT_TRUE(ns::URL::fileURL(dir.path()).hasDirectoryPath());
    EXPECT_FALSE(ns::URL::fileURL(dir / "missing").hasDirectoryPath());
}

TEST(URLTest, percentEncoding) {
    // "é" is two bytes in UTF-8, C3 A9, and each gets its own escape; "/" is allowed in a query
    // and stays.
    EXPECT_EQ(ns::addingPercentEncoding("a b/é", ns::urlAllowed::query()), "a%20b/%C3%A9");
    // A lone FF byte is not valid UTF-8, so encoding refuses it, as decoding refuses "%FF" below.
    EXPECT_EQ(ns::addingPercentEncoding("\xff", ns::urlAllowed::query()), std::nullopt);
    EXPECT_EQ(ns::removingPercentEncoding("a%20b%2F"), "a b/");
    EXPECT_EQ(ns::removingPercentEncoding("%"), std::nullopt);
    EXPECT_EQ(ns::removingPercentEncoding("%FF"), std::nullopt);
}

TEST(URLTest, componentsSplitAndJoinQueries) {
    auto c = *ns::URLComponents::from("https://example.com/v?DEBUG&debug=&a=1%262&b=x+y");
    const auto items = *c.queryItems();
    ASSERT_EQ(items.size(), 4u);
    // An item without "=" has no value, whereas "debug=" has an empty one; the two must stay
    // distinct.
    EXPECT_EQ(items[0], (ns::URLQueryItem{"DEBUG", std::nullopt}));
    EXPECT_EQ(items[1], (ns::URLQueryItem{"debug", ""}));
    // Items are split before decoding, so the escaped "&" stays inside the value.
    EXPECT_EQ(items[2], (ns::URLQueryItem{"a", "1&2"}));
    EXPECT_EQ(items[3], (ns::URLQueryItem{"b", "x+y"}));
    c.setQueryItems(std::vector<ns::URLQueryItem>{{"k&=", "v&w=+ z"}, {"flag", std::nullopt}});
    // Delimiters inside names and values are escaped, and "+" becomes %2B although reading leaves
    // a plain "+" alone.
    EXPECT_EQ(c.url()->absoluteString(), "https://example.com/v?k%26%3D=v%26w%3D%2B%20z&flag");
    c.setQueryItems(std::nullopt);
    EXPECT_EQ(c.string(), "https://example.com/v");
    EXPECT_EQ(ns::URLComponents::from("http://x")->queryItems(), std::nullopt);
    // A path without "/" cannot follow a host.
    ns::URLComponents bad;
    bad.host = "h";
    bad.percentEncodedPath = "p";
    EXPECT_EQ(bad.url(), std::nullopt);
}

TEST(URLTest, marksFilesAndFoldersExcludedFromBackup) {
    bvtest::TempDir dir;
    ns::URL::fileURL(dir.path(), true).setExcludedFromBackup();
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    EXPECT_EQ(bvtest::readFile(dir / "CACHEDIR.TAG").rfind("Signature: 8a477f597d28d172789f06886806bc55\n", 0), 0u);
    bvtest::writeFile(dir / "f", "x");
    try {
        ns::URL::fileURL(dir / "f", false).setExcludedFromBackup();
        char value[16] = {};
        const auto n = ::getxattr((dir / "f").c_str(), "user.xdg.robots.backup", value, sizeof value);
        // A failed getxattr returns -1; clamping it to 0 gives an empty string and an ordinary
        // mismatch instead of a huge length.
        EXPECT_EQ(std::string(value, std::size_t(std::max<ssize_t>(n, 0))), "false");
    } catch (const ns::FileError& e) {
        // Some file systems (tmpfs without user attributes) refuse them: a failure, reported.
        EXPECT_NE(e.code().value(), 0);
    }
    EXPECT_THROW(ns::URL::fileURL(dir / "missing", false).setExcludedFromBackup(), ns::FileError);
}

TEST(URLTest, cookieStoreReplacesBySameNameDomainAndPath) {
    ns::HTTPCookieStorage store;
    store.setCookie({"a", "1", "x.com"});
    store.setCookie({"b", "2", "x.com"});
    store.setCookie({"a", "3", "x.com"});
    ASSERT_EQ(store.cookies()->size(), 2u);
    // The replacement is expected first, so it does not move behind "b".
    EXPECT_EQ(store.cookies()->front().value, "3");
    store.deleteCookie({"a", "3", "x.com"});
    EXPECT_EQ(store.cookies()->size(), 1u);
}
