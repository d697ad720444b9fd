/*
 * Encodes small images to PNG and JPEG, reads them back through cg::ImageSource and compares the
 * pixels, the text entries and the EXIF comment. Further tests cut a tile from a sheet, build an
 * image from raw pixels and draw one through a callback. Calls that fail on bad data or a bad path
 * give an empty or false result and a warning on stdout, which the tests capture and compare word
 * for word. Broken preconditions end the process instead, so they sit in death tests that match
 * part of the message.
 */
#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"

#include "coregraphics/ImageSource.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

cg::ImagePtr opaqueRed() { return cg::Image::make(2, 1, {255, 0, 0, 255, 255, 0, 0, 255}); }

// Decodes the bytes again rather than looking into the encoder, so a text counts only if a reader
// can find it.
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
    // An absent text and an empty one are different: {} leaves the key out, while "" writes the
    // key with an empty value.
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
        // PNG is lossless, so the decoded pixels must equal the source byte for byte, whatever
        // texts were added.
        auto image = cg::ImageSource::create(*png)->createImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->packedBytes(), opaqueRed()->packedBytes());
    }
}

TEST(CGImageQuillmarkTest, pngDataIsNoneWhenEncodingFails) {
    // PNG texts cannot hold a NUL character, so the encoder refuses this one.
    testing::internal::CaptureStdout();
    // The explicit length 3 keeps the NUL and the b. Built from the bare literal, the string would
    // end at "a" and the encoding would succeed.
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
    // The two paths fail at different stages: an empty path gives no destination at all, while a
    // path in a directory that was not created gets a destination and fails on writing. Each stage
    // has its own warning.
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

namespace {

TEST(CGImageQuillmarkTest, extractCutsTheTileCountedFromTheTopLeft) {
    std::vector<std::uint8_t> bytes;
    // Red holds the column and green the row, so a pixel of the tile tells where in the sheet it
    // came from.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) bytes.insert(bytes.end(), {std::uint8_t(x), std::uint8_t(y), 0, 255});
    auto sheet = cg::Image::make(64, 32, std::move(bytes));
    // The first pair counts tiles, not pixels: column 2 and row 1 of 16 × 16 tiles start at pixel
    // (32, 16) and end at (47, 31).
    auto tile = qm::extract(sheet, {2, 1}, {16, 16});
    ASSERT_EQ(qm::size(*tile), qm::IntSize(16, 16));
    EXPECT_EQ(tile->pixel(0, 0), (cg::PixelRGBA{32, 16, 0, 255}));
    EXPECT_EQ(tile->pixel(15, 15), (cg::PixelRGBA{47, 31, 0, 255}));
}

TEST(CGImageQuillmarkDeathTest, extractNeedsATileInsideTheImage) {
    auto image = cg::Image::make(2, 1, {255, 0, 0, 255, 255, 0, 0, 255});
    EXPECT_DEATH(qm::extract(image, {0, 0}, {0, 1}), "positive tile size");
    // Tile (5, 5) of size 1 × 1 would start at pixel (5, 5), beyond the 2 × 1 image.
    EXPECT_DEATH(qm::extract(image, {5, 5}, {1, 1}), "outside the image");
}

TEST(CGImageQuillmarkTest, rgbaPixelsMakeTheImage) {
    const qm::Pixel red[] = {{255, 0, 0, 255}};
    auto image = qm::fromRGBA32Bitmap(red, {1, 1});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), (cg::PixelRGBA{255, 0, 0, 255}));
}

TEST(CGImageQuillmarkDeathTest, aPixelCountThatDoesNotMatchStops) {
    const qm::Pixel two[] = {{255, 0, 0, 255}, {0, 0, 0, 255}};
    EXPECT_DEATH(qm::fromRGBA32Bitmap(two, {1, 1}), "pixel count does not match");
}

TEST(CGImageQuillmarkTest, createImageTruncatesTheBitmapButPassesTheSize) {
    cg::Rect seen;
    // 5.9 becomes 5 and not 6, so the bitmap is cut and not rounded. The block still gets the
    // fractional rectangle, which is a little larger than the bitmap.
    auto image = qm::createImage({10.2, 5.9}, [&](cg::Context& ctx, cg::Rect rect) {
        seen = rect;
        ctx.setFillColor(cg::Color(0, 1, 0, 1));
        ctx.fill(cg::Rect(0, 0, 1, 1));
    });
    EXPECT_EQ(qm::size(*image), qm::IntSize(10, 5));
    EXPECT_EQ(seen, cg::Rect(0, 0, 10.2, 5.9));
    EXPECT_EQ(image->pixel(0, 4), (cg::PixelRGBA{0, 255, 0, 255}));  // y up: the bottom-left pixel
}

TEST(CGImageQuillmarkTest, retinaJpegCarriesTheUserComment) {
    auto image = cg::Image::make(2, 1, {255, 0, 0, 255, 255, 0, 0, 255});
    for (bool retina : {false, true}) {
        SCOPED_TRACE(retina);
        auto jpeg = qm::qmJpegImageData(image, retina);
        ASSERT_TRUE(jpeg);
        auto properties = cg::ImageSource::create(*jpeg)->properties();
        ASSERT_TRUE(properties);
        EXPECT_EQ(properties->pixelWidth, 2);
        // Without retina the file may lack EXIF altogether or have EXIF without a comment; both
        // pass.
        if (retina) EXPECT_EQ(properties->exif->userComment, "hithere");
        else EXPECT_FALSE(properties->exif && properties->exif->userComment);
    }
}

}  // namespace
