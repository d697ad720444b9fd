/*
 * Pins down the text library on short UTF-8 strings picked for their edge cases: ill-formed bytes,
 * scalars beyond 16 bits, characters made of several scalars, and canonically equivalent
 * spellings. Many tests walk a table of inputs and expected results under a SCOPED_TRACE, so that
 * a failure names its row. Ranges are half-open UTF-8 byte positions, which is why the expected
 * numbers follow from the encoded lengths of the three shared strings. The prefix tests and the
 * non-literal searches build on the same rule as the slicing tests: a character is not split.
 */
#include "text/Text.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

using namespace std::string_literals;

namespace {

// Two spellings of one letter: this one is a single scalar in 2 bytes (C3 A9), eCombining is two
// scalars in 3 bytes (65 CC 81). thumbsToned is two 4-byte scalars, 8 bytes, that form one
// character. Changing a string shifts the literal offsets expected further down.
const std::string eAcute = "\u00E9";
const std::string eCombining = "e\u0301";
const std::string thumbsToned = "\U0001F44D\U0001F3FD";

}  // namespace

TEST(Utf8Test, validatesAndRepairs) {
    struct Case { std::string bytes; bool valid; std::string repaired; };
    // One U+FFFD replaces the longest run that could still begin a valid sequence, or a single
    // byte where there is no such run. E2 97 is a good start of three bytes, so it gives one mark.
    // After ED the next byte may be at most 9F, so in ED A0 80 the bytes fail one by one and give
    // three; F4 90 fails likewise, because F4 allows at most 8F.
    const Case cases[] = {
        {"", true, ""},
        {"abc", true, "abc"},
        {eAcute + thumbsToned, true, eAcute + thumbsToned},
        {"\xEF\xBF\xBD", true, "\xEF\xBF\xBD"},
        {"a\xFF" "b", false, "a\xEF\xBF\xBD" "b"},
        {"\xC3", false, "\xEF\xBF\xBD"},                       // truncated sequence
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},         // overlong slash
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {"\xE2\x97", false, "\xEF\xBF\xBD"},                     // "◊" cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repaired);
        EXPECT_EQ(text::isValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(text::repairUtf8(c.bytes), c.repaired);
        EXPECT_TRUE(text::isValidUtf8(text::repairUtf8(c.bytes)));
    }
}

TEST(Utf8Test, convertsScalarsAndUtf16BothWays) {
    const std::string s = "A" + eAcute + "\U0001F600";
    EXPECT_EQ(text::scalars(s), U"A\u00E9\U0001F600");
    EXPECT_EQ(text::scalarCount(s), 3u);
    EXPECT_EQ(text::stringFromScalars(U"A\u00E9\U0001F600"), s);
    EXPECT_EQ(text::utf16(s), u"A\u00E9\U0001F600");
    // A and é take one unit each and the emoji takes a surrogate pair, so three scalars become 1 +
    // 1 + 2 = 4 units.
    EXPECT_EQ(text::utf16(s).size(), 4u);
    EXPECT_EQ(text::fromUtf16(text::utf16(s)), s);
    // The literal is split before b because a hex escape swallows the hex digits that follow it,
    // and b is one.
    EXPECT_EQ(text::fromUtf16(u"a\xD800" "b"s), "a\xEF\xBF\xBD" "b");  // lone surrogate
    EXPECT_EQ(text::stringFromScalar(0xD800), "\xEF\xBF\xBD");
    EXPECT_TRUE(text::isAscii("plain\r\n"));
    EXPECT_FALSE(text::isAscii(eAcute));
}

TEST(CharactersTest, countsAndSlicesByCharacter) {
    struct Case { std::string text; std::vector<std::string> characters; };
    // The break rules join CR LF but not LF CR, so the first is one character and the second two.
    // Regional indicators pair up from the left, which leaves the third one alone.
    const Case cases[] = {
        {"", {}},
        {"abc", {"a", "b", "c"}},
        {"a" + thumbsToned + "b", {"a", thumbsToned, "b"}},
        {"x\r\ny", {"x", "\r\n", "y"}},
        {"\n\r", {"\n", "\r"}},
        {eCombining + "x", {eCombining, "x"}},
        {"\U0001F1E9\U0001F1EA\U0001F1EB", {"\U0001F1E9\U0001F1EA", "\U0001F1EB"}},  // flag, then a lone indicator
        {"\U0001F469\u200D\U0001F4BB!", {"\U0001F469\u200D\U0001F4BB", "!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text::characters(c.text), c.characters);
        EXPECT_EQ(text::characterCount(c.text), c.characters.size());
        const auto views = text::characterViews(c.text);
        // Asserted rather than expected, since the loop below indexes c.characters by positions in
        // views.
        ASSERT_EQ(views.size(), c.characters.size());
        for (std::size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i], c.characters[i]);
        const auto bounds = text::characterBoundaries(c.text);
        // Both ends count as boundaries: n characters give n + 1 offsets, so the empty text gives
        // one, equal to its size of 0.
        ASSERT_EQ(bounds.size(), c.characters.size() + 1);
        EXPECT_EQ(bounds.back(), c.text.size());
    }
}

TEST(CharactersTest, convertsCharacterAndByteOffsets) {
    const std::string s = "a" + thumbsToned + "b";
    EXPECT_EQ(text::byteOffset(s, 0), 0u);
    EXPECT_EQ(text::byteOffset(s, 1), 1u);
    // Character 2 starts after the 1-byte a and the 8-byte emoji, at 9. Index 3 equals the
    // character count and maps to the end of the text, 10, while index 4 lies past it and has no
    // offset.
    EXPECT_EQ(text::byteOffset(s, 2), 1u + thumbsToned.size());
    EXPECT_EQ(text::byteOffset(s, 3), s.size());
    EXPECT_EQ(text::byteOffset(s, 4), std::nullopt);
    EXPECT_EQ(text::characterOffset(s, s.size()), 3u);
    EXPECT_EQ(text::characterOffset(s, 1), 1u);
    EXPECT_EQ(text::firstCharacter(thumbsToned + "x"), thumbsToned);
    EXPECT_EQ(text::firstCharacter(""), "");
}

TEST(CharactersTest, nestedWalksDoNotDisturbEachOther) {
    const std::string outer = thumbsToned + eCombining + thumbsToned;
    std::vector<std::size_t> ends;
    // The callback counts another text while the outer walk is under way. If both walks shared one
    // iterator position, the inner one would move it and the ends collected here would be wrong.
    // Returning true lets the walk continue.
    text::forEachCharacterEnd(outer, [&](std::size_t end) {
        EXPECT_EQ(text::characterCount("\U0001F1E9\U0001F1EA" + eCombining), 2u);
        ends.push_back(end);
        return true;
    });
    // Running sums of the byte lengths: 8, then 8 + 3 = 11, then 11 + 8 = 19.
    EXPECT_EQ(ends, (std::vector<std::size_t>{8, 11, 19}));
}

TEST(NormalizationTest, comparesHashesAndOrdersCanonically) {
    EXPECT_TRUE(text::canonicallyEqual(eAcute, eCombining));
    EXPECT_FALSE(text::canonicallyEqual("e", eCombining));
    // Keys that compare equal must hash equal, or the unordered set below could keep both
    // spellings.
    EXPECT_EQ(text::canonicalHash(eAcute), text::canonicalHash(eCombining));
    EXPECT_EQ(text::canonicalCompare(eAcute, eCombining), 0);
    EXPECT_LT(text::canonicalCompare("a", "b"), 0);
    EXPECT_GT(text::canonicalCompare("b", "a"), 0);
    EXPECT_LT(text::canonicalCompare("Z", "a"), 0);  // scalar order, not a collation
    // The order is the same in either normal form: decomposed, e is a prefix of the other text;
    // composed, U+0065 is below U+00E9.
    EXPECT_LT(text::canonicalCompare("e", eCombining), 0);
    EXPECT_EQ(text::nfc(eCombining), eAcute);
    EXPECT_EQ(text::nfd(eAcute), eCombining);
    EXPECT_TRUE(text::isNfc(eAcute));
    EXPECT_FALSE(text::isNfc(eCombining));

    // Both spellings are one key, so three insertions leave 2 elements; the ordered set below
    // keeps 3 of 4 for the same reason.
    std::unordered_set<std::string, text::CanonicalHash, text::CanonicalEqual> set{eAcute, eCombining, "e"};
    EXPECT_EQ(set.size(), 2u);
    std::set<std::string, text::CanonicalLess> ordered{eCombining, eAcute, "b", "a"};
    EXPECT_EQ(ordered.size(), 3u);
}

TEST(NormalizationTest, testsPrefixesAndSuffixesByCharacter) {
    struct Case { std::string text, part; bool prefix, suffix; };
    // A part has to end on a character boundary of the text. The e that begins eCombining is just
    // a piece of its character and so no prefix, while eAcute matches there by canonical
    // equivalence although its bytes differ.
    const Case cases[] = {
        {"img_cat", "img_", true, false},
        {"photo.png", ".png", false, true},
        {"abc", "", true, true},
        {"", "a", false, false},
        {eCombining + "x", "e", false, false},
        {eCombining + "x", eAcute, true, false},
        {"x" + eCombining, eAcute, false, true},
        {"x" + eCombining, "e", false, false},
        {thumbsToned, "\U0001F44D", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.part);
        EXPECT_EQ(text::hasPrefix(c.text, c.part), c.prefix);
        EXPECT_EQ(text::hasSuffix(c.text, c.part), c.suffix);
    }
}

TEST(CaseMappingTest, mapsFullCase) {
    struct Case { std::string text, upper, lower, capitalized; };
    // Full mappings may change the length: ß becomes SS, which a mapping of one scalar to one
    // scalar could not give. Capitalizing also lowers the rest of each word, so ABC becomes Abc.
    const Case cases[] = {
        {"hello world", "HELLO WORLD", "hello world", "Hello World"},
        {"\u00E9lan", "\u00C9LAN", "\u00E9lan", "\u00C9lan"},
        {"stra\u00DFe", "STRASSE", "stra\u00DFe", "Stra\u00DFe"},
        {"\u01C6", "\u01C4", "\u01C6", "\u01C5"},  // dž has its own title case
        {"ABC def", "ABC DEF", "abc def", "Abc Def"},
        {"", "", "", ""},
        {"\U0001F600", "\U0001F600", "\U0001F600", "\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text::uppercased(c.text), c.upper);
        EXPECT_EQ(text::lowercased(c.text), c.lower);
        EXPECT_EQ(text::capitalized(c.text), c.capitalized);
    }
    // Folding is meant for comparing: it turns ß into ss, whereas lowercased keeps ß in the table
    // above.
    EXPECT_EQ(text::caseFolded("Stra\u00DFe"), "strasse");
}

TEST(CharacterSetTest, holdsThePlatformSets) {
    using CS = text::CharacterSet;
    struct Case { const CS& set; std::u32string in, out; };
    // Some memberships are easy to get wrong: the combining accent U+0301 counts as a letter, the
    // title-case U+01C5 as uppercase, and ½ (U+00BD) as alphanumeric but not as a decimal digit.
    // Digits are not limited to ASCII, as the Arabic-Indic U+0663 shows.
    const Case cases[] = {
        {CS::whitespaces(), U" \t\u00A0\u2003", U"\n\r\u2028a"},
        {CS::newlines(), U"\n\r\u000B\u000C\u0085\u2028\u2029", U" \t"},
        {CS::whitespacesAndNewlines(), U" \t\n\r\u0085\u2028\u2029\u00A0", U"a_"},
        {CS::letters(), U"aZ\u00E9\u0301\u4E2D", U"1 _!"},
        {CS::lowercaseLetters(), U"a\u00E9", U"A1"},
        {CS::uppercaseLetters(), U"A\u01C5", U"a"},
        {CS::decimalDigits(), U"09\u0663", U"a\u00BD"},
        {CS::alphanumerics(), U"a1\u00BD\u0301", U" -"},
        {CS::punctuationCharacters(), U"!,.-_\u2026", U"a+$"},
        {CS::symbols(), U"+$\u00A9\U0001F600", U"a!"},
        {CS::controlCharacters(), U"\u0000\n\u200D", U"a "},
    };
    for (const auto& c : cases) {
        for (char32_t s : c.in) EXPECT_TRUE(c.set.contains(s)) << std::hex << unsigned(s);
        for (char32_t s : c.out) EXPECT_FALSE(c.set.contains(s)) << std::hex << unsigned(s);
    }
}

TEST(CharacterSetTest, combinesSets) {
    const auto abc = text::CharacterSet::fromCharacters("abc\u25CA");
    EXPECT_TRUE(abc.contains('b'));
    EXPECT_TRUE(abc.contains(0x25CA));
    EXPECT_FALSE(abc.contains('d'));
    // The neighbours a, b and c merge into one range and U+25CA stands alone, which makes two.
    EXPECT_EQ(abc.ranges().size(), 2u);
    EXPECT_FALSE(abc.inverted().contains('a'));
    EXPECT_TRUE(abc.inverted().contains(0x10FFFF));
    EXPECT_EQ(abc.inverted().inverted(), abc);
    // Both ends belong to the range; the union below gains d from it.
    const auto bcd = text::CharacterSet::fromRange('b', 'd');
    EXPECT_EQ(abc.intersected(bcd), text::CharacterSet::fromCharacters("bc"));
    EXPECT_EQ(abc.unioned(bcd), text::CharacterSet::fromCharacters("abcd\u25CA"));
    EXPECT_EQ(abc.subtracting(bcd), text::CharacterSet::fromCharacters("a\u25CA"));
    EXPECT_TRUE(text::CharacterSet().isEmpty());
    // A pattern that does not parse gives an empty set instead of an exception.
    EXPECT_TRUE(text::CharacterSet::fromPattern("[unclosed").isEmpty());
}

TEST(ScalarNamesTest, namesScalars) {
    EXPECT_EQ(text::scalarName(0x1F600), "GRINNING FACE");
    EXPECT_EQ(text::scalarName(0x200D), "ZERO WIDTH JOINER");
    EXPECT_EQ(text::scalarName('A'), "LATIN CAPITAL LETTER A");
    // Unicode gives control characters no name, so a label with the code point is expected. The
    // two values after it are not scalars and yield nullopt.
    EXPECT_EQ(text::scalarName('\n'), "<control-000A>");
    EXPECT_EQ(text::scalarName(0xD800), std::nullopt);
    EXPECT_EQ(text::scalarName(0x110000), std::nullopt);
}

TEST(SearchTest, findsWithOptions) {
    using O = text::SearchOptions;
    using R = std::optional<text::ByteRange>;
    struct Case { std::string text, needle; O options; R expected; };
    // Anchored ties the match to the start of the text, or to its end together with backwards.
    // Ranges measure the text and not the needle: the 2-byte eAcute finds the 3-byte eCombining
    // after x at 1 to 4. Literal drops the whole-character rule, so e is found inside eCombining
    // at 0 to 1.
    const Case cases[] = {
        {"abcabc", "bc", O::none, text::ByteRange{1, 3}},
        {"abcabc", "bc", O::backwards, text::ByteRange{4, 6}},
        {"abcabc", "bc", O::anchored, std::nullopt},
        {"abcabc", "ab", O::anchored, text::ByteRange{0, 2}},
        {"abcabc", "bc", O::anchored | O::backwards, text::ByteRange{4, 6}},
        {"abc", "", O::none, std::nullopt},
        {"abc", "x", O::none, std::nullopt},
        {"ABC", "bc", O::caseInsensitive, text::ByteRange{1, 3}},
        {"ABC", "bc", O::caseInsensitive | O::literal, text::ByteRange{1, 3}},
        {eCombining, "e", O::none, std::nullopt},          // a match covers whole characters
        {eCombining, "e", O::literal, text::ByteRange{0, 1}},
        {"x" + eCombining + "y", eAcute, O::none, text::ByteRange{1, 4}},
        {"x" + eAcute, eCombining, O::none, text::ByteRange{1, 3}},
        {"\u00C9T\u00C9", eAcute, O::caseInsensitive, text::ByteRange{0, 2}},
        {"\u00C9T\u00C9", eAcute, O::caseInsensitive | O::backwards, text::ByteRange{3, 5}},
        {"a" + thumbsToned, "\U0001F44D", O::none, std::nullopt},
        {"x\r\ny", "\n", O::none, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.needle + " / " + std::to_string(static_cast<unsigned>(c.options)));
        EXPECT_EQ(text::findText(c.text, c.needle, c.options), c.expected);
    }
}

TEST(SearchTest, findsAllMatchesWithoutOverlap) {
    using R = text::ByteRange;
    // The search resumes at the end of a match, here 2, and the single a left over cannot match
    // again.
    EXPECT_EQ(text::findAllText("aaa", "aa"), (std::vector<R>{{0, 2}}));
    EXPECT_EQ(text::findAllText("a,b,c", ","), (std::vector<R>{{1, 2}, {3, 4}}));
    // The range limits where matches may lie, so the comma at 1 is left out, but the offsets still
    // count from the start of the whole text.
    EXPECT_EQ(text::findAllText("a,b,c", ",", text::SearchOptions::none, R{2, 5}), (std::vector<R>{{3, 4}}));
    // Anchored applies anew after each match: the second ab counts because it begins exactly where
    // the first one ended.
    EXPECT_EQ(text::findAllText("abab", "ab", text::SearchOptions::anchored), (std::vector<R>{{0, 2}, {2, 4}}));
    EXPECT_EQ(text::findAllText("abab", "ab", text::SearchOptions::backwards), (std::vector<R>{{2, 4}}));
    EXPECT_EQ(text::findAllText(eCombining + "," + eAcute, eAcute), (std::vector<R>{{0, 3}, {4, 6}}));
    EXPECT_TRUE(text::findAllText("abc", "").empty());
    EXPECT_TRUE(text::findAllText("abc", "b", text::SearchOptions::none, R{9, 12}).empty());
}
