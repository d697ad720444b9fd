/*
 * Checks the escaping of texts for JSON, string literals and HTML, replacement by maps and
 * character sets, and the editing of file names and paths. JSON and literal escaping go scalar by
 * scalar, so a quotation mark or line break is caught even when it is part of a larger character.
 * Replacement by map must not depend on the order in which the map is iterated, because the order
 * of replacement can change the result.
 */
#include "QuillmarkAll/text/String+Escaping.h"

#include <gtest/gtest.h>

#include <map>

using CS = text::CharacterSet;

TEST(StringEscapingTest, escapesEveryScalarForJson) {
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"plain", "plain"},
        {"a\"b\tc\x01", "a\\\"b\\tc\\u0001"},
        {"a/b", "a/b"},
        {"\r\n", "\\r\\n"},                       // one character, two escapes
        {"\"\xCC\x81", "\\\"\xCC\x81"},           // quotation mark with a combining acute
        {"\\\xCC\x81", "\\\\\xCC\x81"},
        {"\b\f\x1f", "\\u0008\\u000c\\u001f"},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::stringEncodedForJson(c.in), c.out) << c.in;
}

TEST(StringEscapingTest, escapesLiterals) {
    // The length is passed because a plain literal would end at the zero byte. This form leaves
    // backspace and zero as they are, while literalized writes zero as a backslash and "0".
    EXPECT_EQ(qm::stringPreparedToBeUseInPlainStringLiteral(std::string("\b\0x", 3)), std::string("\b\0x", 3));
    EXPECT_EQ(qm::stringPreparedToBeUseInPlainStringLiteral("\"\xCC\x81\r\n"), "\\\"\xCC\x81\\r\\n");
    EXPECT_EQ(qm::literalized("\\\n"), "\\\\\\n");
    // Two characters become four: two backslashes, then a backslash and "n".
    EXPECT_EQ(qm::literalized("\\\n").size(), 4u);
    EXPECT_EQ(qm::literalized(std::string("'\0", 2)), "\\'\\0");
    std::string s = "a\"b";
    qm::literalize(s);
    EXPECT_EQ(s, "a\\\"b");
    EXPECT_EQ(qm::stringLiteralEncoded("abc"), "abc");
    EXPECT_EQ(qm::stringLiteralEncoded("a\\b"), "a\\\\b");
}

TEST(StringEscapingTest, escapesHtml) {
    EXPECT_EQ(qm::stringByEscapingHtml("<b>&</b>"), "&lt;b&gt;&amp;&lt;/b&gt;");
    EXPECT_EQ(qm::stringByEscapingHtml("\"'"), "&quot;&#39;");
    // An existing entity is escaped again, so calling this twice on a text changes it twice.
    EXPECT_EQ(qm::stringByEscapingHtml("&amp;"), "&amp;amp;");
}

TEST(StringEscapingTest, replacesLongestKeysFirstWhateverTheMapOrder) {
    EXPECT_EQ(qm::stringByReplacingOccurrences("catcat", std::map<std::string, std::string>{{"cat", "dog"}}), "dogdog");
    // "ab" before "a", whichever order the map iterates.
    const std::vector<std::pair<std::string, std::string>> one{{"a", "1"}, {"ab", "X"}};
    const std::vector<std::pair<std::string, std::string>> other{{"ab", "X"}, {"a", "1"}};
    // "ab" goes first and gives "aX", then "a" gives "1X". Replacing "a" first would leave "11b".
    EXPECT_EQ(qm::stringByReplacingOccurrences("aab", one), "1X");
    EXPECT_EQ(qm::stringByReplacingOccurrences("aab", other), "1X");
    // Equal lengths: the key that occurs first in the text goes first.
    const std::vector<std::pair<std::string, std::string>> chain{{"bc", "Q"}, {"ab", "Z"}};
    // "ab" occurs at 0 and "bc" at 1, so "ab" is replaced and no "bc" remains.
    EXPECT_EQ(qm::stringByReplacingOccurrences("abc", chain), "Zc");
}

TEST(StringEscapingTest, lazyReplacementCallsOncePerOccurrenceFromTheEnd) {
    int counter = 0;
    std::map<std::string, std::function<std::string()>> map{{"x", [&] { return std::to_string(++counter); }}};
    // The last "x" asks first and gets 1, so the numbers read backwards.
    EXPECT_EQ(qm::stringByReplacingOccurrences_lazy("x-x", map), "2-1");
    EXPECT_EQ(counter, 2);
}

TEST(StringEscapingTest, replacesCharactersAndRuns) {
    // The run of two spaces becomes one "_" here, but one for each space in the next call.
    EXPECT_EQ(qm::stringByReplacingContinuousCharacterFromSet("a  b c", CS::whitespaces(), "_"), "a_b_c");
    EXPECT_EQ(qm::stringByReplacingCharacterFromSet("a  b c", CS::whitespaces(), "_"), "a__b_c");
}

TEST(StringEscapingTest, sanitizesFileNames) {
    struct Case { std::string in, strong, weak; };
    // The strong form also replaces parentheses. "." and ".." name directories, so each dot is
    // replaced, while the leading dot of ".hidden" stays.
    const Case cases[] = {
        {"a:b (1).txt", "a_b _1_.txt", "a_b (1).txt"},
        {".", "_", "_"},
        {"..", "__", "__"},
        {"a\tb\x7f", "a_b_", "a_b_"},
        {".hidden", ".hidden", ".hidden"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qm::sanetizeFilename(c.in), c.strong) << c.in;
        EXPECT_EQ(qm::sanetizeFilename_weaker(c.in), c.weak) << c.in;
    }
}

TEST(StringEscapingTest, editsPaths) {
    EXPECT_EQ(qm::stringByReplacingPathExtension("/tmp/a.png", "jpg"), "/tmp/a.jpg");
    EXPECT_EQ(qm::stringByReplacingPathExtension("/x/a.png", "jpg"), "/x/a.jpg");
    // A path without an extension gains one.
    EXPECT_EQ(qm::stringByReplacingPathExtension("/x/a", "jpg"), "/x/a.jpg");
    // The platform refuses these, and the answer is the empty text.
    EXPECT_EQ(qm::stringByReplacingPathExtension("", "jpg"), "");
    EXPECT_EQ(qm::stringByReplacingPathExtension("/", "jpg"), "");
    // The slash would turn the extension into a further path component.
    EXPECT_EQ(qm::stringByReplacingPathExtension("/x/a.png", "j/g"), "");
    EXPECT_EQ(qm::stringByReplacingLastPathComponentWith("/tmp/a.png", "b.gif"), "/tmp/b.gif");
    EXPECT_EQ(qm::stringByReplacingLastPathComponentWith("a.png", "b.gif"), "b.gif");
    // The trailing slash of the base is not doubled, and an empty base, as below, adds no leading
    // slash.
    EXPECT_EQ(qm::stringByAppendingPathComponents("/tmp/", {"a", "b.txt"}), "/tmp/a/b.txt");
    EXPECT_EQ(qm::stringByAppendingPathComponents("", {"a"}), "a");
}
