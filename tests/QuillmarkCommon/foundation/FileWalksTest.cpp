/*
 * Checks the directory walkers, which give an iterator over files or folders, or an empty optional
 * when the folder is missing. Each test fills a TempDir, runs walks over it and compares what they
 * yield, mostly through relativeNames. The cases cover recursion, extension filters, limits,
 * refused folders, links and walks over folders alone. The multiset keeps duplicates, so a path
 * yielded twice makes a comparison fail.
 */
#include "QuillmarkAll/foundation/FileWalks.h"

#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace fs = std::filesystem;
using bvtest::TempDir;
using bvtest::writeFile;

namespace {

// Walk order is the file system's, so results are compared as sets of relative paths.
std::multiset<std::string> relativeNames(std::optional<qm::UrlIterator> it, const fs::path& root) {
    std::multiset<std::string> names;
    // A walk that could not start looks the same here as one that found nothing, so the tests for
    // a missing folder check the optional itself.
    if (!it) return names;
    // lexically_relative works on the text of the path and resolves no links, so an item reached
    // through a link keeps the link's name.
    for (const auto& url : *it) names.insert(url.lexically_relative(root).string());
    return names;
}

using Names = std::multiset<std::string>;

}  // namespace

TEST(FileWalksTest, filesShallowRecursiveAndByExtension) {
    TempDir dir;
    writeFile(dir / "top.txt", "t");
    writeFile(dir / "x.JSON", "{}");
    writeFile(dir / "sub/inner.txt", "i");
    const auto& fm = qm::Fm();
    // An empty extension list means no filter. The folder sub is not yielded, as this walk gives
    // files.
    EXPECT_EQ(relativeNames(qm::urlIteratorForFiles(fm, dir.path(), std::nullopt, false, {}), dir.path()),
              (Names{"top.txt", "x.JSON"}));
    EXPECT_EQ(relativeNames(qm::urlIteratorForFiles(fm, dir.path(), std::nullopt, true, {}), dir.path()),
              (Names{"top.txt", "x.JSON", "sub/inner.txt"}));
    // The filter ignores case in both directions: "json" finds x.JSON, and "TXT" below finds
    // top.txt.
    EXPECT_EQ(relativeNames(qm::urlIteratorForFiles(fm, dir.path(), std::nullopt, true, {"json"}), dir.path()),
              (Names{"x.JSON"}));
    EXPECT_EQ(relativeNames(qm::urlIteratorForFiles(fm, dir.path(), std::vector<std::string>{"k"}, false, {"TXT"}),
                            dir.path()),
              (Names{"top.txt"}));
    EXPECT_FALSE(qm::urlIteratorForFiles(fm, dir / "missing", std::nullopt, false, {}));
}

TEST(FileWalksTest, limitsEndTheWalkOneEarly) {
    TempDir dir;
    for (int i = 0; i < 5; ++i) writeFile(dir / ("f" + std::to_string(i) + ".txt"), "x");
    struct Case {
        std::optional<int> limit;
        std::size_t yielded;
    };
    // A limit n above zero yields n - 1 files: 3 gives 2, and 1 gives none. Zero, a negative
    // number and nullopt set no limit, and 10 lies beyond the five files, so all 5 come.
    const Case cases[] = {{3, 2}, {1, 0}, {0, 5}, {-4, 5}, {std::nullopt, 5}, {10, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit ? std::to_string(*c.limit) : "none");
        auto it = qm::urlIteratorWithLimitForFilesIn(qm::Fm(), dir.path(), false, {}, c.limit);
        ASSERT_TRUE(it);
        std::size_t count = 0;
        while (it->next()) ++count;
        EXPECT_EQ(count, c.yielded);
        EXPECT_FALSE(it->next()) << "an ended walk stays ended";
    }
}

TEST(FileWalksTest, prunedWalksSkipRefusedFolders) {
    TempDir dir;
    writeFile(dir / "a.txt", "a");
    writeFile(dir / "keep/b.txt", "b");
    writeFile(dir / "keep/skip/deep.txt", "d");
    writeFile(dir / "skip/c.txt", "c");
    writeFile(dir / "keep/notes.md", "n");
    // The predicate answers whether to enter a folder. Returning false for "skip" drops everything
    // below it, at the root and under keep alike.
    const auto refuseSkip = [](const fs::path& folder) { return folder.filename() != "skip"; };
    const auto& fm = qm::Fm();

    EXPECT_EQ(relativeNames(qm::urlIteratorForFiles(fm, dir.path(), refuseSkip, nullptr), dir.path()),
              (Names{"a.txt", "keep/b.txt", "keep/notes.md"}));
    // The second predicate gets a file's name and decides whether it is yielded; notes.md drops
    // out here.
    EXPECT_EQ(relativeNames(qm::urlIteratorForFiles(fm, dir.path(), refuseSkip,
                                                    [](const std::string& name) { return name.ends_with(".txt"); }),
                            dir.path()),
              (Names{"a.txt", "keep/b.txt"}));
    // Null predicates refuse nothing, so the files below both skip folders appear.
    EXPECT_EQ(relativeNames(qm::urlIteratorForFiles(fm, dir.path(), nullptr, nullptr), dir.path()),
              (Names{"a.txt", "keep/b.txt", "keep/notes.md", "keep/skip/deep.txt", "skip/c.txt"}));
    // Leaving out the name test has to give the same result as passing nullptr for it.
    EXPECT_EQ(relativeNames(qm::urlIteratorForFiles(fm, dir.path(), refuseSkip), dir.path()),
              (Names{"a.txt", "keep/b.txt", "keep/notes.md"}));
    EXPECT_FALSE(qm::urlIteratorForFiles(fm, dir / "missing", refuseSkip));
}

TEST(FileWalksTest, linksToFoldersCountByTheTestInUse) {
    TempDir dir;
    writeFile(dir / "real/inside.txt", "x");
    // Link and target share a parent, so a recursive walk that followed the link would yield
    // inside.txt a second time as link/inside.txt.
    fs::create_directory_symlink(dir / "real", dir / "link");
    const auto& fm = qm::Fm();
    // qmIsDirectory follows the link: a folder for the folder walk, never a file.
    EXPECT_EQ(relativeNames(qm::urlIteratorForDirsIn(fm, dir.path(), false), dir.path()), (Names{"real", "link"}));
    EXPECT_EQ(relativeNames(qm::urlIteratorForFiles(fm, dir.path(), std::nullopt, true, {}), dir.path()),
              (Names{"real/inside.txt"}));
    // The is-directory flag describes the link itself: a file for the pruned walk.
    EXPECT_EQ(relativeNames(qm::urlIteratorForFiles(fm, dir.path(), nullptr, nullptr), dir.path()),
              (Names{"real/inside.txt", "link"}));
}

TEST(FileWalksTest, foldersAndNames) {
    TempDir dir;
    writeFile(dir / "file.txt", "f");
    writeFile(dir / ".git/config", "c");
    writeFile(dir / "Twemoji/72/1f600.png", "p");
    // svg stays empty, so a folder walk has to find it without the help of any file.
    fs::create_directories(dir / "Twemoji/svg");
    const auto& fm = qm::Fm();

    // Folders with a leading dot are included.
    EXPECT_EQ(relativeNames(qm::urlIteratorForDirsIn(fm, dir.path(), false), dir.path()), (Names{".git", "Twemoji"}));
    EXPECT_EQ(relativeNames(qm::urlIteratorForDirsIn(fm, dir.path(), true), dir.path()),
              (Names{".git", "Twemoji", "Twemoji/72", "Twemoji/svg"}));

    Names seen;
    // The callback receives paths, of which only the last component is kept for the comparison.
    qm::forEachDirIn(fm, dir / "Twemoji", false, [&](const fs::path& d) { seen.insert(d.filename().string()); });
    EXPECT_EQ(seen, (Names{"72", "svg"}));
    // The callback itself fails the test, so a missing folder must lead to no call at all.
    qm::forEachDirIn(fm, dir / "missing", false, [](const fs::path&) { ADD_FAILURE() << "no walker, no folders"; });

    auto names = qm::filenamesIn(fm, dir.path());
    ASSERT_TRUE(names);
    // Names come from one level only, with files and folders mixed: neither config nor 72 is among
    // them.
    EXPECT_EQ(Names(names->begin(), names->end()), (Names{"file.txt", ".git", "Twemoji"}));
    EXPECT_FALSE(qm::filenamesIn(fm, dir / "missing"));
}
