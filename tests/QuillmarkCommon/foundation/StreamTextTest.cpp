/*
 * Exercises line-wise reading and writing of text against real files in a temporary folder, and
 * reading from a pipe. The fixture makes the folder before a test and deletes it afterwards, so a
 * test only creates files below dir_ and leaves the cleanup to TearDown. Reading tests call
 * nextLine() up to and past the end to separate an empty line from an absent one. The writing test
 * reads raw bytes back, so delimiters and encodings are compared exactly.
 */
#include "QuillmarkAll/foundation/StreamText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class StreamTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test binaries running at the same time and the test name
        // separates tests within one binary; otherwise remove_all could delete files still in use
        // elsewhere.
        dir_ = fs::temp_directory_path() / ("streamtext-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const std::string& content) {
        const auto path = (dir_ / ("f" + std::to_string(count_++))).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Makes exactly n calls and does not stop at an absent line, so the end marker itself can be
    // part of the comparison.
    static std::vector<std::optional<std::string>> lines(qm::StreamReader& r, int n) {
        std::vector<std::optional<std::string>> out;
        for (int i = 0; i < n; ++i) out.push_back(r.nextLine());
        return out;
    }

    fs::path dir_;
    int count_ = 0;
};

using Lines = std::vector<std::optional<std::string>>;

TEST_F(StreamTextTest, readsDelimitedLines) {
    struct Case { std::string content; std::string delimiter; std::size_t chunk; Lines expected; };
    // A chunk of 1 splits the two-byte "\r\n" across reads, and a chunk of 0 yields no line at
    // all. With "\n" as the delimiter, a preceding "\r" stays in the line.
    const std::vector<Case> cases = {
        {"a\nb\n", "\n", 4096, {"a", "b", std::nullopt}},
        {"a\nb", "\n", 4096, {"a", "b", std::nullopt}},
        {"a\n\nb", "\n", 4096, {"a", "", "b", std::nullopt}},
        {"", "\n", 4096, {std::nullopt}},
        {"a\nb\n", "\n", 0, {std::nullopt}},
        {"one\r\ntwo\r\n\r\nthree", "\r\n", 1, {"one", "two", "", "three", std::nullopt}},
        {"a\r\nb", "\n", 3, {"a\r", "b", std::nullopt}},
    };
    for (const auto& c : cases) {
        auto r = qm::StreamReader::open(file(c.content), c.delimiter, qm::TextEncoding::utf8, c.chunk);
        ASSERT_TRUE(r);
        EXPECT_EQ(lines(*r, int(c.expected.size())), c.expected) << testing::PrintToString(c.content);
        EXPECT_EQ(r->nextLine(), std::nullopt);
    }
}

TEST_F(StreamTextTest, undecodableLineIsAbsentButLaterLinesStillCome) {
    // The bytes 0xff and 0xfe never occur in UTF-8, so only the second line fails to decode.
    auto r = qm::StreamReader::open(file("first\nbad\xff\xfe\nthird\n"), "\n", qm::TextEncoding::utf8, 4096);
    ASSERT_TRUE(r);
    std::vector<std::string> iterated;
    for (const auto& line : *r) iterated.push_back(line);
    EXPECT_EQ(iterated, std::vector<std::string>{"first"});
    // Iteration stops at an absent line whatever the cause; atEof tells a decoding failure from
    // the real end. The bad line is already consumed, so the next call gives "third".
    EXPECT_FALSE(r->atEof);
    EXPECT_EQ(r->nextLine(), "third");

    auto latin = qm::StreamReader::open(file("caf\xe9\n"), "\n", qm::TextEncoding::isoLatin1, 8);
    ASSERT_TRUE(latin);
    EXPECT_EQ(latin->nextLine(), "caf\u00e9");
}

TEST_F(StreamTextTest, rewindCloseAndRefusedReaders) {
    auto r = qm::StreamReader::open(file("a\nb\n"), "\n", qm::TextEncoding::utf8, 2);
    ASSERT_TRUE(r);
    EXPECT_EQ(lines(*r, 3), (Lines{"a", "b", std::nullopt}));
    // Rewinding has to undo the end state reached just before, not only move the file position.
    r->rewind();
    EXPECT_EQ(r->nextLine(), "a");
    r->close();
    r->close();
    EXPECT_FALSE(r->isOpen());
    EXPECT_DEATH(r->nextLine(), "closed reader");

    EXPECT_FALSE(qm::StreamReader::open((dir_ / "missing").string(), "\n", qm::TextEncoding::utf8, 16));
    // The file exists, but the delimiter has no ASCII form, so opening is refused.
    EXPECT_FALSE(qm::StreamReader::open(file("x"), "\u00e9", qm::TextEncoding::ascii, 16));
}

TEST_F(StreamTextTest, pipeReaderReadsTheWritingEndsLines) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string data = "hi\nthere\n\nend";
    // The 13 bytes fit into the pipe's buffer, so writing before anyone reads does not block. The
    // writing end must be closed before the loop below, or the reader would wait for more data
    // instead of seeing the end.
    ASSERT_EQ(::write(fds[1], data.data(), data.size()), ssize_t(data.size()));
    ::close(fds[1]);
    qm::PipeReader reader(fds[0], "\n", qm::TextEncoding::utf8, 3);
    std::vector<std::string> got;
    for (const auto& line : reader) got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"hi", "there", "", "end"}));
    EXPECT_TRUE(reader.atEof);
    reader.close();
    // A closed pipe reader answers with an absent line, whereas a closed StreamReader stops the
    // process.
    EXPECT_EQ(reader.nextLine(), std::nullopt);
}

TEST_F(StreamTextTest, writerAppendsOrStartsAfresh) {
    const auto path = (dir_ / "out.txt").string();
    {
        // Appending to a missing file logs the failed open and creates the file.
        auto w = qm::StreamWriter::open(path, "\n", qm::TextEncoding::utf8, true);
        ASSERT_TRUE(w);
        w->write("x");
        // Read while the writer is still open: text must reach the file without waiting for
        // close().
        EXPECT_EQ(read(path), "x");
        w->writeLine("x");
        EXPECT_EQ(read(path), "xx\n");
    }
    {
        auto w = qm::StreamWriter::open(path, "\n", qm::TextEncoding::utf8, true);
        ASSERT_TRUE(w);
        w->writeLine("more");
    }
    EXPECT_EQ(read(path), "xx\nmore\n");
    {
        // Without appending, the earlier two lines vanish.
        auto w = qm::StreamWriter::open(path, "\r\n", qm::TextEncoding::isoLatin1, false);
        ASSERT_TRUE(w);
        w->writeLine("caf\u00e9");
        w->writeLine("\u20ac");  // not in Latin-1: the line is skipped, the process goes on
        w->close();
        w->writeLine("late");
        w->close();
    }
    EXPECT_EQ(read(path), "caf\xe9\r\n");
    // Append mode creates a missing file but not its missing parent folders.
    EXPECT_FALSE(qm::StreamWriter::open((dir_ / "no" / "such" / "f").string(), "\n", qm::TextEncoding::utf8, true));
}

}  // namespace
