/*
 * Checks ns::FileManager in two settings. The folder lookups use managers built from a
 * hand-written environment map, so the variables of the machine running the tests don't matter,
 * while the walks and item operations run the shared defaultManager on real files under a TempDir.
 * Item operations are expected to throw ns::FileError, whereas enumerator and containerURL report
 * failure with an empty result. Most walks are collected into sets, so these comparisons say which
 * paths were yielded but not in which order.
 */
#include "foundation/FileManager.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace fs = std::filesystem;
using bvtest::TempDir;
using bvtest::writeFile;

namespace {

ns::FileManager managerWith(std::map<std::string, std::string> env) { return ns::FileManager(std::move(env)); }

// EXPECT_EQ records a wrong count but lets the function go on, so the empty check is needed before
// front(). The empty path returned then makes the caller's own comparison fail too.
fs::path only(const std::vector<fs::path>& paths) {
    EXPECT_EQ(paths.size(), 1u);
    return paths.empty() ? fs::path() : paths.front();
}

// Uses up the enumerator, so each comparison needs a fresh one. The set drops the order and would
// also hide a path yielded twice.
std::set<std::string> drain(ns::DirectoryEnumerator& walk) {
    std::set<std::string> seen;
    while (auto next = walk.nextObject()) seen.insert(next->string());
    return seen;
}

}  // namespace

TEST(FileManagerTest, findsTheXdgBaseFolders) {
    using D = ns::SearchPathDirectory;
    const auto user = ns::SearchPathDomainMask::user;
    auto fm = managerWith({{"HOME", "/home/ann"}, {"XDG_CACHE_HOME", "/var/cache/ann"}, {"XDG_DATA_HOME", "data"}});
    EXPECT_EQ(only(fm.urls(D::caches, user)), "/var/cache/ann");
    // A relative value is ignored, as the XDG rules ask.
    EXPECT_EQ(only(fm.urls(D::applicationSupport, user)), "/home/ann/.local/share");
    // library and applicationSupport share one folder in the user domain, so files written through
    // either end up side by side.
    EXPECT_EQ(only(fm.urls(D::library, user)), "/home/ann/.local/share");
    EXPECT_EQ(fm.homeDirectoryForCurrentUser(), "/home/ann");
    EXPECT_TRUE(fm.urls(D::caches, ns::SearchPathDomainMask::system).empty());

    auto bare = managerWith({{"HOME", "/home/bob"}});
    EXPECT_EQ(only(bare.urls(D::caches, user)), "/home/bob/.cache");
    // This map holds only HOME, so the temporary folder comes from the fixed fallback.
    EXPECT_EQ(bare.temporaryDirectory(), "/tmp");
}

TEST(FileManagerTest, readsTheUserDirsFile) {
    TempDir dir;
    const fs::path home = dir.path();
    // The file is written before any manager exists, so the test holds whether it is read at
    // construction or at the first lookup.
    writeFile(home / ".config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\n"
              "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
              "XDG_DOCUMENTS_DIR=\"relative/ignored\"\n"
              "XDG_DOWNLOAD_DIR=\"/srv/downloads\"\n");
    using D = ns::SearchPathDirectory;
    const auto user = ns::SearchPathDomainMask::user;
    auto fm = managerWith({{"HOME", home.string()}});
    EXPECT_EQ(only(fm.urls(D::desktop, user)), home / "Schreibtisch");
    // The relative value in the file is dropped and the default name under HOME is used. The
    // desktop line shows that $HOME is expanded from the manager's own map.
    EXPECT_EQ(only(fm.urls(D::documents, user)), home / "Documents");
    EXPECT_EQ(only(fm.urls(D::downloads, user)), "/srv/downloads");

    // The environment wins over the file.
    auto overridden = managerWith({{"HOME", home.string()}, {"XDG_DESKTOP_DIR", "/elsewhere/desk"}});
    EXPECT_EQ(only(overridden.urls(D::desktop, user)), "/elsewhere/desk");
}

TEST(FileManagerTest, appGroupContainersStayOneFolderName) {
    auto fm = managerWith({{"HOME", "/home/ann"}});
    EXPECT_EQ(fm.containerURL("group.eu.blinkvista"), fs::path("/home/ann/.local/share/group.eu.blinkvista"));
    // The name has to add exactly one component below the data folder. An empty name or "." would
    // give the data folder itself, ".." its parent, and a slash would reach further down or out.
    for (const char* bad : {"", ".", "..", "a/b", "../x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(fm.containerURL(bad));
    }
}

TEST(FileManagerTest, walksPreOrderAndHonoursItsOptions) {
    TempDir dir;
    writeFile(dir / "a.txt", "a");
    writeFile(dir / ".hidden", "h");
    writeFile(dir / "sub/b.txt", "b");
    writeFile(dir / "sub/deeper/c.txt", "c");
    auto& fm = ns::FileManager::defaultManager();
    const std::string root = dir.path().string();

    // With the keys and options arguments given, the walk yields full paths; the one-argument form
    // used further down yields paths relative to the root. The root itself is in neither result.
    auto all = fm.enumerator(dir.path(), std::nullopt, ns::enumerationDefault);
    ASSERT_TRUE(all);
    EXPECT_EQ(drain(*all), (std::set<std::string>{root + "/a.txt", root + "/.hidden", root + "/sub", root + "/sub/b.txt",
                                                  root + "/sub/deeper", root + "/sub/deeper/c.txt"}));

    // The flags combine: .hidden is left out, and sub is yielded as an entry although b.txt inside
    // it is not.
    auto shallow = fm.enumerator(dir.path(), std::nullopt, ns::skipsSubdirectoryDescendants | ns::skipsHiddenFiles);
    EXPECT_EQ(drain(*shallow), (std::set<std::string>{root + "/a.txt", root + "/sub"}));

    // Skipping right after a folder keeps the walk out of it.
    auto pruned = fm.enumerator(dir.path(), std::nullopt, ns::enumerationDefault);
    std::set<std::string> seen;
    while (auto next = pruned->nextObject()) {
        seen.insert(next->filename().string());
        // skipDescendants acts on the entry yielded last, so it must be called before the next
        // nextObject.
        if (next->filename() == "deeper") pruned->skipDescendants();
    }
    // b.txt lies beside deeper, so pruning must not lose it. That c.txt is absent also shows that
    // a folder comes before its contents, which the sets above can't show.
    EXPECT_TRUE(seen.contains("b.txt"));
    EXPECT_FALSE(seen.contains("c.txt"));

    auto relative = fm.enumerator(dir.path());
    EXPECT_EQ(drain(*relative),
              (std::set<std::string>{"a.txt", ".hidden", "sub", "sub/b.txt", "sub/deeper", "sub/deeper/c.txt"}));

    EXPECT_FALSE(fm.enumerator(dir / "missing", std::nullopt, ns::enumerationDefault));
    EXPECT_FALSE(fm.enumerator(dir / "a.txt"));
}

TEST(FileManagerTest, aLinkToAFolderIsYieldedButNotEntered) {
    TempDir dir;
    writeFile(dir / "real/inside.txt", "x");
    fs::create_directory_symlink(dir / "real", dir / "link");
    auto walk = ns::FileManager::defaultManager().enumerator(dir.path(), std::nullopt, ns::enumerationDefault);
    std::set<std::string> seen;
    while (auto next = walk->nextObject()) {
        // lexically_relative works on the text alone and doesn't resolve the link, so entering it
        // would show up as an extra "link/inside.txt".
        seen.insert(next->lexically_relative(dir.path()).string());
        if (next->filename() == "link") {
            // isDirectory describes the entry just yielded, without following a link. fileExists
            // below does follow it and reports a folder for the same path.
            EXPECT_EQ(walk->isDirectory(), std::optional<bool>(false));
        }
        if (next->filename() == "real") {
            EXPECT_EQ(walk->isDirectory(), std::optional<bool>(true));
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"real", "real/inside.txt", "link"}));
    bool isDirectory = false;
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExists(dir / "link", isDirectory));
    EXPECT_TRUE(isDirectory) << "path tests follow links";
}

TEST(FileManagerTest, itemOperationsReportFailures) {
    TempDir dir;
    auto& fm = ns::FileManager::defaultManager();
    writeFile(dir / "a.txt", "hello");
    writeFile(dir / "tree/x/y.txt", "y");

    fm.copyItem(dir / "a.txt", dir / "b.txt");
    EXPECT_EQ(bvtest::readFile(dir / "b.txt"), "hello");
    // b.txt exists since the first copy, so this shows that copying refuses to overwrite.
    EXPECT_THROW(fm.copyItem(dir / "a.txt", dir / "b.txt"), ns::FileError);
    EXPECT_THROW(fm.copyItem(dir / "nothing", dir / "c.txt"), ns::FileError);
    fm.copyItem(dir / "tree", dir / "tree2");
    EXPECT_EQ(bvtest::readFile(dir / "tree2/x/y.txt"), "y");

    const auto attributes = fm.attributesOfItem(dir / "a.txt");
    EXPECT_EQ(attributes.type, ns::FileAttributes::Type::regular);
    EXPECT_EQ(attributes.size, std::optional<std::uint64_t>(5));
    EXPECT_TRUE(attributes.creationDate);
    EXPECT_THROW(fm.attributesOfItem(dir / "nothing"), ns::FileError);

    fm.removeItem(dir / "tree2");
    EXPECT_FALSE(fs::exists(dir / "tree2"));
    // A try block stands in for EXPECT_THROW because the error's code and text are examined.
    // ADD_FAILURE is reached only if nothing was thrown.
    try {
        fm.removeItem(dir / "tree2");
        ADD_FAILURE() << "removing a missing item must throw";
    } catch (const ns::FileError& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(error.localizedDescription().find("\u201ctree2\u201d"), std::string::npos);
    }

    // a.txt is a regular file, so no folder can be made below it even when missing parents may be
    // created. For a folder that already exists, the same flag decides between an error and quiet
    // success.
    EXPECT_THROW(fm.createDirectory(dir / "a.txt/sub", true), ns::FileError);
    EXPECT_THROW(fm.createDirectory(dir / "tree", false), ns::FileError);
    EXPECT_NO_THROW(fm.createDirectory(dir / "tree", true));

    auto subpaths = fm.subpathsOfDirectory(dir / "tree");
    // Directory order depends on the file system, so the paths are sorted before the comparison.
    std::sort(subpaths.begin(), subpaths.end());
    EXPECT_EQ(subpaths, (std::vector<fs::path>{"x", "x/y.txt"}));
    EXPECT_THROW(fm.subpathsOfDirectory(dir / "missing"), ns::FileError);
    EXPECT_THROW(fm.contentsOfDirectory(dir / "missing"), ns::FileError);
}

TEST(FileManagerTest, writesFileUrlTexts) {
    // Bytes of the UTF-8 text are escaped, not characters: the space becomes %20 and the single
    // letter ü becomes the two escapes %C3%BC. Slashes stay as separators.
    EXPECT_EQ(ns::fileUrlText("/tmp/a b/\u00fc.png"), "file:///tmp/a%20b/%C3%BC.png");
    EXPECT_EQ(ns::fileUrlText("/x/y-z_1.txt"), "file:///x/y-z_1.txt");
}
