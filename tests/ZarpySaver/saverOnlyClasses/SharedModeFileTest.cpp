// The file through which the hack processes of one activation share the mode of "All
// displays the same": named safely per X display, written whole, read only while its
// writer runs, followed as it changes, and removed only by its own writer.
#include "ZarpySaver/saverOnlyClasses/SharedModeFile.h"

#include "TestSupport.h"

#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace saver {
namespace {

// A process id that was in use and is not any more.
long endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(SharedModeFileTest, theDisplaysNameCannotLeaveTheFolder) {
    const std::filesystem::path folder = "/run/user/1000/blinkvista";
    for (const std::string& display :
         std::vector<std::string>{":1", "host.example:10", "../../etc/passwd", "/x\n:0", std::string(300, 'a')}) {
        SCOPED_TRACE(display);
        const auto file = SharedModeFile::fileFor(folder, display);
        EXPECT_EQ(file.parent_path(), folder);
        EXPECT_EQ(file.filename().string().find('/'), std::string::npos);
        EXPECT_LE(file.filename().string().size(), 80u);
    }
    EXPECT_EQ(SharedModeFile::fileFor(folder, ":1").filename(), "mode-of-display-_1");
    EXPECT_NE(SharedModeFile::fileFor(folder, ":1"), SharedModeFile::fileFor(folder, ":2"));
}

TEST(SharedModeFileTest, aCodeCountsOnlyWhileItsWriterRunsAndIsPlain) {
    bvtest::TempDir dir;
    SharedModeFile shared(dir / "blinkvista" / "mode-of-display-_1");
    EXPECT_EQ(shared.read(), std::nullopt);
    ASSERT_TRUE(shared.publish("DuckDrops"));
    EXPECT_EQ(shared.read(), "DuckDrops");
    const auto first = shared.readPublication();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pid, long(::getpid()));
    ASSERT_TRUE(shared.publish("DuckDrops"));
    EXPECT_EQ(shared.readPublication()->serial, first->serial + 1);

    const std::string mine = std::to_string(::getpid());
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {mine + " 7 Speckle\n", "Speckle"},
        {std::to_string(endedProcess()) + " 7 Speckle\n", std::nullopt},
        {mine + " 7 ../Speckle\n", std::nullopt},
        {mine + " 7 \n", std::nullopt},
        {mine + " Speckle\n", std::nullopt},
        {"Speckle\n", std::nullopt},
        {mine + " 7 " + std::string(100, 'A') + "\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bvtest::writeFile(shared.file(), c.text);
        EXPECT_EQ(shared.read(), c.expected);
    }
}

TEST(SharedModeFileTest, aFollowerHearsEveryPublicationAlsoOfTheSameCode) {
    bvtest::TempDir dir;
    const auto file = dir / "blinkvista" / "mode-of-display-_1";
    SharedModeFile main(file), follower(file);
    std::vector<std::string> heard;
    follower.follow([&](const std::string& code) { heard.push_back(code); });
    ASSERT_TRUE(main.publish("Speckle"));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return heard.size() == 1; }, 10));
    ASSERT_TRUE(main.publish("Speckle"));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return heard.size() == 2; }, 10));
    ASSERT_TRUE(main.publish("DuckSinus"));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return heard.size() == 3; }, 10));
    EXPECT_EQ(heard, (std::vector<std::string>{"Speckle", "Speckle", "DuckSinus"}));
}

TEST(SharedModeFileTest, onlyItsWriterRemovesTheFile) {
    bvtest::TempDir dir;
    const auto file = dir / "blinkvista" / "mode-of-display-_1";
    {
        SharedModeFile reader(file);
        bvtest::writeFile(file, "1 1 Speckle\n");
        reader.withdraw();
        EXPECT_TRUE(std::filesystem::exists(file)) << "a reader removed another process's file";
    }
    EXPECT_TRUE(std::filesystem::exists(file));
    {
        SharedModeFile writer(file);
        ASSERT_TRUE(writer.publish("Speckle"));
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << "the writer left its file behind";
    SharedModeFile writer(file);
    ASSERT_TRUE(writer.publish("Speckle"));
    SharedModeFile::withdrawPublished();
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Sessions started without a login manager have no XDG_RUNTIME_DIR: the user's private
// folder in the temporary folder stands in, made closed to everyone else.
TEST(SharedModeFileTest, withoutARuntimeFolderTheUsersPrivateFolderStandsIn) {
    struct Case {
        const char* temporaryFolder;
        const char* expected;
    };
    const Case cases[] = {{nullptr, "/tmp/blinkvista-1000"},
                          {"", "/tmp/blinkvista-1000"},
                          {"tmp", "/tmp/blinkvista-1000"},
                          {"/var/tmp", "/var/tmp/blinkvista-1000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temporaryFolder ? c.temporaryFolder : "unset");
        EXPECT_EQ(SharedModeFile::fallbackFolder(c.temporaryFolder, 1000), c.expected);
    }

    bvtest::TempDir temporary;
    ::setenv("TMPDIR", temporary.path().c_str(), 1);
    const auto expected = temporary / fmt::format("blinkvista-{}", ::geteuid());
    for (const char* runtime : {"", "relative/runtime"}) {
        SCOPED_TRACE(runtime);
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);
        EXPECT_EQ(SharedModeFile::folderFromEnvironment(), expected);
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove(expected);
    // Made with the owner's bits whatever the umask takes away.
    const mode_t umask = ::umask(0777);
    const auto folder = SharedModeFile::folderFromEnvironment();
    ::umask(umask);
    EXPECT_EQ(folder, expected);
    struct stat status {};
    ASSERT_EQ(::lstat(expected.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::geteuid());
    SharedModeFile shared(SharedModeFile::fileFor(*folder, ":1"));
    ASSERT_TRUE(shared.publish("Speckle"));
    EXPECT_EQ(shared.read(), "Speckle");
}

// Another user can make the name in the temporary folder first: only a folder of the
// user's own, closed to others and not a link, is taken.
TEST(SharedModeFileTest, aPrivateFolderThatIsNotSafelyTheUsersIsRefused) {
    bvtest::TempDir dir;
    const auto elsewhere = dir / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    enum class Make { link, file, openFolder, othersFolder };
    struct Case {
        Make make;
        const char* reason;
    };
    const Case cases[] = {{Make::link, "it is a link"},
                          {Make::file, "it is no folder"},
                          {Make::openFolder, "others may use it (mode 755)"},
                          {Make::othersFolder, "it belongs to the user 65534"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto folder = dir / fmt::format("blinkvista-{}", int(c.make));
        if (c.make == Make::link) std::filesystem::create_directory_symlink(elsewhere, folder);
        else if (c.make == Make::file) bvtest::writeFile(folder, "");
        else {
            std::filesystem::create_directory(folder);
            ::chmod(folder.c_str(), c.make == Make::openFolder ? 0755 : 0700);
            // Only the superuser can give a folder away.
            if (c.make == Make::othersFolder && ::chown(folder.c_str(), 65534, 65534) != 0) continue;
        }
        oslog::Capture log;
        EXPECT_FALSE(SharedModeFile::usablePrivateFolder(folder));
        const auto records = log.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, oslog::Level::error);
        EXPECT_NE(records[0].message.find(folder.string() + ": " + c.reason), std::string::npos) << records[0].message;
        // Asked again at the next change, it is not told again.
        log.clear();
        EXPECT_FALSE(SharedModeFile::usablePrivateFolder(folder));
        EXPECT_TRUE(log.records().empty());
    }
    EXPECT_TRUE(SharedModeFile::usablePrivateFolder(elsewhere));
}

// The runtime folder is the user's own, but a link in it may point anywhere: the link's
// target is neither closed nor written into, as the fallback folder's link is not.
TEST(SharedModeFileTest, aRuntimeFolderThatIsALinkIsRefused) {
    bvtest::TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const auto elsewhere = runtime / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0755);
    const auto link = runtime / "blinkvista";
    std::filesystem::create_directory_symlink(elsewhere, link);

    oslog::Capture log;
    EXPECT_EQ(SharedModeFile::folderFromEnvironment(), std::nullopt);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_NE(log.records()[0].message.find(link.string() + ": it is a link"), std::string::npos)
        << log.records()[0].message;
    // Given the file in it all the same, neither the writer nor a follower goes through it.
    SharedModeFile shared(SharedModeFile::fileFor(link, ":1"));
    EXPECT_FALSE(shared.publish("Speckle"));
    shared.follow([](const std::string&) {});
    struct stat status {};
    ASSERT_EQ(::stat(elsewhere.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

    // A folder of its own is made closed, or closed when it was open, and taken.
    std::filesystem::remove(link);
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "made");
        if (open) ::chmod(link.c_str(), 0755);
        EXPECT_EQ(SharedModeFile::folderFromEnvironment(), link);
        ASSERT_EQ(::lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
    // No folder at all is refused as well.
    std::filesystem::remove(link);
    bvtest::writeFile(link, "");
    log.clear();
    EXPECT_EQ(SharedModeFile::folderFromEnvironment(), std::nullopt);
    EXPECT_TRUE(log.contains(link.string() + ": it is no folder"));
}

}  // namespace
}  // namespace saver
