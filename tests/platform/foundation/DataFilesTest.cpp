#include "foundation/DataFiles.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(DataFilesTest, writesAndReadsWholeFiles) {
    bvtest::TempDir dir;
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
    for (auto options : {ns::WritingOptions::none, ns::WritingOptions::atomic}) {
        bvtest::writeFile(dir / "f", "a much longer old content");
        ns::writeData(bytes, dir / "f", options);
        EXPECT_EQ(ns::readData(dir / "f"), bytes);
    }
    ns::writeString("h\u00e9", dir / "t.txt");
    EXPECT_EQ(ns::readString(dir / "t.txt"), "h\u00e9");
    ns::writeData(std::vector<std::uint8_t>{}, dir / "empty", ns::WritingOptions::atomic);
    EXPECT_TRUE(ns::readData(dir / "empty").empty());
    // An atomic write leaves no temporary file behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 3u);
}

TEST(DataFilesTest, failuresThrowFileErrors) {
    bvtest::TempDir dir;
    EXPECT_THROW((void)ns::readData(dir / "missing"), ns::FileError);
    EXPECT_THROW((void)ns::readData(dir.path()), ns::FileError);
    for (auto options : {ns::WritingOptions::none, ns::WritingOptions::atomic}) {
        try {
            ns::writeData(std::vector<std::uint8_t>{1}, dir / "no" / "folder", options);
            FAIL() << "must throw";
        } catch (const ns::FileError& e) {
            EXPECT_EQ(e.path(), dir / "no" / "folder");
            EXPECT_NE(std::string(e.what()).find("couldn\u2019t be written"), std::string::npos);
        }
    }
}
