#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"

#include "coregraphics/ImageSource.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

cg::ImagePtr opaqueRed() { return cg::Image::make(2, 1, {255, 0, 0, 255, 255, 0, 0, 255}); }

cg::PNGDictionary textsOf(const std::vector<std::uint8_t>& png) {
    auto source = cg::ImageSource::create(png);
    EXPECT_TRUE(source);
    auto properties = source->properties();
    EXPECT_TRUE(properties);
    return properties ? properties->png : cg::PNGDictionary{};
}

TEST(CGImageQuillmarkTest, sizeIsThePixelSize) {
    EXPECT_EQ(qm::size(*opaqueRed()), qm::IntSize(2, 1));
}

TEST(CGImageQuillmarkTest, pngDataCarriesOnlyTheTextsGiven) {
    struct Case {
        const char* name;
        std::optional<std::string> author, title, description;
        cg::PNGDictionary expected;
    };
    const Case cases[] = {
        {"none", {}, {}, {}, {}},
        {"title only", {}, "Screenshot", {}, {{"Title", "Screenshot"}}},
        {"all three", "5x5", "NotoEmoji", "😀 😃", {{"Author", "5x5"}, {"Title", "NotoEmoji"}, {"Description", "😀 😃"}}},
        {"empty texts", "", "", "", {{"Author", ""}, {"Title", ""}, {"Description", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto png = qm::qmPngImageData(opaqueRed(), c.author, c.title, c.description);
        ASSERT_TRUE(png);
        EXPECT_EQ(textsOf(*png), c.expected);
        auto image = cg::ImageSource::create(*png)->createImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->packedBytes(), opaqueRed()->packedBytes());
    }
}

TEST(CGImageQuillmarkTest, pngDataIsNoneWhenEncodingFails) {
    // PNG texts cannot hold a NUL character, so the encoder refuses this one.
    testing::internal::CaptureStdout();
    auto png = qm::qmPngImageData(opaqueRed(), std::string("a\0b", 3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning! Could not CGImageDestinationFinalize()\n");
    EXPECT_FALSE(png);
}

TEST(CGImageQuillmarkTest, writesPngFilesAndWarnsWhenItCannot) {
    bvtest::TempDir dir;
    EXPECT_TRUE(qm::writeAsPng(opaqueRed(), dir / "red.png", "me"));
    auto source = cg::ImageSource::create(dir / "red.png");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->properties()->png, (cg::PNGDictionary{{"Author", "me"}}));

    struct Case { std::filesystem::path path; std::string warning; };
    const Case cases[] = {
        {"", "Warning! Could not create destination at \"\"\n"},
        {dir / "missing" / "x.png", "Warning! Could not write image to \"" + (dir / "missing" / "x.png").string() + "\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(qm::writeAsPng(opaqueRed(), c.path));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.warning);
    }
}

}  // namespace
