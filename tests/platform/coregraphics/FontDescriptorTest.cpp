/*
 * Checks reading of sfnt font files at three levels: the raw table directory, the descriptors made
 * from a file or from a name and size, and the font object opened from a descriptor. Fonts are
 * mostly built in memory by the helpers and, where a path is needed, written to a temporary folder
 * first. Descriptors made from a file carry a path and a face index, which lead the font object to
 * its tables; named ones are looked up among the installed fonts. Failures come back as empty
 * results, with the reason in a string or in the captured log.
 */
#include "coregraphics/FontDescriptor.h"
#include "coregraphics/FontFile.h"

#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"
#include "support/SfntWriter.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using bvtest::Bytes;
using bvtest::NameRecord;

void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The marker becomes the first byte of the "abcd" table, so a test can tell from the copied bytes
// which face of a collection they came from. Name records read platform, encoding, language, name
// ID: ID 1 is the family and ID 4 the full name. The "Mac " prefix makes the Macintosh strings
// differ from the Windows ones, so a wrong choice shows.
bvtest::SfntFaceTables faceNamed(const std::string& full, const std::string& family, std::uint8_t marker) {
    return {
        {"name", bvtest::nameTable({
                     {1, 0, 0, 1, bvtest::bytesOf("Mac " + family)},
                     {1, 0, 0, 4, bvtest::bytesOf("Mac " + full)},
                     {3, 1, 0x0409, 1, bvtest::utf16be(family)},
                     {3, 1, 0x0409, 4, bvtest::utf16be(full)},
                 })},
        {"abcd", Bytes{marker, 1, 2}},
    };
}

TEST(FontFileTest, readsThePlainDirectoryAndCopiesExactTables) {
    const Bytes font = bvtest::sfntFont({{"head", Bytes(54, 7)}, {"abcd", Bytes{1, 2, 3}}});
    std::string problem;
    auto file = ct::FontFile::parse(font, problem);
    ASSERT_TRUE(file) << problem;
    EXPECT_FALSE(file->isCollection());
    ASSERT_EQ(file->faces().size(), 1u);
    ASSERT_EQ(file->faces()[0].tables.size(), 2u);
    // Tables keep the order of the directory, here "head" before "abcd"; they are not sorted by
    // tag.
    EXPECT_EQ(ct::tableTagText(file->faces()[0].tables[1].tag), "abcd");
    // Three bytes is no multiple of four, the alignment of sfnt tables, so padding returned with
    // the data would fail here.
    EXPECT_EQ(file->copyTable(0, ct::tableTag("abcd")), (Bytes{1, 2, 3}));
    EXPECT_EQ(file->copyTable(0, ct::tableTag("head"))->size(), 54u);
    EXPECT_FALSE(file->copyTable(0, ct::tableTag("sbix")));
}

TEST(FontFileTest, readsEveryFaceOfACollectionFromDisk) {
    bvtest::TempDir dir;
    writeBytes(dir / "two.ttc", bvtest::sfntCollection({faceNamed("One", "Fam", 0xA1), faceNamed("Two", "Fam", 0xB2)}));
    std::string problem;
    auto file = ct::FontFile::open(dir / "two.ttc", problem);
    ASSERT_TRUE(file) << problem;
    EXPECT_TRUE(file->isCollection());
    ASSERT_EQ(file->faces().size(), 2u);
    EXPECT_EQ(file->copyTable(0, ct::tableTag("abcd")), (Bytes{0xA1, 1, 2}));
    EXPECT_EQ(file->copyTable(1, ct::tableTag("abcd")), (Bytes{0xB2, 1, 2}));
}

TEST(FontFileTest, refusesMalformedDirectories) {
    Bytes pastEnd = bvtest::sfntFont({{"abcd", Bytes{1, 2, 3, 4}}});
    // The header takes 12 bytes and a record 16: tag, checksum, offset and length of four bytes
    // each. The first record's offset is therefore at 12 + 8 and its length at 12 + 12.
    bvtest::setU32(pastEnd, 12 + 12, 0xFFFF);  // the record's length
    Bytes offsetPastEnd = bvtest::sfntFont({{"abcd", Bytes{1, 2, 3, 4}}});
    bvtest::setU32(offsetPastEnd, 12 + 8, 0xFFFFFFF0);  // offset + length wraps in 32 bits
    Bytes manyRecords = bvtest::sfntFont({{"abcd", Bytes{1}}});
    // 0xFF01 records of 16 bytes would need 1,044,496 bytes of directory, far more than this file
    // has.
    manyRecords[4] = 0xFF;  // numTables 0xFF01
    Bytes collection = bvtest::sfntCollection({{{"abcd", Bytes{1}}}});
    Bytes hugeCollection = collection;
    // The face count is at byte 8 of a collection, followed by a four-byte offset for each face.
    // 0x40000000 offsets take 2^32 bytes, a product that becomes 0 in 32-bit arithmetic, so the
    // count has to be bounded without it.
    bvtest::setU32(hugeCollection, 8, 0x40000000);
    Bytes emptyCollection = collection;
    bvtest::setU32(emptyCollection, 8, 0);
    Bytes faceOutside = collection;
    bvtest::setU32(faceOutside, 12, 0x7FFFFFFF);
    Bytes badVersion = bvtest::sfntFont({{"abcd", Bytes{1}}});
    bvtest::setU32(badVersion, 0, 0x12345678);
    Bytes badFaceVersion = collection;
    // With one face, the offset list ends at byte 16 and the face's own directory starts there, so
    // this overwrites its version while the collection header stays valid.
    bvtest::setU32(badFaceVersion, 16, 0x12345678);

    struct Case { const char* what; Bytes bytes; const char* problem; };
    // The "short" case opens with the valid version 0x00010000, so its length is what gets it
    // refused. The expected problems are fragments, looked up inside the full message.
    const Case cases[] = {
        {"empty", {}, "too short for a font"},
        {"short", {0, 1, 0, 0, 0}, "too short for a font"},
        {"not a font", badVersion, "not a font file"},
        {"table past the end", pastEnd, "runs past the end"},
        {"wrapping offset", offsetPastEnd, "runs past the end"},
        {"records past the end", manyRecords, "table records"},
        {"too many faces", hugeCollection, "a collection of 1073741824 fonts"},
        {"no faces", emptyCollection, "a collection of 0 fonts"},
        {"face outside", faceOutside, "beyond the end of the file"},
        {"face of no sfnt version", badFaceVersion, "unknown sfnt version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        EXPECT_FALSE(ct::FontFile::parse(c.bytes, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST(FontDescriptorTest, describesEveryFaceOfAFile) {
    bvtest::TempDir dir;
    const auto path = dir / "My Fonts.ttc";
    writeBytes(path, bvtest::sfntCollection({faceNamed("First Face", "Fam", 1), faceNamed("Second Face", "Fam", 2)}));
    auto descriptors = ct::FontDescriptor::createFontDescriptorsFromURL(path);
    ASSERT_TRUE(descriptors);
    ASSERT_EQ(descriptors->size(), 2u);
    const auto& second = (*descriptors)[1];
    // The Windows English record wins over the Macintosh one.
    EXPECT_EQ(second.displayName(), "Second Face");
    EXPECT_EQ(second.familyName(), "Fam");
    EXPECT_EQ(second.url(), path);
    EXPECT_EQ(second.faceIndex(), 1u);
    // A descriptor made from a file has no size; one made by name, as in a later test, carries the
    // size it was given.
    EXPECT_FALSE(second.size());
    EXPECT_EQ(second.description(), "FontDescriptor(name: \"Second Face\", file: \"" + path.string() + "\", face: 1)");

    auto font = ct::GraphicsFont::create(second);
    ASSERT_TRUE(font);
    // Marker 2 belongs to the second face, so the font followed the descriptor's face index and
    // did not fall back to face 0.
    EXPECT_EQ(font->copyTable(ct::tableTag("abcd")), (Bytes{2, 1, 2}));
    EXPECT_EQ(font->tableTags(), (std::vector<std::uint32_t>{ct::tableTag("name"), ct::tableTag("abcd")}));
}

TEST(FontDescriptorTest, fallsBackToMacNamesAndTheFileName) {
    bvtest::TempDir dir;
    // The one name record is Macintosh Roman, where 0x8E is é; read as Latin-1 or UTF-8 it would
    // not give that letter.
    writeBytes(dir / "mac.ttf", bvtest::sfntFont({{"name", bvtest::nameTable({{1, 0, 0, 4, Bytes{'C', 0x8E}}}, 5)}}));
    writeBytes(dir / "nameless.ttf", bvtest::sfntFont({{"abcd", Bytes{1}}}));
    EXPECT_EQ(ct::FontDescriptor::createFontDescriptorsFromURL(dir / "mac.ttf")->at(0).displayName(), "C\u00E9");
    // Without a name table the display name is the file name less its extension.
    EXPECT_EQ(ct::FontDescriptor::createFontDescriptorsFromURL(dir / "nameless.ttf")->at(0).displayName(), "nameless");
}

TEST(FontDescriptorTest, givesNothingForFilesThatAreNoFonts) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "notes.ttc", "these are not the fonts you are looking for");
    oslog::Capture capture;
    EXPECT_FALSE(ct::FontDescriptor::createFontDescriptorsFromURL(dir / "notes.ttc"));
    // An unreadable file says why; a missing one stays quiet.
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_TRUE(capture.contains("Cannot read the font file " + (dir / "notes.ttc").string() + ": "));
    // Emptied so that the check below counts records of the missing file alone.
    capture.clear();
    EXPECT_FALSE(ct::FontDescriptor::createFontDescriptorsFromURL(dir / "missing.ttc"));
    EXPECT_TRUE(capture.records().empty());
}

TEST(FontDescriptorTest, namedDescriptorKeepsNameAndSize) {
    const auto d = ct::FontDescriptor::createWithNameAndSize("Apple Color Emoji", 40.0);
    EXPECT_EQ(d.name(), "Apple Color Emoji");
    EXPECT_EQ(d.size(), 40.0);
    EXPECT_EQ(d.description(), "FontDescriptor(name: \"Apple Color Emoji\", size: 40)");
    const auto copy = d;
    EXPECT_TRUE(copy.isSame(d));
    // Sameness is identity, not equal content: a copy is the same descriptor, a second one created
    // from equal arguments is not.
    EXPECT_FALSE(ct::FontDescriptor::createWithNameAndSize("Apple Color Emoji", 40.0).isSame(d));
}

// fontconfig answers every family with some font; a substitute must not pass for it.
TEST(FontDescriptorTest, aFamilyThatIsNotInstalledIsNotSubstituted) {
    const std::string family = "Blinkvista No Such Family";
    EXPECT_FALSE(ct::locateInstalledFamily(family));
    // Creating a descriptor by name succeeds even when no such family exists. The failure shows in
    // the empty path and display name, and is logged when a font is created from it.
    const auto d = ct::FontDescriptor::createWithNameAndSize(family, 12);
    EXPECT_FALSE(d.url());
    EXPECT_FALSE(d.displayName());
    oslog::Capture capture;
    EXPECT_FALSE(ct::GraphicsFont::create(d));
    EXPECT_TRUE(capture.contains("No installed font of the family \"Blinkvista No Such Family\""));
}

TEST(FontDescriptorTest, findsAnInstalledFamilyAndItsTables) {
    // The lower-case request checks that families match without regard to case and that the result
    // carries the font's own spelling.
    auto installed = ct::locateInstalledFamily("noto color emoji");
    if (!installed) GTEST_SKIP() << "Noto Color Emoji is not installed";
    EXPECT_EQ(installed->family, "Noto Color Emoji");
    auto font = ct::GraphicsFont::create(ct::FontDescriptor::createWithNameAndSize("Noto Color Emoji", 40));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->copyTable(ct::tableTag("CBDT")));
    EXPECT_FALSE(font->copyTable(ct::tableTag("sbix")));
    // A head table has 54 bytes, so more than 50 means that real data was copied.
    EXPECT_GT(font->copyTable(ct::tableTag("head"))->size(), 50u);
}

}  // namespace
