// The file through which the hack processes of one activation share the mode of "All
// displays the same": named safely per X display, written whole, read only while its
// writer runs, followed as it changes, and removed only by its own writer.
#include "ZarpySaver/saverOnlyClasses/SharedModeFile.h"

#include "TestSupport.h"

#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace saver
