/*
 * Checks the conversion between texture-atlas descriptions and property-list data in both
 * directions. One sample atlas is written and parsed back, then its data is read with the general
 * property-list reader to pin down keys and value formats. Malformed data has to give an empty
 * result and a log line that tells what was wrong.
 */
#include "Emojis/TextureAtlasPlistHelper.h"

#include "foundation/OSLog.h"
#include "foundation/PropertyList.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

// The two tiles differ in their offsets and have opposite values in both flags, so mixed-up tiles
// or swapped flags would show. Only the first has an alias.
std::vector<TextureAtlasImageDesc> twoTiles() {
    return {TextureAtlasImageDesc{
        "MoA_72.0.png",
        cg::Size(144, 72),
        {TextureAtlasSubimageDesc{"1f600", {"smile"}, cg::Point(0, 0), cg::Size(72, 72), cg::Rect(0, 0, 72, 72), true, false},
         TextureAtlasSubimageDesc{"1f468-1f3fb", {}, cg::Point(1, 2), cg::Size(72, 72), cg::Rect(72, 144, 72, 72), false,
                                  true}}}};
}

}  // namespace

TEST(TextureAtlasPlistHelperTest, roundTripsWithoutAliases) {
    const auto images = TextureAtlasPlistHelper::parsePlist(TextureAtlasPlistHelper::plistData(twoTiles()));
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 1u);
    const auto& image = (*images)[0];
    EXPECT_EQ(image.path, "MoA_72.0.png");
    EXPECT_EQ(image.size, cg::Size(144, 72));
    ASSERT_EQ(image.subimages.size(), 2u);
    const auto expected = twoTiles()[0].subimages;
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(image.subimages[i].name, expected[i].name);
        EXPECT_EQ(image.subimages[i].spriteOffset, expected[i].spriteOffset);
        EXPECT_EQ(image.subimages[i].spriteSourceSize, expected[i].spriteSourceSize);
        EXPECT_EQ(image.subimages[i].textureRect, expected[i].textureRect);
        EXPECT_EQ(image.subimages[i].isFullyOpaque, expected[i].isFullyOpaque);
        EXPECT_EQ(image.subimages[i].textureRotated, expected[i].textureRotated);
        // The first tile went in with the alias "smile", so aliases do not survive the round trip.
        EXPECT_TRUE(image.subimages[i].aliases.empty());
    }
    EXPECT_EQ(image.description(), "TextureAtlasImageDesc(path=MoA_72.0.png, size=(144.0, 72.0), subimages.count=2)");
    EXPECT_EQ(image.subimages[1].description(),
              "TextureAtlasSubimageDesc(name=1f468-1f3fb, textureRect=(72.0, 144.0, 72.0, 72.0))");
}

TEST(TextureAtlasPlistHelperTest, writesTheCompiledAtlasLayout) {
    const auto root = ns::PropertyListSerialization::propertyList(TextureAtlasPlistHelper::plistData(twoTiles()));
    const auto& d = *root.dictionary();
    EXPECT_EQ(d.at("version"), ns::PropertyValue(1));
    EXPECT_EQ(d.at("format"), ns::PropertyValue("APPL"));
    const auto& image = *(*d.at("images").array())[0].dictionary();
    // Sizes, points and rectangles are stored as text in braces, with whole numbers written
    // without decimals, unlike the 144.0 in the descriptions.
    EXPECT_EQ(image.at("size"), ns::PropertyValue("{144, 72}"));
    const auto& sub = *(*image.at("subimages").array())[1].dictionary();
    EXPECT_EQ(sub.at("textureRect"), ns::PropertyValue("{{72, 144}, {72, 72}}"));
    EXPECT_EQ(sub.at("spriteOffset"), ns::PropertyValue("{1, 2}"));
    EXPECT_EQ(sub.at("aliases"), ns::PropertyValue(ns::PropertyValue::Array{}));
    EXPECT_TRUE(*sub.at("textureRotated").boolValue());

    // An atlas without images still writes the key with an empty array. Leaving the key out would
    // make the parser refuse the data, as the "no images" case below shows.
    const auto empty = ns::PropertyListSerialization::propertyList(TextureAtlasPlistHelper::plistData({}));
    EXPECT_EQ(empty.dictionary()->at("images"), ns::PropertyValue(ns::PropertyValue::Array{}));
    EXPECT_EQ(TextureAtlasPlistHelper::parsePlist(TextureAtlasPlistHelper::plistData({}))->size(), 0u);
}

TEST(TextureAtlasPlistHelperTest, refusesDataOutsideTheFormatWithALogLine) {
    using PV = ns::PropertyValue;
    // Path and size are valid here, so parsing gets as far as the subimage, which has no name.
    PV::Dictionary missingName = {{"path", "a.png"}, {"size", "{1, 1}"},
                                  {"subimages", PV::Array{PV::Dictionary{{"isFullyOpaque", false}}}}};
    // The path is present but is a number; a value of the wrong type is reported in the same words
    // as a missing one.
    PV::Dictionary wrongType = {{"path", 5}, {"size", "{1, 1}"}, {"subimages", PV::Array{}}};
    struct Case { const char* name; ns::Data data; const char* line; };
    // The faults lie at different depths: the bytes, the root, the key for the images, a subimage
    // and an image.
    const Case cases[] = {
        {"no property list", ns::Data{'h', 'e', 'l', 'l', 'o'}, "Not a texture-atlas property list"},
        {"array root", ns::PropertyListSerialization::binaryData(PV::Array{}), "no dictionary at its root"},
        {"no images", ns::PropertyListSerialization::binaryData(PV::Dictionary{{"format", "APPL"}}), "lacks \"images\""},
        {"missing name", ns::PropertyListSerialization::binaryData(PV::Dictionary{{"images", PV::Array{missingName}}}),
         "lacks \"name\""},
        {"wrong type", ns::PropertyListSerialization::binaryData(PV::Dictionary{{"images", PV::Array{wrongType}}}),
         "lacks \"path\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oslog::Capture capture;
        EXPECT_FALSE(TextureAtlasPlistHelper::parsePlist(c.data));
        EXPECT_TRUE(capture.contains(c.line));
    }
}
