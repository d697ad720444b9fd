// Attributed strings as runs of text with their own attributes.
#include "coregraphics/appkit/AttributedString.h"

#include <gtest/gtest.h>

namespace ns {
namespace {

// Appending adds the other string's runs behind the existing ones, so one text can mix fonts and
// paragraph styles.
TEST(AttributedStringTest, appendingKeepsEachRunsAttributes) {
    ParagraphStyle style;
    style.firstLineHeadIndent = 0.1;
    style.tabStops = {TextTab{TextTab::Alignment::left, 104}};
    StringAttributes attributes;
    attributes.font = ct::Font::systemFont(14);
    attributes.paragraphStyle = style;

    AttributedString title("🐶🐱", attributes);
    title.append(AttributedString("\tAnimals", attributes));
    title.append(AttributedString(" plain"));
    EXPECT_EQ(title.string(), "🐶🐱\tAnimals plain");
    // The first two runs carry the same attributes and still stay separate, so equal neighbours
    // are not merged. The third was made without attributes and takes none from the run before it.
    ASSERT_EQ(title.runs().size(), 3u);
    EXPECT_EQ(title.runs()[1].attributes.paragraphStyle->tabStops.at(0).location, 104);
    EXPECT_EQ(title.runs()[1].attributes.font->pointSize(), 14);
    EXPECT_FALSE(title.runs()[2].attributes.font.has_value());
}

TEST(AttributedStringTest, emptyTextGivesNoRun) {
    AttributedString empty("");
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.string(), "");
    // Appending a string that has no runs must not leave an empty run behind.
    empty.append(AttributedString());
    EXPECT_TRUE(empty.runs().empty());
}

}  // namespace
}  // namespace ns
