/*
 * Checks how a term is measured and broken into lines. LayoutableTerm strips its highlight marks
 * and reports its longest pieces; canvasDescriptionFor turns these lengths and a canvas width into
 * letter, space and spacing widths; lineRanges then uses such a description to split the scalars
 * into lines. Most line tests use fixed widths of 10, 5 and 1.5, so expected breaks can be worked
 * out by hand. A separate geometry function for a visible height is tested at the end.
 */
#include "Emojis/LayoutableTermLayouter.h"

#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace {

using emojis::LayoutableTerm;
using emojis::LayoutableTermLayouter;
using emojis::ScalarRange;
using CD = LayoutableTermLayouter::CanvasDescription;

TEST(LayoutableTermTest, underscoresMarkHighlightsAndAreRemoved) {
    const LayoutableTerm t("_ab_c");
    EXPECT_EQ(t.term(), "abc");
    EXPECT_EQ(t.scalars, U"abc");
    // Indexes refer to the text after removal: the first mark stands before a (0), the second
    // before c (2).
    EXPECT_EQ(t.highlightIndexes(), (std::vector<qm::Int>{0, 2}));
    EXPECT_TRUE(LayoutableTerm("abc").highlightIndexes().empty());
    // Equality looks past the highlights, which differ between these two terms.
    EXPECT_EQ(LayoutableTerm("a_bc"), LayoutableTerm("abc"));
    EXPECT_FALSE(LayoutableTerm("abd") == LayoutableTerm("abc"));
}

TEST(LayoutableTermTest, measuresItsLongestPieces) {
    struct Case {
        const char* term;
        qm::Int unbreakable;
        qm::Int breakable;
    };
    // A tilde is a possible break and counts as the hyphen it would show: "break~" gives 6, while
    // the unbroken word "unbreakable" has 11. An ordinary hyphen ends a word in both measures.
    // "_ab" yields 3, so the underscore is counted here although term() drops it.
    for (const auto& c : {Case{"un~break~able", 6, 11}, Case{"ab-cde~f", 4, 4}, Case{"_ab", 3, 3},
                          Case{"a  bcd", 3, 3}, Case{"", 0, 0}}) {
        SCOPED_TRACE(c.term);
        const LayoutableTerm t(c.term);
        EXPECT_EQ(t.longestUnbreakableWordLength(), c.unbreakable);
        EXPECT_EQ(t.longestBreakableWordLength(), c.breakable);
    }
}

TEST(LayoutableTermTest, displayValuesShowHyphensAndApostrophes) {
    // Both "=" and "~" are displayed as a hyphen, and the typographic apostrophe below as the
    // plain one.
    EXPECT_EQ(LayoutableTerm("a=b~c").scalarValuesForDisplay(), (std::vector<std::uint32_t>{'a', '-', 'b', '-', 'c'}));
    EXPECT_EQ(LayoutableTerm("it\u2019s").scalarValuesForDisplay(),
              (std::vector<std::uint32_t>{'i', 't', '\'', 's'}));
}

TEST(CanvasDescriptionTest, widthCountsATildeOnlyAtTheEnd) {
    const CD cd{100, 10, 5, 1.5};
    // A lone tilde is at the end and so takes a full letter width. Between x and y it adds
    // nothing, leaving 10 + 1.5 + 10.
    EXPECT_DOUBLE_EQ(cd.widthFor(std::u32string_view(U"~")), 10);
    EXPECT_DOUBLE_EQ(cd.widthFor(std::u32string_view(U"x~y")), 2 * 10 + 1.5);
    EXPECT_DOUBLE_EQ(cd.widthFor(std::u32string_view(U"a b")), 10 + 1.5 + 5 + 10);
    // The sum takes off the spacing after the last letter; with no letters this leaves -1.5, so
    // callers cannot count on a width of at least 0.
    EXPECT_DOUBLE_EQ(cd.widthFor(std::u32string_view(U"")), -1.5);
}

TEST(LayoutableTermLayouterTest, letterWidthFitsTheLongestWordButNeverExceedsTheRegularWidth) {
    const LayoutableTermLayouter layouter(10);
    // Longest unbreakable piece 5 ("abcd-"), longest breakable word 8.
    const LayoutableTerm t("abcd~efgh");
    ASSERT_EQ(t.longestUnbreakableWordLength(), 5);
    ASSERT_EQ(t.longestBreakableWordLength(), 8);
    const auto cd = layouter.canvasDescriptionFor(100, t);
    EXPECT_DOUBLE_EQ(cd.width, 100);
    // The letter width is capped at the regular 10. Space and spacing follow from it as 0.5 and
    // 0.15 of a letter.
    EXPECT_DOUBLE_EQ(cd.width_letter, 10);
    EXPECT_DOUBLE_EQ(cd.width_space, 5);
    EXPECT_DOUBLE_EQ(cd.width_letterSpacing, 1.5);
    // Where the whole word no longer fits (6 shrunk letters in 50), the letters shrink
    // to the unbreakable piece: 5 letters and 6 spacings.
    const auto narrow = layouter.canvasDescriptionFor(50, t);
    // A spacing is 0.15 of a letter, so 50 is divided by 5.9, giving a letter width of about 8.47.
    EXPECT_NEAR(narrow.width_letter, 50 / (6 * 0.15 + 5), 1e-12);
}

TEST(LayoutableTermLayouterDeathTest, refusesLetterWidthsAndCanvasesItCannotDivide) {
    const LayoutableTerm t("abc");
    // Zero would make the derived widths meaningless as divisors, and NaN fails any ordinary
    // comparison, so both must be stopped up front.
    EXPECT_DEATH(LayoutableTermLayouter(0).canvasDescriptionFor(100, t), "positive, finite regular letter width");
    EXPECT_DEATH(LayoutableTermLayouter(NAN).canvasDescriptionFor(100, t), "positive, finite regular letter width");
    EXPECT_DEATH(LayoutableTermLayouter(10).canvasDescriptionFor(INFINITY, t), "finite canvas width");
}

// Fixes the letter, space and spacing widths so that a test varies just the text and the canvas
// width.
std::vector<ScalarRange> lines(std::u32string_view s, cg::Float width) {
    const LayoutableTermLayouter layouter(10);
    return layouter.lineRanges(s, CD{width, 10, 5, 1.5});
}

TEST(LayoutableTermLayouterTest, lineRangesOfShortTexts) {
    EXPECT_EQ(lines(U"A", 100), (std::vector<ScalarRange>{{0, 1}}));
    EXPECT_TRUE(lines(U"", 100).empty());
    // The first chunk is searched from offset 1, so the space after A is skipped.
    EXPECT_EQ(lines(U"A BC", 20), (std::vector<ScalarRange>{{0, 4}}));
}

// Ranges are half-open scalar offsets. In {0, 2} and {3, 5} the space at offset 2 belongs to
// neither line, whereas a hyphen stays in the first range.
TEST(LayoutableTermLayouterTest, aWordThatDoesNotFitStartsTheNextLineAfterItsSpace) {
    // "ab cd": ab is 21.5 wide, "ab cd" 48; one line in 50, two in 40.
    EXPECT_EQ(lines(U"ab cd", 50), (std::vector<ScalarRange>{{0, 5}}));
    EXPECT_EQ(lines(U"ab cd", 40), (std::vector<ScalarRange>{{0, 2}, {3, 5}}));
    // A break after a hyphen keeps the hyphen on the first line.
    EXPECT_EQ(lines(U"ab-cd", 40), (std::vector<ScalarRange>{{0, 3}, {3, 5}}));
    // A chunk wider than the canvas forms its own line.
    EXPECT_EQ(lines(U"ab cdefgh i", 30), (std::vector<ScalarRange>{{0, 2}, {3, 9}, {10, 11}}));
}

TEST(LayoutableTermLayouterTest, aLeadingSpaceOrTildeIsAChunkLikeAnyOther) {
    EXPECT_EQ(lines(U"~ab", 100), (std::vector<ScalarRange>{{0, 3}}));
    // The tilde forms a chunk of its own. "abcdef" is 6 * 10 + 5 * 1.5 = 67.5 wide and does not
    // fit behind it in 30, so the tilde is left alone on the first line.
    EXPECT_EQ(lines(U"~abcdef", 30), (std::vector<ScalarRange>{{0, 1}, {1, 7}}));
    EXPECT_EQ(lines(U" ab", 100), (std::vector<ScalarRange>{{0, 3}}));
}

TEST(QuillmarkGeometryTest, visibleHeightInFloats) {
    // The first argument is a full angle in degrees, halved before the tangent: 2 * 1 * tan(45°) =
    // 2.
    EXPECT_NEAR(emojis::QuillmarkGeometry::height(90, 1), 2.0f, 1e-6);
    EXPECT_NEAR(emojis::QuillmarkGeometry::height(60, 10), 11.547f, 1e-3);
    const float expected = 2.0f * 10.0f * std::tan(30.0f * 3.14159274f / 180.0f);
    // Pins the return type to float, since a change to double would alter the precision callers
    // get.
    static_assert(std::is_same_v<decltype(emojis::QuillmarkGeometry::height(60, 10)), float>);
    EXPECT_FLOAT_EQ(emojis::QuillmarkGeometry::height(60, 10), expected);
}

}  // namespace
