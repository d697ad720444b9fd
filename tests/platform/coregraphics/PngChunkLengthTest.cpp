// PNG chunks that claim more bytes than the file holds. libpng allocates a chunk's
// declared length before reading it, so a 200-byte file could make it allocate 2 GB.
#include "coregraphics/Codecs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3 × 2 PNG with a Title text before the image data.
Bytes smallPng() {
    std::vector<std::uint8_t> rgba(3 * 2 * 4, 255);
    std::string error;
    auto png = cg::codecs::encodePng(*cg::Image::make(3, 2, rgba), {{"Title", "small", false}}, error);
    EXPECT_TRUE(png) << error;
    return png ? *png : Bytes{};
}

std::size_t chunkAt(const Bytes& png, const char* type) {
    const std::string text(png.begin(), png.end());
    const auto at = text.find(type);
    EXPECT_NE(at, std::string::npos) << type;
    return at - 4;  // the length field before the type
}

// A tEXt chunk header claiming `length` bytes, with only a few of them present.
Bytes overlongText(std::uint32_t length) {
    Bytes chunk{std::uint8_t(length >> 24), std::uint8_t(length >> 16), std::uint8_t(length >> 8), std::uint8_t(length)};
    for (char c : std::string("tEXtAuthor")) chunk.push_back(std::uint8_t(c));
    chunk.insert(chunk.end(), {0, '1', 'x', '1'});
    return chunk;
}

TEST(PngChunkLengthTest, aChunkLongerThanTheDataIsRefusedWithoutReadingIt) {
    for (std::uint32_t length : {0x7FFFFF00u, 0x10000u, 200u}) {
        SCOPED_TRACE(length);
        Bytes png = smallPng();
        const auto idat = chunkAt(png, "IDAT");
        // Everything from the image data on is lost behind the overlong chunk.
        png.resize(idat);
        const Bytes chunk = overlongText(length);
        png.insert(png.end(), chunk.begin(), chunk.end());
        std::string error;
        EXPECT_FALSE(cg::codecs::decodePng(png, error));
        EXPECT_EQ(error, "a chunk claims more bytes than the data holds");
    }
}

TEST(PngChunkLengthTest, anOverlongChunkAfterTheImageKeepsTheImage) {
    Bytes png = smallPng();
    const auto end = chunkAt(png, "IEND");
    png.resize(end);
    const Bytes chunk = overlongText(0x7FFFFF00u);
    png.insert(png.end(), chunk.begin(), chunk.end());
    std::string error;
    const auto decoded = cg::codecs::decodePng(png, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->texts.at("Title"), "small");
    EXPECT_EQ(error, "a chunk claims more bytes than the data holds");
}

TEST(PngChunkLengthTest, soundFilesAreReadAsBefore) {
    const Bytes png = smallPng();
    std::string error;
    const auto decoded = cg::codecs::decodePng(png, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->height, 2);
    EXPECT_TRUE(error.empty());
}

}  // namespace
