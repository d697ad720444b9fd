// The row record of the multi-select list and its text form.
#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectViewEntry.h"

#include <gtest/gtest.h>

namespace qmmac {
namespace {

TEST(MultiSelectViewEntryTest, textShowsCodeAndTickOnly) {
    // The arguments are code, tick, title and disabled flag.
    MultiSelectViewEntry entry("cats", true, ns::AttributedString("Cats"), false);
    EXPECT_EQ(entry.description(), "MultiSelectViewEntry(cats, true)");
    entry.setSelected(false);
    EXPECT_EQ(entry.description(), "MultiSelectViewEntry(cats, false)");

    const MultiSelectViewEntry other("cats", false, ns::AttributedString("Other title"), true);
    // Title and disabled flag differ but the texts match, so equal descriptions do not mean equal
    // entries.
    EXPECT_EQ(other.description(), entry.description());
    EXPECT_TRUE(other.disabled());
    EXPECT_EQ(other.title().string(), "Other title");
}

TEST(MultiSelectViewEntryTest, copiesAreIndependent) {
    const MultiSelectViewEntry a("dogs", false, ns::AttributedString("Dogs"), false);
    // An entry is a plain value: ticking the copy must not reach the original, or lists built from
    // copies would change together.
    MultiSelectViewEntry b = a;
    b.setSelected(true);
    EXPECT_FALSE(a.selected());
    EXPECT_TRUE(b.selected());
}

}  // namespace
}  // namespace qmmac
