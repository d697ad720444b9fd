// Conformance against the Unicode data files that Debian's unicode-data package ships.
#include "text/Characters.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* graphemeBreakTest = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";
const char* emojiTest = "/usr/share/unicode/emoji/emoji-test.txt";

// A file that cannot be opened gives an empty vector, since the first getline already fails. The
// tests assert on that, so a missing data file is a failure and not a silent pass.
std::vector<std::string> readLines(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// "÷ 0061 × 0308 ÷" becomes the text and its expected characters.
struct BreakCase {
    std::string text;
    std::vector<std::string> expected;
};

// A ÷ closes the character gathered so far. The leading one finds nothing gathered and adds
// nothing, while the final one stores the last character, which would otherwise be lost. In the
// example above, 0061 and 0308 are appended to the same character because × does nothing, so one
// character is expected.
BreakCase parseBreakLine(const std::string& line) {
    BreakCase c;
    std::istringstream tokens(line.substr(0, line.find('#')));
    std::string current;
    for (std::string token; tokens >> token;) {
        if (token == "÷") {
            if (!current.empty()) c.expected.push_back(current);
            current.clear();
        } else if (token != "×") {
            const std::string scalar = text::stringFromScalar(static_cast<text::Scalar>(std::stoul(token, nullptr, 16)));
            current += scalar;
            c.text += scalar;
        }
    }
    return c;
}

}  // namespace

// Cases from Unicode's GraphemeBreakTest.txt (Unicode 15.0, as ICU 72 implements it).
TEST(GraphemeBreakTest, segmentsEveryCaseOfTheUnicodeTestFile) {
    const auto lines = readLines(graphemeBreakTest);
    ASSERT_FALSE(lines.empty()) << "missing " << graphemeBreakTest;
    int cases = 0;
    for (const auto& line : lines) {
        if (line.empty() || line[0] == '#') continue;
        const BreakCase c = parseBreakLine(line);
        SCOPED_TRACE(line);
        EXPECT_EQ(text::characters(c.text), c.expected);
        EXPECT_EQ(text::characterCount(c.text), c.expected.size());
        ++cases;
    }
    // Guards against a file that has lines but yields hardly any cases, for which the loop would
    // check next to nothing and still pass.
    EXPECT_GT(cases, 500);
}

// Every fully-qualified sequence of Unicode's emoji-test.txt is one character.
TEST(EmojiTestFile, everyFullyQualifiedEmojiIsOneCharacter) {
    const auto lines = readLines(emojiTest);
    ASSERT_FALSE(lines.empty()) << "missing " << emojiTest;
    int emoji = 0;
    for (const auto& line : lines) {
        const auto semicolon = line.find(';');
        if (line.empty() || line[0] == '#' || semicolon == std::string::npos) continue;
        // Skips the other statuses, such as minimally-qualified and unqualified, whose sequences
        // lack variation selectors.
        if (line.find("; fully-qualified") == std::string::npos) continue;
        std::u32string codePoints;
        // The code points stand before the semicolon as hex numbers: "1F44D 1F3FD" becomes two
        // scalars that have to count as one character.
        std::istringstream hex(line.substr(0, semicolon));
        for (std::string token; hex >> token;) codePoints.push_back(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
        const std::string emojiText = text::stringFromScalars(codePoints);
        SCOPED_TRACE(line);
        EXPECT_EQ(text::characterCount(emojiText), 1u);
        EXPECT_EQ(text::scalars(emojiText), codePoints);
        // The same emoji between ASCII letters stays one character among three.
        EXPECT_EQ(text::characterCount("a" + emojiText + "b"), 3u);
        ++emoji;
    }
    EXPECT_GT(emoji, 3000);
}
