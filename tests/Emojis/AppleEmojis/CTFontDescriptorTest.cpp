/*
 * Checks how a font descriptor for Apple Color Emoji is obtained: the shared one made by name, the
 * one taken from a collection file, and the one looked up in the Downloads folder at startup.
 * Collections are built from the standard fixture with the wanted font second, and log captures
 * show what is reported when a file does not fit. The startup test writes into the Downloads
 * folder under HOME.
 */
#include "Emojis/AppleEmojis/CTFontDescriptor+AppleColorEmoji.h"

#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "foundation/OSLog.h"
#include "tests/Emojis/support/SbixFontBuilder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(CTFontDescriptorTest, theSharedDescriptorIsMadeOnce) {
    const auto& a = emojis::appleColorEmojiFontDescriptor();
    const auto& b = emojis::appleColorEmojiFontDescriptor();
    // Equal addresses show that both calls return one object, not two equal ones.
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(a.isSame(b));
    EXPECT_EQ(a.name(), "Apple Color Emoji");
    EXPECT_EQ(a.size(), 40.0);
}

TEST(CTFontDescriptorTest, fromTakesTheSecondFontOfACollection) {
    bvtest::TempDir dir;
    const auto path = dir / "Apple Color Emoji.ttc";
    bvtest::writeBytes(path, bvtest::standardFixture().collectionWithThisSecond());
    oslog::Capture capture;
    auto descriptor = emojis::fontDescriptorFrom(path);
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->faceIndex(), 1u);
    EXPECT_EQ(descriptor->displayName(), "Apple Color Emoji");
    // The list is logged with each entry in quotes, so the quotes inside an entry appear with a
    // backslash in the text.
    EXPECT_TRUE(capture.contains("[\"Font Descriptors (count=2):\", \"0: FontDescriptor(name: \\\"Other\\\", file: "));
    EXPECT_TRUE(capture.contains("\"1: FontDescriptor(name: \\\"Apple Color Emoji\\\", file: "));
}

TEST(CTFontDescriptorTest, fromGivesNothingForOneFontOrNone) {
    bvtest::TempDir dir;
    bvtest::writeBytes(dir / "single.ttf", bvtest::standardFixture().font());
    bvtest::writeFile(dir / "notes.ttc", "no font here");
    oslog::Capture capture;
    // A lone font is refused even if it is the right one, because the function takes the second
    // entry and a single font has none.
    EXPECT_FALSE(emojis::fontDescriptorFrom(dir / "single.ttf"));
    EXPECT_TRUE(capture.contains("holds 1 font, not the collection expected"));
    // Without this the line about the single font would count towards the one record expected
    // next.
    capture.clear();
    // A file that is no font says so; a missing one is no news.
    EXPECT_FALSE(emojis::fontDescriptorFrom(dir / "notes.ttc"));
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_TRUE(capture.contains("Cannot read the font file " + (dir / "notes.ttc").string() + ": "));
    capture.clear();
    EXPECT_FALSE(emojis::fontDescriptorFrom(dir / "missing.ttc"));
    EXPECT_TRUE(capture.records().empty());
}

TEST(CTFontDescriptorTest, plainRecordOfADescriptor) {
    struct Case { double size; std::int64_t plain; };
    // Whole sizes are kept, including zero and negative ones; a fraction such as 12.5 is not
    // rounded but recorded as -1.
    const Case cases[] = {{40.0, 40}, {12.5, -1}, {0.0, 0}, {-3.0, -3}};
    for (const auto& c : cases) {
        const emojis::CTFontDescriptorPlain plain(ct::FontDescriptor::createWithNameAndSize("Blinkvista No Such Font", c.size));
        EXPECT_EQ(plain.size, c.plain);
    }
    bvtest::TempDir dir;
    // The folder name has spaces to show that the path stays readable in the description, where it
    // stands in quotes.
    const auto path = dir / "with spaces" / "Apple Color Emoji.ttc";
    bvtest::writeBytes(path, bvtest::standardFixture().collectionWithThisSecond());
    const emojis::CTFontDescriptorPlain plain(*emojis::fontDescriptorFrom(path));
    EXPECT_EQ(plain.description(),
              "CTFontDescriptorPlain(name:Apple Color Emoji, size:-1, path:\"" + path.string() + "\")");
}

TEST(CTFontDescriptorTest, startupLooksInDownloads) {
    const auto file = emojis::appleColorEmojiDownloadsFile();
    // HOME has to be set, and its Downloads folder must not hold this file yet, or the next check
    // fails.
    EXPECT_EQ(file, std::filesystem::path(std::getenv("HOME")) / "Downloads" / "Apple Color Emoji.ttc");
    EXPECT_FALSE(emojis::appleColorEmojiStartupDescriptor());

    bvtest::writeBytes(file, bvtest::standardFixture().collectionWithThisSecond());
    auto descriptor = emojis::appleColorEmojiStartupDescriptor();
    ASSERT_TRUE(descriptor);
    auto bridge = emojis::AppleColorEmojiFontBridge::make(descriptor);
    // Removed before the checks on the bridge, so that a failure there leaves no file behind; the
    // strikes must still be readable afterwards.
    std::filesystem::remove(file);
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->ace().ppems(), (std::vector<std::int64_t>{20, 40}));
}

}  // namespace
