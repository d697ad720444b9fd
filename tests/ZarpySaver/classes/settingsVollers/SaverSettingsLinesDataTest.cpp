// Typed getters with the prefix, fixed-key getters, writers and the text of the data.
#include "ZarpySaver/classes/settingsVollers/SaverSettingsLinesData.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

// A typed getter joins the data's prefix to whatever key it is given and does not look whether the
// prefix is already there. Callers therefore pass the short key when the data has a prefix, and
// the full key when it has none.
TEST(SaverSettingsLinesDataTest, typedGettersPutThePrefixInFront) {
    SaverSettingsLinesData data("Speckle_");
    data.int_values["Speckle_rotationDegrees"] = 30;
    EXPECT_EQ(data.fint("rotationDegrees"), 30);

    oslog::Capture capture;
    // The key becomes "Speckle_" + "Speckle_rotationDegrees", which the map does not hold, so the
    // getter gives 0 and not the stored 30.
    EXPECT_EQ(data.fint("Speckle_rotationDegrees"), 0);
    EXPECT_TRUE(capture.contains("No value for Speckle_Speckle_rotationDegrees in int_values"));

    // Built without a prefix, the data looks up the key exactly as passed.
    SaverSettingsLinesData unprefixed;
    unprefixed.int_values["Speckle_rotationDegrees"] = 30;
    EXPECT_EQ(unprefixed.fint("Speckle_rotationDegrees"), 30);
}

// The string getter falls back to a text naming the full key, the others to zero, false or an
// empty list. A caller cannot tell a stored 0 from a missing one by the result alone; the log
// entry is what sets them apart.
TEST(SaverSettingsLinesDataTest, missingValuesLogAndFallBack) {
    const SaverSettingsLinesData data("Speckle_");
    oslog::Capture capture;
    EXPECT_EQ(data.fstring("size"), "no value for Speckle_size");
    EXPECT_EQ(data.fdouble("d"), 0.0);
    EXPECT_FALSE(data.fbool("b"));
    EXPECT_TRUE(data.fstringArray("s").empty());
    EXPECT_TRUE(data.fintArray("i").empty());
    EXPECT_TRUE(data.fboolArray("b").empty());
    EXPECT_TRUE(data.ffloatArray("f").empty());
    // These are the map names as the log gives them. The last one belongs to ffloatArray, whose
    // values come from doubleArray_values.
    for (const char* map : {"string_values", "double_values", "bool_values", "stringArray_values", "intArray_values",
                            "boolArray_values", "floatArray_values"}) {
        SCOPED_TRACE(map);
        EXPECT_TRUE(capture.contains(std::string("in ") + map));
    }
    const auto records = capture.records();
    // front() on an empty list is undefined, so the test has to stop here when nothing was logged.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().level, oslog::Level::error);
    EXPECT_EQ(records.front().category, "SaverSettingsLinesData");
}

TEST(SaverSettingsLinesDataTest, floatArraysComeFromDoubleArraysOnly) {
    SaverSettingsLinesData data("M_");
    data.doubleArray_values["M_speeds"] = {0.1, 2.5};
    // The prefixed key matches here; what differs is the map, so whole numbers are not converted
    // and the result stays empty.
    data.intArray_values["M_counts"] = {1, 2};
    EXPECT_EQ(data.ffloatArray("speeds"), (std::vector<float>{0.1f, 2.5f}));
    EXPECT_TRUE(data.ffloatArray("counts").empty());
}

// These getters carry their full key with them, so the "Speckle_" prefix never enters the lookup.
TEST(SaverSettingsLinesDataTest, fixedKeysIgnoreThePrefixAndNeverLog) {
    SaverSettingsLinesData data("Speckle_");
    data.string_values["Global_brandName"] = "NotoEmoji";
    data.string_values["Global_emojiHeidth"] = "160";
    data.string_values["Global_font"] = "pixel5";
    data.int_values["Global_emojiBagsThickness"] = 3;
    data.int_values["Global_movingSpeed"] = 60;
    data.stringArray_values["Global_randomSaverCodes"] = {"Speckle", "DuckDrops"};
    EXPECT_EQ(data.brandName(), "NotoEmoji");
    EXPECT_EQ(data.emojiHeidth(), "160");
    EXPECT_EQ(data.fontCode(), "pixel5");
    EXPECT_EQ(data.emojiBagsThickness(), 3);
    EXPECT_EQ(data.movingSpeed(), 60);
    EXPECT_EQ(data.randomSaverCodes(), (std::vector<std::string>{"Speckle", "DuckDrops"}));

    // An absent fixed key is an ordinary state: single values come back as an empty optional,
    // lists as an empty list, and nothing is logged, unlike with the typed getters.
    oslog::Capture capture;
    EXPECT_FALSE(data.timerIntervalInTicks().has_value());
    EXPECT_FALSE(data.setProgressInterval().has_value());
    EXPECT_FALSE(data.presentationHaltTuration().has_value());
    EXPECT_FALSE(data.multipleDisplayMode().has_value());
    EXPECT_FALSE(data.effectChangeInterval().has_value());
    EXPECT_TRUE(data.random_brands().empty());
    EXPECT_TRUE(capture.records().empty());

    EXPECT_TRUE(data.emojiBagCodes().empty());
    EXPECT_TRUE(data.emojiDramaCodes().empty());
    data.stringArray_values["Global_emojiBags"] = {"faces", "animals"};
    // emojiDramaCodes() reads the key "Global_emojiActors"; getter and key do not share a name.
    data.stringArray_values["Global_emojiActors"] = {"thunder"};
    EXPECT_EQ(data.emojiBagCodes(),
              (std::vector<emojis::EmojiBagCode>{emojis::EmojiBagCode("faces"), emojis::EmojiBagCode("animals")}));
    EXPECT_EQ(data.emojiDramaCodes(), std::vector<emojis::EmojiDramaCode>{emojis::EmojiDramaCode("thunder")});
    data.stringArray_values["Random_brands"] = {"Twemoji", "OpenMoji"};
    EXPECT_EQ(data.random_brands(), (std::vector<emojis::Brand>{emojis::Brand("Twemoji"), emojis::Brand("OpenMoji")}));
}

TEST(SaverSettingsLinesDataTest, aValueInAnotherMapCountsAsMissing) {
    SaverSettingsLinesData data;
    // The text "60" is not parsed into a number: key and map must both match.
    data.string_values["Global_movingSpeed"] = "60";
    EXPECT_FALSE(data.movingSpeed().has_value());
}

TEST(SaverSettingsLinesDataTest, writersAddAndRemoveByFullKey) {
    SaverSettingsLinesData data("Speckle_");
    data.string("Global_font", "pixel5");
    EXPECT_EQ(data.string_values.at("Global_font"), "pixel5");
    // Passing nullopt erases the entry, so the key is gone and not left behind with an empty text.
    data.string("Global_font", std::nullopt);
    EXPECT_FALSE(data.string_values.contains("Global_font"));
    data.string("Global_font", "pixel7");
    EXPECT_EQ(data.fontCode(), "pixel7");

    data.stringArray("Global_emojiBags", std::vector<std::string>{"cats"});
    EXPECT_EQ(data.stringArray_values.at("Global_emojiBags"), std::vector<std::string>{"cats"});
    data.stringArray("Global_emojiBags", std::nullopt);
    EXPECT_TRUE(data.stringArray_values.empty());
}

TEST(SaverSettingsLinesDataTest, describesTheKeysOfEachNonEmptyMap) {
    SaverSettingsLinesData data;
    EXPECT_EQ(data.description(), "SaverSettingsLinesData(keys:)");
    data.int_values["Global_movingSpeed"] = 60;
    EXPECT_EQ(data.description(), "SaverSettingsLinesData(keys:int:Global_movingSpeed)");
    // Added after Global_movingSpeed yet printed before it, because the keys of a map come out
    // sorted. The maps have a fixed order too: string stands before int although it is filled
    // later.
    data.int_values["Global_font"] = 1;
    data.string_values["a"] = "x";
    data.double_values["d"] = 1;
    EXPECT_EQ(data.description(), "SaverSettingsLinesData(keys:string:a,\nint:Global_font,Global_movingSpeed,\ndouble:d)");
}

}  // namespace
}  // namespace saver
