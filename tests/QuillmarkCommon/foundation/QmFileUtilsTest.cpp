/*
 * Checks folder lookup, the walk over directory entries and the size sum against real folders. The
 * lookups depend on HOME and XDG_DATA_HOME, while the other tests build their own temporary trees.
 * The walk hands each matching path to a callback, and the size sum prints a line for each file,
 * which is why standard output is captured.
 */
#include "QuillmarkAll/foundation/QmFileUtils.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace fs = std::filesystem;
using bvtest::TempDir;
using bvtest::writeFile;
using qm::QmFileUtils;

TEST(QmFileUtilsTest, findsTheDocumentFolders) {
    // Both variables must be set, because a path can't be built from the null that getenv gives
    // for an unset one.
    const fs::path home = std::getenv("HOME");
    const fs::path data = std::getenv("XDG_DATA_HOME");
    EXPECT_EQ(QmFileUtils::applicationDocumentsDirectory(), (home / "Documents").string());

    // With true the folder is created if needed.
    const auto sub = QmFileUtils::applicationDocumentsDirectorySubDirectoryNamed("Sheets", true);
    EXPECT_EQ(sub, (home / "Documents" / "Sheets").string());
    EXPECT_TRUE(QmFileUtils::isDirectory(sub));
    // A name never leads out of the documents folder.
    EXPECT_EQ(QmFileUtils::applicationDocumentsDirectorySubDirectoryNamed("../../x", false),
              (home / "Documents" / "x").string());

    const auto privateDocs = QmFileUtils::applicationPrivateDocumentsDirectoryUrl(true);
    EXPECT_EQ(privateDocs, data / "Private Documents");
    EXPECT_TRUE(fs::is_directory(privateDocs));
    EXPECT_FALSE(QmFileUtils::isDirectory((home / "nothing").string()));
}

TEST(QmFileUtilsTest, operatesOnMatchingEntries) {
    TempDir dir;
    writeFile(dir / "a.log", "1");
    writeFile(dir / "b.txt", "2");
    // This makes a folder whose own name ends in ".log", so the suffix is tested on a folder as
    // well as on files.
    writeFile(dir / "old.log/inner.log", "3");
    const auto collect = [&](const std::optional<std::string>& suffix, bool recursive) {
        std::set<std::string> seen;
        QmFileUtils::operateOnFilesIn(dir.path().string(), suffix, recursive, [&](const std::string& path) {
            // Relative paths keep the expected sets free of the temporary folder's name.
            seen.insert(fs::path(path).lexically_relative(dir.path()).string());
        });
        return seen;
    };
    // Folders count when their name matches.
    EXPECT_EQ(collect(".log", false), (std::set<std::string>{"a.log", "old.log"}));
    // Only the recursive walk goes into old.log and finds the inner file.
    EXPECT_EQ(collect(".log", true), (std::set<std::string>{"a.log", "old.log", "old.log/inner.log"}));
    EXPECT_EQ(collect(std::nullopt, false), (std::set<std::string>{"a.log", "b.txt", "old.log"}));
}

TEST(QmFileUtilsTest, addsUpFolderSizes) {
    TempDir dir;
    writeFile(dir / "a.bin", "12345");
    writeFile(dir / "sub/b.bin", "123");
    testing::internal::CaptureStdout();
    const auto size = QmFileUtils::directorySize(dir.path().string());
    const std::string out = testing::internal::GetCapturedStdout();
    // The folder's own size counts too, as every sub-path does.
    const auto folderSize = static_cast<std::int64_t>(fs::file_size(dir / "a.bin") + fs::file_size(dir / "sub/b.bin"));
    // The files hold 5 + 3 = 8 bytes. What a folder itself adds depends on the file system, so
    // only a lower bound can be checked.
    EXPECT_GE(size, folderSize);
    EXPECT_NE(out.find((dir / "a.bin").string() + ", Size = 5\n"), std::string::npos);
    EXPECT_NE(out.find((dir / "sub/b.bin").string() + ", Size = 3\n"), std::string::npos);

    testing::internal::CaptureStdout();
    // A missing folder counts as 0 and prints nothing.
    EXPECT_EQ(QmFileUtils::directorySize((dir / "missing").string()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
