/*
 * Exercises image reading and writing from raw bytes to files: sources that decode PNG, JPEG and
 * GIF, destinations that encode, and the codecs called directly. Small helpers assemble PNG files
 * chunk by chunk or patch the size fields of JPEG and GIF fixtures, which yields valid, damaged
 * and oversized input. Pixels are compared as premultiplied RGBA. Creating a source checks little
 * beyond whether there are readable bytes; damage shows up when the image or the properties are
 * asked for, as an empty result and a log line.
 */
#include "coregraphics/ImageDestination.h"
#include "coregraphics/ImageSource.h"
#include "coregraphics/Codecs.h"

#include "ImageFixtures.h"
#include "tests/support/TestSupport.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using cg::PixelRGBA;

// PNG files written chunk by chunk, so that tests can put chunks where encoders never do.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    // Inverting on entry and on return lets a finished checksum be passed back in to continue it,
    // and turns the default of 0 into the all-ones start value that PNG requires.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // The subtraction makes a mask without a branch: all ones when the lowest bit is set,
        // otherwise 0, so the polynomial is applied just for set bits.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void put32(Bytes& out, std::uint32_t v) {
    // PNG numbers are stored with the highest byte first, unlike the block lengths inside the zlib
    // stream.
    for (int shift : {24, 16, 8, 0}) out.push_back(std::uint8_t(v >> shift));
}

void chunk(Bytes& png, const char type[5], const Bytes& data) {
    // The length counts the data alone, while the checksum covers type and data but not the
    // length. Both come from the same body, so a chunk made here is consistent even when its
    // content is nonsense.
    put32(png, std::uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

// A zlib stream of stored (uncompressed) blocks.
Bytes zlibStored(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    // The loop body runs before the test, so empty input still produces one final block, without
    // which the stream would have no end.
    do {
        // A stored block has a 16-bit length, so it holds at most 65535 bytes; longer input is
        // split.
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        out.push_back(at + n == raw.size() ? 1 : 0);
        // The length goes low byte first, followed by its complement, which decoders compare. Five
        // bytes in a last block begin 01 05 00 FA FF.
        out.insert(out.end(), {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(~n), std::uint8_t(~n >> 8)});
        out.insert(out.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
    } while (at < raw.size());
    // The Adler-32 checksum of the uncompressed bytes ends the stream. It starts at a = 1, and b
    // adds up the running values of a, so the order of the bytes counts too.
    std::uint32_t a = 1, b = 0;
    for (auto c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

Bytes textData(const std::string& keyword, const std::string& text) {
    Bytes d(keyword.begin(), keyword.end());
    // A zero byte separates keyword and text; the text itself has no terminator, since the chunk
    // length ends it.
    d.push_back(0);
    d.insert(d.end(), text.begin(), text.end());
    return d;
}

struct Chunk {
    const char* type;
    Bytes data;
};

// A PNG of one image, its unfiltered scanlines given, with chunks before and after IDAT.
Bytes pngFile(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colourType,
              const Bytes& scanlines, const std::vector<Chunk>& before = {}, const std::vector<Chunk>& after = {}) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    // The three zeros select deflate compression, the standard filter set and no interlacing.
    // Nothing compares the declared size with the scanlines, so tests can make the two disagree.
    ihdr.insert(ihdr.end(), {depth, colourType, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    for (const auto& c : before) chunk(png, c.type, c.data);
    chunk(png, "IDAT", zlibStored(scanlines));
    for (const auto& c : after) chunk(png, c.type, c.data);
    chunk(png, "IEND", {});
    return png;
}

// A 2 × 1 RGBA PNG (opaque red, half-transparent green) with a tEXt chunk on each
// side of the image data, the second one in Latin-1. The width may be given a wrong value.
Bytes handMadePng(std::uint32_t width = 2) {
    // The row starts with filter byte 0, followed by two pixels of four bytes, nine bytes in all.
    // A width of 3 would need 13.
    return pngFile(width, 1, 8, 6, {0, 255, 0, 0, 255, 0, 255, 0, 128}, {{"tEXt", textData("Author", "5x5")}},
                   {{"tEXt", textData("Title", "Caf\xe9")}});
}

TEST(ImageSourceTest, readsEveryColourTypeAsPremultipliedRgba) {
    struct Case {
        const char* name;
        Bytes png;
        PixelRGBA first, second;
        bool alpha;
    };
    // Scanlines start with a filter byte of 0. White at alpha 0x80 becomes 128 in each channel
    // because colours are premultiplied. The tRNS chunk of the palette image covers entry 0 alone,
    // so entry 1 stays opaque. A tRNS chunk makes hasAlpha true even for colour types without an
    // alpha channel.
    const Case cases[] = {
        {"grey", pngFile(2, 1, 8, 0, {0, 0x40, 0xc0}), {64, 64, 64, 255}, {192, 192, 192, 255}, false},
        {"grey of one bit", pngFile(2, 1, 1, 0, {0, 0x80}), {255, 255, 255, 255}, {0, 0, 0, 255}, false},
        {"grey with alpha", pngFile(2, 1, 8, 4, {0, 0xff, 0x80, 0x00, 0xff}), {128, 128, 128, 128}, {0, 0, 0, 255},
         true},
        {"palette with transparency",
         pngFile(2, 1, 8, 3, {0, 0, 1}, {{"PLTE", {255, 0, 0, 0, 0, 255}}, {"tRNS", {0x80}}}), {128, 0, 0, 128},
         {0, 0, 255, 255}, true},
        {"16-bit RGB", pngFile(2, 1, 16, 2, {0, 0xff, 0xff, 0, 0, 0x80, 0x80, 0, 0, 0xff, 0xff, 0, 0}),
         {255, 0, 128, 255}, {0, 255, 0, 255}, false},
        {"grey with a transparent value", pngFile(2, 1, 8, 0, {0, 0x10, 0x20}, {{"tRNS", {0, 0x10}}}),
         {0, 0, 0, 0}, {0x20, 0x20, 0x20, 255}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = cg::ImageSource::create(c.png);
        auto image = source->createImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixel(0, 0), c.first);
        EXPECT_EQ(image->pixel(1, 0), c.second);
        EXPECT_EQ(source->properties()->hasAlpha, c.alpha);
    }
}

TEST(ImageSourceTest, readsTextChunksOnBothSidesOfTheImageData) {
    auto source = cg::ImageSource::create(handMadePng());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->type(), std::string(cg::kUTTypePNG));
    EXPECT_EQ(source->count(), 1u);
    auto image = source->createImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 2);
    EXPECT_EQ(image->pixel(0, 0), (PixelRGBA{255, 0, 0, 255}));
    EXPECT_EQ(image->pixel(1, 0), (PixelRGBA{0, 128, 0, 128}));  // premultiplied
    auto properties = source->properties();
    ASSERT_TRUE(properties);
    EXPECT_TRUE(properties->hasAlpha);
    // The Latin-1 byte 0xE9 comes back as UTF-8, and the text after the image data is found as
    // well as the one before it.
    EXPECT_EQ(properties->png, (cg::PNGDictionary{{"Author", "5x5"}, {"Title", "Café"}}));
}

TEST(ImageSourceTest, pngRoundTripKeepsPixelsAndTexts) {
    // Every straight-alpha colour survives as premultiplied pixels do.
    Bytes pixels;
    // Premultiplied channels cannot exceed alpha, hence the test of v against a; 18 pixels remain.
    // PNG stores straight alpha, so writing divides and reading multiplies. With rounding to
    // nearest, 77 at alpha 128 is stored as 153 and returns as 76.8, that is 77.
    for (int a : {0, 1, 3, 128, 254, 255})
        for (int v : {0, 1, 77, 128, 255})
            if (v <= a) pixels.insert(pixels.end(), {std::uint8_t(v), std::uint8_t(a - v), std::uint8_t(a / 2),
                                                     std::uint8_t(a)});
    const int width = int(pixels.size() / 4);
    auto image = cg::Image::make(width, 1, pixels);
    ASSERT_TRUE(image);
    // Long texts go out compressed: zTXt for plain ASCII, compressed iTXt for UTF-8.
    std::string longEmoji;
    for (int i = 0; i < 400; ++i) longEmoji += "😀 ";
    const cg::PNGDictionary texts{{"Author", "25x25"},
                                  {"Comment", longEmoji},
                                  {"Description", "😀 🇩🇪 ①"},
                                  {"Software", std::string(3000, 'x')},
                                  {"Title", "Zürich"}};
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypePNG, 1);
    ASSERT_TRUE(destination);
    destination->addImage(image, texts);
    ASSERT_TRUE(destination->finalize());
    const Bytes& png = destination->data();
    // The Description goes out as UTF-8 in an iTXt chunk.
    const std::string raw(png.begin(), png.end());
    // The keyword follows the chunk type directly, so searching for both together shows which kind
    // of chunk carries which text.
    EXPECT_NE(raw.find("iTXtDescription"), std::string::npos);
    EXPECT_NE(raw.find("zTXtSoftware"), std::string::npos);
    // The explicit length of 13 is needed because the searched bytes contain a zero, at which a
    // plain literal would stop. The byte 1 after it is the flag for compressed text.
    EXPECT_NE(raw.find(std::string("iTXtComment\0\1", 13)), std::string::npos);
    // The two long texts alone are 2000 and 3000 bytes, so this size cannot be reached without
    // compression.
    EXPECT_LT(png.size(), 3000u);

    auto source = cg::ImageSource::create(png);
    ASSERT_TRUE(source);
    auto back = source->createImage();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->packedBytes(), image->packedBytes());
    EXPECT_EQ(source->properties()->png, texts);
}

TEST(ImageSourceTest, writesFilesAndReadsThemBack) {
    bvtest::TempDir dir;
    auto image = cg::Image::make(1, 1, {10, 20, 30, 255});
    auto destination = cg::ImageDestination::createWithURL(dir / "one.png", cg::kUTTypePNG, 1);
    ASSERT_TRUE(destination);
    destination->addImage(image);
    ASSERT_TRUE(destination->finalize());
    // A destination can be finalized once; a repeated call reports failure even though the file
    // was written.
    EXPECT_FALSE(destination->finalize());
    auto source = cg::ImageSource::create(dir / "one.png");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->createImage()->pixel(0, 0), (PixelRGBA{10, 20, 30, 255}));
    EXPECT_TRUE(source->properties()->png.empty());
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(ImageSourceTest, destinationsRefuseWhatTheyCannotWrite) {
    oslog::Capture log;
    EXPECT_FALSE(cg::ImageDestination::createWithData("public.tiff", 1));
    // JPEG takes a single image, and a count of 0 is refused for PNG too. These errors appear on
    // creation, before any image is added.
    EXPECT_FALSE(cg::ImageDestination::createWithData(cg::kUTTypeJPEG, 2));
    EXPECT_FALSE(cg::ImageDestination::createWithData(cg::kUTTypePNG, 0));
    EXPECT_FALSE(cg::ImageDestination::createWithURL("", cg::kUTTypePNG, 1));

    auto empty = cg::ImageDestination::createWithData(cg::kUTTypePNG, 1);
    // An image was announced but none added, which is found out on finalizing.
    EXPECT_FALSE(empty->finalize());

    auto badKeyword = cg::ImageDestination::createWithData(cg::kUTTypePNG, 1);
    // PNG keywords may not begin with a space. addImage() returns nothing to check here, so the
    // error surfaces in finalize().
    badKeyword->addImage(cg::Image::make(1, 1, {0, 0, 0, 0}), cg::PNGDictionary{{" Author", "x"}});
    EXPECT_FALSE(badKeyword->finalize());

    auto noFolder = cg::ImageDestination::createWithURL("/nonexistent-folder/x.png", cg::kUTTypePNG, 1);
    // The folder is not checked when the destination is created; the write in finalize() is what
    // fails and logs the path.
    ASSERT_TRUE(noFolder);
    noFolder->addImage(cg::Image::make(1, 1, {0, 0, 0, 0}));
    EXPECT_FALSE(noFolder->finalize());
    EXPECT_TRUE(log.contains("Cannot write \"/nonexistent-folder/x.png\""));
}

TEST(ImageSourceTest, decodesJpegAndTheFirstGifFrame) {
    auto jpeg = cg::ImageSource::create(std::span(fixtures::kJpeg8x8RedBlue));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->type(), std::string(cg::kUTTypeJPEG));
    auto photo = jpeg->createImage();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 8);
    EXPECT_EQ(photo->height(), 8);
    // Columns 1 and 6 lie well inside the red and blue halves. JPEG is lossy, so the colours are
    // checked against bounds and not exact values.
    const auto left = photo->pixel(1, 3), right = photo->pixel(6, 3);
    EXPECT_GT(left.r, 240);
    EXPECT_LT(left.b, 16);
    EXPECT_GT(right.b, 240);
    EXPECT_LT(right.r, 16);
    EXPECT_EQ(left.a, 255);
    EXPECT_FALSE(jpeg->properties()->hasAlpha);

    auto gif = cg::ImageSource::create(std::span(fixtures::kGif4x2TwoFrames));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->type(), std::string(cg::kUTTypeGIF));
    auto frame = gif->createImage();
    ASSERT_TRUE(frame);
    const PixelRGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, none{0, 0, 0, 0};
    // Indexed by row, then column. The transparent pixels must come out as four zeros, with no
    // colour left under alpha 0.
    const PixelRGBA expected[2][4] = {{red, green, blue, none}, {none, blue, green, red}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(frame->pixel(x, y), expected[y][x]) << x << ", " << y;
}

Bytes cut(const unsigned char* data, std::size_t size, std::size_t keep) { return Bytes(data, data + std::min(size, keep)); }

TEST(ImageSourceTest, damagedDataGivesNoImageAndALogLine) {
    const Bytes png = handMadePng();
    Bytes badCrc = png;
    // 8 bytes of signature, 25 of IHDR (length 4, type 4, data 13, checksum 4) and 8 for the text
    // chunk's length and type lead to the first letter of "Author". The checksum is left as it was
    // and no longer matches.
    badCrc[8 + 25 + 8] ^= 0x40;  // a byte inside the first text chunk's keyword, after IHDR
    Bytes badIdat = png;
    const std::size_t idat = std::string(png.begin(), png.end()).find("IDAT");
    // Four bytes past the start of the type is the first data byte, 0x78, which becomes 0x87. The
    // chunk checksum is not renewed, so it is wrong as well.
    badIdat[idat + 4] ^= 0xff;  // the zlib header
    struct Case { const char* name; Bytes data; };
    // Keeping 20 bytes ends the PNG after the width in IHDR. Keeping idat + 10 leaves six bytes of
    // the zlib stream: its header and part of the first block's header, before any pixel.
    const Case cases[] = {
        {"png cut in the header", cut(png.data(), png.size(), 20)},
        {"png cut in the image data", cut(png.data(), png.size(), idat + 10)},
        {"png with a broken zlib stream", badIdat},
        {"png with an absurd width", handMadePng(0x7fffffff)},
        {"png wider than its rows", handMadePng(3)},
        {"jpeg cut in its tables", cut(fixtures::kJpeg8x8RedBlue, sizeof fixtures::kJpeg8x8RedBlue, 400)},
        {"jpeg cut in its scan", cut(fixtures::kJpeg8x8RedBlue, sizeof fixtures::kJpeg8x8RedBlue, 640)},
        {"jpeg header only", cut(fixtures::kJpeg8x8RedBlue, sizeof fixtures::kJpeg8x8RedBlue, 3)},
        {"gif cut in the first frame", cut(fixtures::kGif4x2TwoFrames, sizeof fixtures::kGif4x2TwoFrames, 45)},
        {"gif header only", cut(fixtures::kGif4x2TwoFrames, sizeof fixtures::kGif4x2TwoFrames, 6)},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oslog::Capture log;
        auto source = cg::ImageSource::create(c.data);
        // Damaged bytes still make a source, because decoding waits until it is asked for; empty
        // data, checked at the end, makes none.
        ASSERT_TRUE(source);
        EXPECT_FALSE(source->createImage());
        EXPECT_FALSE(source->properties());
        // One record for two failed calls: asking for the properties after the image does not log
        // the same damage again.
        EXPECT_EQ(log.records().size(), 1u);
    }
    // An ancillary chunk with a bad checksum is skipped, as libpng does by default.
    auto skipped = cg::ImageSource::create(badCrc);
    ASSERT_TRUE(skipped->createImage());
    EXPECT_FALSE(skipped->properties()->png.contains("Author"));
    EXPECT_FALSE(cg::ImageSource::create(Bytes{}));
}

TEST(ImageSourceTest, damageAfterTheImageKeepsTheImage) {
    // Lost after the first GIF frame, or after a PNG's last row.
    auto gif = cg::ImageSource::create(cut(fixtures::kGif4x2TwoFrames, sizeof fixtures::kGif4x2TwoFrames, 55));
    EXPECT_TRUE(gif->createImage());
    Bytes png = handMadePng();
    // An IEND chunk has no data and takes 12 bytes: length, type and checksum. The text chunk
    // before it stays whole, so its title must still be read.
    png.resize(png.size() - 12);  // no IEND
    auto source = cg::ImageSource::create(png);
    ASSERT_TRUE(source->createImage());
    EXPECT_EQ(source->properties()->png.at("Title"), "Café");
}

TEST(ImageSourceTest, unreadableFilesGiveNoSource) {
    oslog::Capture log;
    bvtest::TempDir dir;
    EXPECT_FALSE(cg::ImageSource::create(dir / "missing.png"));
    std::ofstream(dir / "empty.png").close();
    EXPECT_FALSE(cg::ImageSource::create(dir / "empty.png"));
    EXPECT_TRUE(log.contains("missing.png"));
}

// Quiet about a file that is not there, and only about that.
TEST(ImageSourceTest, aQuietMissingFileGivesNoSourceWithoutALogLine) {
    bvtest::TempDir dir;
    std::ofstream(dir / "empty.png").close();
    std::filesystem::create_directory(dir / "folder.png");
    // A link whose target is gone counts as a missing file, although the link itself exists.
    std::filesystem::create_symlink(dir / "gone.png", dir / "dangling.png");
    struct Case { const char* name; bool logged; };
    const Case cases[] = {{"missing.png", false}, {"dangling.png", false}, {"empty.png", true}, {"folder.png", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oslog::Capture log;
        EXPECT_FALSE(cg::ImageSource::create(dir / c.name, cg::ImageSource::fileReadLimit, cg::ImageSource::MissingFile::quiet));
        // A fresh capture in each round makes the count exact: none for the missing files, one for
        // those that exist but cannot be used.
        EXPECT_EQ(log.records().size(), c.logged ? 1u : 0u);
        EXPECT_EQ(log.contains((dir / c.name).string()), c.logged);
    }
}

}  // namespace

namespace {

// The fixture with its declared size replaced (the pixel data stays that of the small image).
Bytes jpegDeclaring(std::uint16_t width, std::uint16_t height) {
    Bytes jpeg(std::begin(fixtures::kJpeg8x8RedBlue), std::end(fixtures::kJpeg8x8RedBlue));
    // Starts after the two-byte start marker and steps from segment to segment. The bound keeps
    // the size fields up to i + 8 within the data.
    for (std::size_t i = 2; i + 9 < jpeg.size();) {
        const std::uint8_t marker = jpeg[i + 1];
        const std::size_t length = std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
        // 0xC0 and 0xC2 are the baseline and progressive frame headers. After marker, length and a
        // precision byte comes the height, then the width, both high byte first.
        if (marker == 0xC0 || marker == 0xC2) {
            jpeg[i + 5] = std::uint8_t(height >> 8), jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8), jpeg[i + 8] = std::uint8_t(width);
            return jpeg;
        }
        // The length includes its own two bytes but not the two of the marker, which are added
        // here.
        i += 2 + length;
    }
    // Reported as a test failure, so that a changed fixture cannot quietly leave the size as it
    // was.
    ADD_FAILURE() << "no frame header in the JPEG fixture";
    return jpeg;
}

Bytes gifDeclaring(std::uint16_t width, std::uint16_t height) {
    Bytes gif(std::begin(fixtures::kGif4x2TwoFrames), std::end(fixtures::kGif4x2TwoFrames));
    auto putLE = [&](std::size_t at, std::uint16_t v) { gif[at] = std::uint8_t(v), gif[at + 1] = std::uint8_t(v >> 8); };
    // The canvas size is at bytes 6 and 8, low byte first. The frame has its own size, patched
    // further down, so that canvas and frame agree.
    putLE(6, width);
    putLE(8, height);
    // The first 13 bytes are the signature and the screen descriptor. If the top bit of byte 10 is
    // set, a colour table follows with 2^(n+1) entries of three bytes, n being the low three bits:
    // n = 1 gives 3 << 2 = 12 bytes.
    std::size_t i = 13 + ((gif[10] & 0x80) ? 3u << ((gif[10] & 7) + 1) : 0u);
    // Extensions start with 0x21 and a label, followed by blocks that each begin with their
    // length. A length of 0 ends them, and the last increment steps over it.
    while (i < gif.size() && gif[i] == 0x21) {
        i += 2;
        while (i < gif.size() && gif[i] != 0) i += gif[i] + 1u;
        ++i;
    }
    if (i + 9 > gif.size() || gif[i] != 0x2C) {
        ADD_FAILURE() << "no image descriptor in the GIF fixture";
        return gif;
    }
    // In the image descriptor the left and top positions come first, after the 0x2C byte, so width
    // and height are at 5 and 7.
    putLE(i + 5, width);
    putLE(i + 7, height);
    return gif;
}

}  // namespace

TEST(ImageSourceTest, decodersRefuseHugeOrImpossibleSizesBeforeAllocating) {
    struct Case {
        const char* name;
        Bytes data;
        // Default arguments do not apply through a function pointer, so the largest dimension has
        // to be passed explicitly in the loop below.
        std::optional<cg::codecs::DecodedImage> (*decode)(std::span<const std::uint8_t>, std::string&, int);
        const char* error;
    };
    // A size can be refused for itself or because the file is too small for it. At one bit a
    // pixel, 8192 rows of 1025 bytes are still 8,396,800 bytes, and deflate shrinks data by little
    // more than a thousand to one, so a file of under a hundred bytes cannot hold them.
    const Case cases[] = {
        {"png of 11585 × 11585", pngFile(11585, 11585, 8, 6, {0, 1, 2, 3, 4}), cg::codecs::decodePng,
         "image size out of range"},
        {"png of 8192 × 8192 in a few bytes", pngFile(8192, 8192, 8, 6, {0, 1, 2, 3, 4}), cg::codecs::decodePng,
         "image size larger than the file can hold"},
        {"png of one bit of 8192 × 8192", pngFile(8192, 8192, 1, 0, {0, 1}), cg::codecs::decodePng,
         "image size larger than the file can hold"},
        {"jpeg of 11585 × 11585", jpegDeclaring(11585, 11585), cg::codecs::decodeJpeg, "image size out of range"},
        {"jpeg of 8000 × 8000 in a few bytes", jpegDeclaring(8000, 8000), cg::codecs::decodeJpeg,
         "image size larger than the file can hold"},
        // A progressive file is bounded as a baseline one is, however few of its scans it has.
        {"progressive jpeg of 3000 × 3000 in a few bytes", fixtures::progressiveJpegDeclaring(3000, 3000),
         cg::codecs::decodeJpeg, "image size larger than the file can hold"},
        {"gif of 11585 × 11585", gifDeclaring(11585, 11585), cg::codecs::decodeGif, "image size out of range"},
        {"gif of 8000 × 8000 in a few bytes", gifDeclaring(8000, 8000), cg::codecs::decodeGif,
         "image size larger than the file can hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(c.decode(c.data, error, cg::Image::maxDimension));
        EXPECT_EQ(error, c.error);
    }
    // Sizes within the limits still decode, a progressive file cut short too.
    std::string error;
    EXPECT_TRUE(cg::codecs::decodePng(pngFile(2, 1, 8, 0, {0, 0x40, 0xc0}), error)) << error;
    // Guards against a bound so strict that it turns away small progressive files with few scans.
    const auto progressive = cg::codecs::decodeJpeg(fixtures::progressiveJpegDeclaring(64, 48), error);
    ASSERT_TRUE(progressive) << error;
    EXPECT_EQ(progressive->width, 64);
    EXPECT_EQ(progressive->height, 48);
}

namespace {

// A w × h opaque gradient.
cg::ImagePtr gradientImage(int w, int h) {
    // For 40 × 30 the largest values are 39 · 6 = 234 and 29 · 8 = 232, so the gradient does not
    // wrap round.
    Bytes rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rgba.insert(rgba.end(), {std::uint8_t(x * 6), std::uint8_t(y * 8), 90, 255});
    return cg::Image::make(w, h, std::move(rgba));
}

}  // namespace

TEST(ImageSourceTest, everyDecoderRefusesAnImageBeyondTheCallersLargestUse) {
    std::string error;
    const auto image = gradientImage(40, 30);
    const std::vector<cg::codecs::AnimationFrame> frames{{image, 0.1}, {gradientImage(40, 30), 0.2}};
    const Bytes png = cg::codecs::encodePng(*image, {}, error).value();
    const Bytes jpeg = cg::codecs::encodeJpeg(*image, 90, std::nullopt, error).value();
    const Bytes gif = cg::codecs::encodeGif(frames, 0, error).value();
    const Bytes apng = cg::codecs::encodeApng(frames, 0, {}, error).value();
    using Decode = std::function<std::optional<int>(const Bytes&, std::string&, int)>;
    // The decoders return different types; reducing each result to an optional width lets a single
    // table and loop cover them all. Animations are measured by their first frame.
    const auto width = [](const auto& decoded) { return decoded ? std::optional<int>(decoded->width) : std::nullopt; };
    const auto firstFrameWidth = [](const auto& decoded) {
        return decoded && !decoded->frames.empty() ? std::optional<int>(decoded->frames[0].width) : std::nullopt;
    };
    struct Case {
        const char* name;
        const Bytes& data;
        Decode decode;
    };
    const Case cases[] = {
        {"png", png, [&](const Bytes& d, std::string& e, int m) { return width(cg::codecs::decodePng(d, e, m)); }},
        {"jpeg", jpeg, [&](const Bytes& d, std::string& e, int m) { return width(cg::codecs::decodeJpeg(d, e, m)); }},
        {"gif", gif, [&](const Bytes& d, std::string& e, int m) { return width(cg::codecs::decodeGif(d, e, m)); }},
        {"apng", apng,
         [&](const Bytes& d, std::string& e, int m) { return firstFrameWidth(cg::codecs::decodeApng(d, e, m)); }},
        {"gif frames", gif,
         [&](const Bytes& d, std::string& e, int m) { return firstFrameWidth(cg::codecs::decodeGifFrames(d, e, m)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        // The height of 30 would fit; the width of 40 alone exceeds 39 and is enough for a
        // refusal. A limit of exactly 40 is accepted below.
        EXPECT_EQ(c.decode(c.data, refusal, 39), std::nullopt);
        EXPECT_EQ(refusal, "image of 40 x 30 pixels larger than 39 x 39, the most it is used at");
        std::string none;
        EXPECT_EQ(c.decode(c.data, none, 40), 40) << none;
    }
    // The source hands its limit to the decoders.
    for (const Bytes* data : {&png, &jpeg, &gif, &apng}) {
        auto limited = cg::ImageSource::create(*data).value();
        // Set before the first createImage(), so that the limit is in place when decoding happens.
        limited.limitDimension(32);
        oslog::Capture log;
        EXPECT_EQ(limited.createImage(0), nullptr);
        // The refusal does not reduce the count, which is 1 here for the two-frame files as well.
        EXPECT_EQ(limited.count(), 1u);
        EXPECT_TRUE(log.contains("image of 40 x 30 pixels larger than 32 x 32"));
        auto open = cg::ImageSource::create(*data).value();
        open.limitDimension(40);
        EXPECT_NE(open.createImage(0), nullptr);
    }
}

TEST(ImageSourceTest, foldersPipesAndDevicesAreNoImageFiles) {
    bvtest::TempDir dir;
    std::filesystem::create_directory(dir / "1f60a.png");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
    // source that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    // The device never reaches an end of file, and the link gives it an ordinary image name, so
    // the kind of the target matters, not that of the link.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.png");
    // One byte more than the limit, the smallest size that has to be refused.
    Bytes big(cg::ImageSource::fileReadLimit + 1, 0);
    bvtest::writeFile(dir / "big.png", std::string(big.begin(), big.end()));
    for (const char* name : {"1f60a.png", "fifo.png", "zero.png", "big.png"}) {
        SCOPED_TRACE(name);
        oslog::Capture log;
        EXPECT_FALSE(cg::ImageSource::create(dir / name));
        EXPECT_TRUE(log.contains(name));
    }
}
