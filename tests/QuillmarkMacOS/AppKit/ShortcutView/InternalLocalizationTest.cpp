/*
 * Checks that the first preferred language alone picks the texts, and that registered tables are
 * reached through their prefix.
 */
#include "QuillmarkMacOS/AppKit/ShortcutView/QuillmarkInternalLocalization.h"

#include <gtest/gtest.h>

namespace {

using qmmac::QuillmarkInternalLocalization;
using L = qmmac::QuillmarkInternalLocalizationLanguage;

TEST(InternalLocalizationTest, onlyGermanFirstSelectsGerman) {
    struct Case {
        std::vector<std::string> preferred;
        L language;
        const char* cancel;
    };
    // The match is exact: "de-CH", a "de" in second place and an empty list all fall back to
    // English.
    const Case cases[] = {
        {{"de", "en"}, L::german, "Abbrechen"},
        {{"fr", "de"}, L::english, "Cancel"},
        {{}, L::english, "Cancel"},
        {{"de-CH"}, L::english, "Cancel"},
    };
    for (const Case& c : cases) {
        const QuillmarkInternalLocalization l(c.preferred);
        EXPECT_EQ(l.language(), c.language);
        EXPECT_EQ(l.localize("Cancel"), c.cancel);
        EXPECT_EQ(l.localize("OK"), "OK");
    }
}

TEST(InternalLocalizationTest, aPrefixKeepsItsFirstTableAndItsKeysOnlyUnderThePrefix) {
    QuillmarkInternalLocalization l({"de"});
    l.registerMap({{"Record Shortcut", "Aufnehmen"}}, "ShortcutView");
    // The prefix is already in use, so this whole table is ignored, "New" included. A key that is
    // not found comes back between "$$" marks.
    l.registerMap({{"Record Shortcut", "Other"}, {"New", "Neu"}}, "ShortcutView");
    EXPECT_EQ(l.localize("ShortcutView_Record Shortcut"), "Aufnehmen");
    EXPECT_EQ(l.localize("ShortcutView_New"), "$$ShortcutView_New$$");
    EXPECT_EQ(l.localize("Record Shortcut"), "$$Record Shortcut$$");
}

}  // namespace
