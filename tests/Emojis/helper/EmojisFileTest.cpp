/*
 * Checks the text format for emoji lists: one line per emoji, holding the emoji itself and then
 * its scalars in hex within brackets. Writing and reading are tested as a round trip, then reading
 * alone with lenient and refused input, and last the conversions to and from emojis and eids.
 */
#include "Emojis/helper/EmojisFile.h"

#include "tests/support/TestSupport.h"
#include "foundation/FileManager.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

std::vector<UInt32s> valuesOf(const EmojisFile& file) {
    std::vector<UInt32s> out;
    for (const auto& e : file.elements()) out.push_back(e.uint32s());
    return out;
}

}  // namespace

TEST(EmojisFileTest, writesOneCheckedLinePerEmoji) {
    bvtest::TempDir dir;
    const EmojisFile file(std::vector<EmojisFile::Element>{EmojisFile::Element({0x1F44D, 0x1F3FD}), EmojisFile::Element({0x41})});
    file.persistTo(dir / "a.emojis");
    EXPECT_EQ(bvtest::readFile(dir / "a.emojis"), "\U0001F44D\U0001F3FD [1F44D 1F3FD]\nA [41]");
    EXPECT_EQ(valuesOf(EmojisFile::from(dir / "a.emojis")), valuesOf(file));

    EmojisFile(std::vector<EmojisFile::Element>{}).persistTo(dir / "empty.emojis");
    EXPECT_EQ(bvtest::readFile(dir / "empty.emojis"), "");
    // A lone surrogate cannot be written as UTF-8, so U+1F41E stands in for it and the list keeps
    // the real value. Such a line is refused when read back, as a later test shows.
    EXPECT_EQ(EmojisFile(std::vector<EmojisFile::Element>{EmojisFile::Element({0xD800})}).text(), "\U0001F41E [D800]");
}

TEST(EmojisFileTest, readsLinesAndChecksThem) {
    // The expected scalars are those of the text before the bracket; the list is just a check on
    // them. So the composed U+00E9 stays {0xE9} although its list spells it as 65 301, and a line
    // without a list is accepted.
    struct Case { const char* name; std::string text; std::vector<UInt32s> expected; };
    const Case cases[] = {
        {"only line feeds", "\n\n\n", {}},
        {"no list", "\U0001F600", {{0x1F600}}},
        {"lower-case hex and a junk token", "A [41 ZZ]", {{0x41}}},
        {"blank lines and a final line feed", "A [41]\n\nB [42]\n", {{0x41}, {0x42}}},
        {"twice the marker is not checked", "A [41] [99]", {{0x41}}},
        {"composed and decomposed are one text", "\u00e9 [65 301]", {{0xE9}}},
        {"the closing character is dropped whatever it is", "A [41)", {{0x41}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::TempDir dir;
        bvtest::writeFile(dir / "f.emojis", c.text);
        EXPECT_EQ(valuesOf(EmojisFile::from(dir / "f.emojis")), c.expected);
    }
}

TEST(EmojisFileTest, refusesTheFirstLineWhoseListDisagrees) {
    // Each bad line sits between a good one and "B [43]", which is wrong too since B is 42. The
    // error must therefore name the first mismatch.
    for (const std::string line : {"\U0001F600 [1F601]", "\U0001F41E [D800]"}) {
        SCOPED_TRACE(line);
        bvtest::TempDir dir;
        bvtest::writeFile(dir / "f.emojis", "A [41]\n" + line + "\nB [43]");
        try {
            (void)EmojisFile::from(dir / "f.emojis");
            // FAIL returns from the test, so the second line is not tried once the first is
            // wrongly accepted.
            FAIL() << "must refuse";
        } catch (const EmojisFile::Lrror& e) {
            EXPECT_EQ(e.line(), line);
        }
    }
    EXPECT_THROW((void)EmojisFile::from("/nonexistent/f.emojis"), ns::FileError);
}

TEST(EmojisFileTest, convertsToEmojisAndEids) {
    const auto file = EmojisFile::fromEmojis({Emoji(UInt32s{0x2764, 0xFE0F})});
    EXPECT_EQ(file.elements()[0].uint32s(), (UInt32s{0x2764, 0xFE0F}));
    EXPECT_EQ(file.emojis()[0].uint32s(), (UInt32s{0x2764, 0xFE0F}));
    EXPECT_EQ(EmojisFile::fromEids({EmojiIdentifier({0x1F600})}).eids(), std::vector{EmojiIdentifier({0x1F600})});
}
