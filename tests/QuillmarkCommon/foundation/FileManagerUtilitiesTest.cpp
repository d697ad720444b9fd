/*
 * Exercises the file helpers of namespace qm on real folders: existence tests, folder creation,
 * removal, copying, tree syncing, size reading, the choice of a free name and the joining of
 * paths. Each test that touches the disk builds its own TempDir, so tests share no files, but the
 * steps inside a test run in order and later ones lean on what earlier ones left there. The
 * helpers report failures in different ways, by an exception, a return value, a callback, the log
 * or stdout. The tests therefore wrap many failing calls in a stdout capture, either to check the
 * text or to swallow it.
 */
#include "QuillmarkAll/foundation/FileManagerUtilities.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using bvtest::readFile;
using bvtest::TempDir;
using bvtest::writeFile;
using Kind = qm::QuillmarkFileManagerError::Kind;

namespace {

// Counts newline characters, so an unterminated last line adds nothing: "a\nb" gives 1. A result
// of 1 for a prefix-checked message means it was printed once and ended properly.
int countLines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

}  // namespace

TEST(FileManagerUtilitiesTest, testsExistenceAndKind) {
    TempDir dir;
    writeFile(dir / "file.txt", "x");
    const auto& fm = qm::Fm();
    struct Case {
        fs::path url;
        // isNotDirectory is not the negation of isDirectory: it asks for an item that exists and
        // is no folder, so a missing path has false in both columns.
        bool exists, isDirectory, isNotDirectory;
    };
    const Case cases[] = {
        {dir.path(), true, true, false},
        {dir / "file.txt", true, false, true},
        {dir / "missing", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.string());
        EXPECT_EQ(qm::fileExists(fm, c.url), c.exists);
        // The overload without a file manager must agree with the one that takes it.
        EXPECT_EQ(qm::fileExists(c.url), c.exists);
        EXPECT_EQ(qm::fileExistsAndIsDirectory(c.url), c.isDirectory);
        EXPECT_EQ(qm::qmIsDirectory(fm, c.url), c.isDirectory);
        EXPECT_EQ(qm::fileExistsAndIsNotDirectory(c.url), c.isNotDirectory);
        EXPECT_EQ(qm::nilWhenFileNotExists(c.url).has_value(), c.exists);
    }
}

TEST(FileManagerUtilitiesTest, ensuresFolders) {
    TempDir dir;
    writeFile(dir / "plain", "x");
    testing::internal::CaptureStdout();
    // The folder is already there, which counts as success; the next call has to make three levels
    // at once. Neither may print anything.
    EXPECT_TRUE(qm::ensureDirExists(qm::Fm(), dir.path()));
    EXPECT_TRUE(qm::ensureDirExists(qm::Fm(), dir / "a/b/c"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));

    testing::internal::CaptureStdout();
    // A regular file stands where a parent folder is needed, so creation fails whatever rights the
    // test runs with. A folder made read-only would not stop a privileged user.
    EXPECT_FALSE(qm::ensureDirExists(qm::Fm(), dir / "plain/sub"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLines(out), 1);
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    // The reason after the last colon is left open.
    EXPECT_EQ(out.rfind("\U0001F4DB IMPORTANT!! \U0001F4DB = Couldn't create dir " + (dir / "plain/sub").string() + ": ", 0),
              0u);

    // The path comes back unchanged, so the call can stand where a path is expected.
    EXPECT_EQ(qm::ensureExistence((dir / "made").string()), (dir / "made").string());
    testing::internal::CaptureStdout();
    // Where ensureDirExists returns false, this one throws, and it prints a line as well. That
    // line has the path in quotes, the other one has it bare.
    EXPECT_THROW(qm::ensureExistence((dir / "plain/x").string()), qm::SimpleError);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Couldn't create dir \"" + (dir / "plain/x").string() + "\": "),
              std::string::npos);

    // old.txt makes the folder non-empty, so merely keeping the folder would fail the is_empty
    // check below.
    writeFile(dir / "again/old.txt", "old");
    qm::removeAndRecreateDir(qm::Fm(), dir / "again");
    EXPECT_TRUE(fs::is_directory(dir / "again"));
    EXPECT_TRUE(fs::is_empty(dir / "again"));
}

TEST(FileManagerUtilitiesTest, removes) {
    TempDir dir;
    const auto& fm = qm::Fm();
    EXPECT_NO_THROW(qm::removeIfExists(fm, dir / "missing"));

    oslog::Capture capture;
    testing::internal::CaptureStdout();
    // Silent means that nothing is thrown: the failure goes to the log as one error record and to
    // stdout as one line.
    qm::removeItem_silent(fm, dir / "missing");
    const std::string out = testing::internal::GetCapturedStdout();
    // ASSERT ends the test here if there is no record, since the next lines index records()[0].
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].level, oslog::Level::error);
    EXPECT_EQ(capture.records()[0].category, "FileManager");
    // The log line's text is private, as "%s" arguments are; the printed copy shows it.
    EXPECT_EQ(countLines(out), 1);
    EXPECT_EQ(out.rfind("Error deleting '" + ns::fileUrlText(dir / "missing") + "': ", 0), 0u) << out;
    EXPECT_NE(out.find("[[ns.FileError."), std::string::npos) << out;

    writeFile(dir / "tree/a.txt", "a");
    writeFile(dir / "tree/sub/b.txt", "b");
    // The dot file and the nested one make sure that emptying the folder passes over neither
    // hidden names nor deeper levels.
    writeFile(dir / "tree/.hidden", "h");
    // This call empties the folder but keeps it, while removeRecursively further down takes the
    // folder itself too.
    qm::removeContentsRecursively(fm, dir / "tree");
    EXPECT_TRUE(fs::is_directory(dir / "tree"));
    EXPECT_TRUE(fs::is_empty(dir / "tree"));
    qm::removeRecursively(fm, dir / "tree");
    EXPECT_FALSE(fs::exists(dir / "tree"));

    writeFile(dir / "gone.txt", "g");
    qm::removeIfExists(fm, dir / "gone.txt");
    EXPECT_FALSE(fs::exists(dir / "gone.txt"));
}

TEST(FileManagerUtilitiesTest, copiesExistingItems) {
    TempDir dir;
    const auto& fm = qm::Fm();
    writeFile(dir / "src.txt", "new");

    // The capture opens before the try and is read after the catch, because the line is printed
    // before the exception arrives here.
    testing::internal::CaptureStdout();
    try {
        qm::copyIfExists(fm, dir / "nothing.txt", dir / "dst.txt", false);
        // ADD_FAILURE notes the failure and goes on, so the capture below still gets closed. FAIL
        // would return at once and leave it open, and googletest allows only one stdout capture at
        // a time.
        ADD_FAILURE() << "a missing source must throw";
    } catch (const qm::QuillmarkFileManagerError& error) {
        EXPECT_EQ(error.kind(), Kind::fileNotFound);
        EXPECT_EQ(error.message(), "Source file not found: '" + ns::fileUrlText(dir / "nothing.txt") + "'.");
    }
    // The printed line shows the plain path, while the exception's message shows the form made by
    // ns::fileUrlText.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\u274C Error: File Not Found: " + (dir / "nothing.txt").string() + "\n");

    // The destination's folder is made on the way.
    qm::copyIfExists(fm, dir / "src.txt", dir / "deep/er/dst.txt", false);
    EXPECT_EQ(readFile(dir / "deep/er/dst.txt"), "new");

    writeFile(dir / "old.txt", "old");
    testing::internal::CaptureStdout();
    try {
        qm::copyIfExists(fm, dir / "src.txt", dir / "old.txt", false);
        ADD_FAILURE() << "copying onto an existing file without overwrite must throw";
    } catch (const qm::QuillmarkFileManagerError& error) {
        // An occupied destination is reported as failedToCopy. The old content, checked below,
        // must survive the refused copy.
        EXPECT_EQ(error.kind(), Kind::failedToCopy);
        EXPECT_EQ(error.message().rfind("Failed to copy '" + ns::fileUrlText(dir / "src.txt") + "' to '" +
                                            ns::fileUrlText(dir / "old.txt") + "':",
                                        0),
                  0u);
    }
    // The text is dropped, but the call is needed to end the capture.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readFile(dir / "old.txt"), "old");

    qm::copyIfExists(fm, dir / "src.txt", dir / "old.txt", true);
    EXPECT_EQ(readFile(dir / "old.txt"), "new");

    fs::create_directory(dir / "into");
    // The new name is the last component of the source, so src.txt lands as into/src.txt.
    qm::copyIfExistsInto(fm, dir / "src.txt", dir / "into");
    EXPECT_EQ(readFile(dir / "into/src.txt"), "new");
}

TEST(FileManagerUtilitiesTest, silentCopiesReportThroughTheCallback) {
    TempDir dir;
    const auto& fm = qm::Fm();
    writeFile(dir / "src.txt", "s");
    writeFile(dir / "plain", "p");
    // Kinds are kept in the order of the reports, so the comparison below checks the sequence as
    // well.
    std::vector<Kind> reported;
    const auto record = [&](const qm::QuillmarkFileManagerError& e) { reported.push_back(e.kind()); };

    testing::internal::CaptureStdout();
    // plain is a file, so its sub folder can't be made. This one call reports twice,
    // couldNotCreateDirectory and then failedToCopy; the missing source of the next call adds a
    // single fileNotFound, which makes three.
    qm::copyIfExists_silent(fm, dir / "src.txt", dir / "plain/sub/dst.txt", false, record);
    qm::copyIfExists_silent(fm, dir / "missing", dir / "x.txt", false, record);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reported, (std::vector<Kind>{Kind::couldNotCreateDirectory, Kind::failedToCopy, Kind::fileNotFound}));
    EXPECT_NE(out.find("\u274C File Not Found: " + (dir / "missing").string()), std::string::npos);

    reported.clear();
    testing::internal::CaptureStdout();
    qm::copy_silent(fm, dir / "src.txt", dir / "plain", false, record);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reported, std::vector<Kind>{Kind::failedToCopy});
    EXPECT_EQ(readFile(dir / "plain"), "p");

    // From here on nothing may be reported: the size of 1 at the end still counts only the
    // failedToCopy from the refused copy above.
    qm::copy_silent(fm, dir / "src.txt", dir / "plain", true, record);
    EXPECT_EQ(readFile(dir / "plain"), "s");
    // Unlike in the throwing test, the folder "into" has not been made beforehand, so the copy has
    // to provide it.
    qm::copyIfExistsInto_silent(fm, dir / "src.txt", dir / "into", record);
    EXPECT_EQ(readFile(dir / "into/src.txt"), "s");
    EXPECT_EQ(reported.size(), 1u);
}

TEST(FileManagerUtilitiesTest, syncsTrees) {
    TempDir dir;
    const auto& fm = qm::Fm();
    writeFile(dir / "src/a.png", "A");
    // The mixed-case extension has to pass the filter "PNG" below, which shows that case is
    // ignored.
    writeFile(dir / "src/b.Png", "B");
    writeFile(dir / "src/c.jpg", "C");
    writeFile(dir / "src/sub/d.png", "D");
    fs::create_directories(dir / "dst/sub");
    // a.png exists on both sides with different content, which tells the run without overwrite
    // from the one with it.
    writeFile(dir / "dst/a.png", "kept");

    qm::sync(fm, dir / "src", dir / "dst", true, std::set<std::string>{"PNG"}, false);
    EXPECT_EQ(readFile(dir / "dst/a.png"), "kept") << "no overwrite leaves the file byte for byte";
    EXPECT_EQ(readFile(dir / "dst/b.Png"), "B");
    EXPECT_EQ(readFile(dir / "dst/sub/d.png"), "D");
    EXPECT_FALSE(fs::exists(dir / "dst/c.jpg"));

    // nullopt lifts the extension filter, so c.jpg, held back by the first run, now arrives.
    qm::sync(fm, dir / "src", dir / "dst", true, std::nullopt, true);
    EXPECT_EQ(readFile(dir / "dst/a.png"), "A");
    EXPECT_EQ(readFile(dir / "dst/c.jpg"), "C");

    // Folders are never made: the nested file's copy fails.
    fs::create_directories(dir / "bare");
    // The empty set has to act like no filter. If it let nothing through, no copy would be tried
    // and nothing would throw.
    EXPECT_THROW(qm::sync(fm, dir / "src", dir / "bare", true, std::set<std::string>{}, false), ns::FileError);
    EXPECT_FALSE(fs::exists(dir / "bare/sub"));

    oslog::Capture capture;
    // A missing source folder is logged and the sync returns normally, in contrast to the failed
    // copy above.
    EXPECT_NO_THROW(qm::sync(fm, dir / "missing", dir / "dst", true, std::nullopt, false));
    EXPECT_TRUE(capture.contains("Could not get enumerator(atPath:" + (dir / "missing").string() + ")"));

    // EXPECT_DEATH runs the call in a child process and matches the text against its stderr, so
    // the test program itself lives on.
    EXPECT_DEATH(qm::sync(fm, dir / "src", dir / "dst", false, std::nullopt, false), "recursive must be true");
}

TEST(FileManagerUtilitiesTest, readsSizesAndDates) {
    TempDir dir;
    writeFile(dir / "five.bin", "12345");
    EXPECT_EQ(qm::qmFileSize(qm::Fm(), dir / "five.bin"), std::optional<std::int64_t>(5));
    const auto both = qm::qmFileSizeAndCreationDate(qm::Fm(), dir / "five.bin");
    ASSERT_TRUE(both);
    // Only the size is compared, because the date depends on when the test runs.
    EXPECT_EQ(both->first, 5);

    testing::internal::CaptureStdout();
    // A missing file gives an empty optional and a line on stdout instead of an exception.
    EXPECT_FALSE(qm::qmFileSize(qm::Fm(), dir / "missing"));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Error: ", 0), 0u);
}

TEST(FileManagerUtilitiesTest, choosesFreeFilenames) {
    TempDir dir;
    const auto& fm = qm::Fm();
    using Result = std::optional<std::pair<std::string, bool>>;
    // The bool tells whether the name had to change: false for the free photo.png, true for
    // photo-2.png below.
    EXPECT_EQ(qm::availableFilename(fm, dir.path(), "photo.png"), Result({"photo.png", false}));
    writeFile(dir / "photo.png", "");
    // With the first numbered name taken as well, the search has to go on to photo-2.png.
    writeFile(dir / "photo-1.png", "");
    EXPECT_EQ(qm::availableFilename(fm, dir.path(), "photo.png"), Result({"photo-2.png", true}));
    writeFile(dir / "a.tar.gz", "");
    // Only the last extension is split off, so the number goes between "a.tar" and "gz".
    EXPECT_EQ(qm::availableFilename(fm, dir.path(), "a.tar.gz"), Result({"a.tar-1.gz", true}));
    // A folder takes a name as well; a name without an extension gets no trailing dot.
    fs::create_directory(dir / "notes");
    EXPECT_EQ(qm::availableFilename(fm, dir.path(), "notes"), Result({"notes-1", true}));
    // Names from data stay inside the folder.
    for (const char* bad : {"", ".", "..", "../x.png", "a/b.png"}) {
        SCOPED_TRACE(bad);
        // A bad name is refused with nullopt, not repaired into a usable one.
        EXPECT_EQ(qm::availableFilename(fm, dir.path(), bad), std::nullopt);
    }
}

TEST(FileManagerUtilitiesTest, keepsAppendedComponentsBelowTheBase) {
    const fs::path base = "/base";
    struct Case {
        std::vector<std::string> components;
        fs::path expected;
    };
    // Components are cut at slashes, and "." and empty parts drop out. Each ".." takes back one
    // part but stops at the base: in "a/../../../x" the first removes a, the other two do nothing,
    // and x is left. "/etc" is the case where the plain path operator / would throw the base away.
    const Case cases[] = {
        {{"a/b"}, "/base/a/b"},
        {{"/etc"}, "/base/etc"},
        {{"./a/./b/"}, "/base/a/b"},
        {{"..", "x"}, "/base/x"},
        {{"a/../../../x"}, "/base/x"},
        {{"a", "..", "b"}, "/base/b"},
        {{}, "/base"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qm::appendingContainedComponents(base, c.components), c.expected);
    }
    EXPECT_EQ(qm::pathExtension("x/a.tar.gz"), "gz");
    // A leading dot belongs to the name, so there is no extension here.
    EXPECT_EQ(qm::pathExtension(".bashrc"), "");
    EXPECT_EQ(qm::pathExtension("plain"), "");
}
