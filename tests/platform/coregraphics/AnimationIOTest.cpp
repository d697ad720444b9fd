/*
 * Writes small generated images through ImageDestination and reads them back through ImageSource,
 * covering animated PNG, GIF and JPEG with an Exif comment, and tests the median-cut colour
 * reduction on its own. The tests for damaged files patch or cut encoded bytes, then expect the
 * strict frame decoder to refuse them while ImageSource still offers the first picture. Finding
 * the bytes to patch depends on the chunk and block layouts of PNG and GIF. An image destination
 * needs its announced number of images before finalize can succeed.
 */
#include "coregraphics/Codecs.h"
#include "coregraphics/ImageDestination.h"
#include "coregraphics/ImageSource.h"
#include "coregraphics/MedianCut.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <set>

namespace {

// A w × h image whose every pixel is (seed + x, seed + y, seed, 255).
cg::ImagePtr gradient(int w, int h, int seed, std::uint8_t alpha = 255) {
    // Colours are stored multiplied by alpha: seed 200 at alpha 128 becomes 200 * 128 / 255 = 100.
    // The seeds used here stay far enough below 255 that adding x or y does not wrap around.
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto a = alpha;
            bytes.insert(bytes.end(), {std::uint8_t((seed + x) * a / 255), std::uint8_t((seed + y) * a / 255),
                                       std::uint8_t(seed * a / 255), a});
        }
    return cg::Image::make(w, h, std::move(bytes));
}

std::vector<std::uint8_t> encode(std::string_view type, const std::vector<cg::ImagePtr>& images,
                                 const std::vector<double>& delays, std::optional<int> loop) {
    auto destination = cg::ImageDestination::createWithData(type, images.size());
    EXPECT_TRUE(destination);
    // The delays are read by image index, so there must be at least one for each image. The loop
    // count is set on each frame alike.
    for (std::size_t i = 0; i < images.size(); ++i) {
        cg::FrameProperties p;
        p.delayTime = delays[i];
        p.loopCount = loop;
        destination->addImage(images[i], p);
    }
    EXPECT_TRUE(destination->finalize());
    return destination->data();
}

std::vector<std::string> chunkTypes(const std::vector<std::uint8_t>& png) {
    std::vector<std::string> types;
    // Chunks start after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte checksum, hence 12 bytes besides the data. IHDR with its 13 data bytes
    // moves the position from 8 to 33.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        types.emplace_back(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        at += 12 + length;
    }
    return types;
}

TEST(AnimatedPngTest, framesAndDelaysReadBackAsWritten) {
    // PNG stores colours not multiplied by alpha, so the half-transparent third frame also checks
    // that converting there and back loses nothing.
    const std::vector<cg::ImagePtr> frames = {gradient(5, 3, 10), gradient(5, 3, 100), gradient(5, 3, 200, 128)};
    // An animated PNG stores a delay as a fraction of two 16-bit integers. These values fit such a
    // fraction, 0.04 being 4/100, so they can be compared as doubles without a wide tolerance.
    const std::vector<double> delays = {0.1, 0.04, 1.5};
    const auto png = encode(cg::kUTTypePNG, frames, delays, 0);

    auto source = cg::ImageSource::create(png);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->count(), 3u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        auto image = source->createImage(i);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->packedBytes(), frames[i]->packedBytes());
        auto p = source->properties(i);
        ASSERT_TRUE(p);
        EXPECT_DOUBLE_EQ(*p->delayTime, delays[i]);
        EXPECT_EQ(p->loopCount, 0);
    }
    EXPECT_FALSE(source->createImage(3));
}

TEST(AnimatedPngTest, chunksComeInTheAnimationOrderWithConsecutiveSequenceNumbers) {
    const auto png = encode(cg::kUTTypePNG, {gradient(4, 4, 1), gradient(4, 4, 2), gradient(4, 4, 3)}, {1, 1, 1}, 0);
    const auto types = chunkTypes(png);
    // Nine is the smallest possible count: IHDR, acTL, fcTL and IDAT for the first frame, an fcTL
    // and an fdAT for each of the other two, and IEND.
    ASSERT_GE(types.size(), 9u);
    EXPECT_EQ(types[0], "IHDR");
    EXPECT_EQ(types[1], "acTL");
    EXPECT_EQ(types[2], "fcTL");
    EXPECT_EQ(types[3], "IDAT");
    EXPECT_EQ(types.back(), "IEND");
    // Sequence numbers over fcTL and fdAT: 0, 1, 2, … without gaps.
    std::vector<std::uint32_t> sequence;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        const std::string type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        const std::uint8_t* b = png.data() + at + 8;
        // Both chunk types begin their data with the sequence number and share one counter. IDAT
        // carries none, which is why the first frame adds a single number.
        if (type == "fcTL" || type == "fdAT") sequence.push_back((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
        at += 12 + length;
    }
    for (std::size_t i = 0; i < sequence.size(); ++i) EXPECT_EQ(sequence[i], i);
    EXPECT_EQ(sequence.size(), 5u);  // three fcTL, two fdAT
}

// The first frame lies in the ordinary IDAT chunk, so a decoder that knows nothing of the
// animation chunks still gets a complete picture.
TEST(AnimatedPngTest, aPlainReaderSeesTheFirstFrame) {
    const auto png = encode(cg::kUTTypePNG, {gradient(3, 2, 7), gradient(3, 2, 70)}, {0.5, 0.5}, 0);
    std::string error;
    auto first = cg::codecs::decodePng(png, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->rgba, gradient(3, 2, 7)->packedBytes());
}

TEST(AnimatedPngTest, damagedAnimationChunksGiveNoFramesAndNoCrash) {
    auto png = encode(cg::kUTTypePNG, {gradient(3, 2, 7), gradient(3, 2, 70)}, {0.5, 0.5}, 0);
    // Make the second fcTL's width reach beyond the canvas.
    std::size_t seen = 0;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        // The counter goes up only on an fcTL because the comparison comes first. Its data starts
        // at at + 8 with the sequence number, then the width in bytes 4 to 7; changing the lowest
        // one turns 3 into 200.
        if (std::memcmp(png.data() + at + 4, "fcTL", 4) == 0 && ++seen == 2) png[at + 8 + 7] = 200;
        at += 12 + length;
    }
    std::string error;
    EXPECT_FALSE(cg::codecs::decodeApng(png, error));
    auto source = cg::ImageSource::create(png);
    // The animation is given up as a whole, but the still image in IDAT is untouched and remains
    // available.
    EXPECT_EQ(source->count(), 1u);
    EXPECT_TRUE(source->createImage(0));
}

TEST(AnimatedPngTest, framesOfAnotherSizeAreRefused) {
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypePNG, 2);
    // Both images have six pixels, so comparing byte counts would not tell them apart. The
    // mismatch is reported by finalize.
    destination->addImage(gradient(3, 2, 1), cg::FrameProperties{});
    destination->addImage(gradient(2, 3, 1), cg::FrameProperties{});
    EXPECT_FALSE(destination->finalize());
}

TEST(GifTest, everyFrameReadsBackWithItsDelayAndBinaryTransparency) {
    // Each frame has at most 24 colours, so a palette of 256 holds them without loss. GIF counts
    // delays in hundredths of a second, which these values match.
    const std::vector<cg::ImagePtr> frames = {gradient(6, 4, 20), gradient(6, 4, 120), gradient(6, 4, 50, 100)};
    const auto gif = encode(cg::kUTTypeGIF, frames, {0.1, 0.25, 0.04}, 0);
    auto source = cg::ImageSource::create(gif);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->count(), 3u);
    const double hundredths[] = {0.1, 0.25, 0.04};
    // The third frame is checked separately, since GIF pixels are either opaque or transparent and
    // its colours do not survive.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(source->createImage(i)->packedBytes(), frames[i]->packedBytes());  // few colours stay exact
        EXPECT_DOUBLE_EQ(*source->properties(i)->delayTime, hundredths[i]);
        EXPECT_EQ(source->properties(i)->loopCount, 0);
    }
    EXPECT_TRUE(source->createImage(2)->isFullyTransparent());  // alpha 100 < 128
}

TEST(GifTest, damageAfterTheFirstFrameLeavesTheFirstFrame) {
    const auto gif = encode(cg::kUTTypeGIF, {gradient(6, 4, 20), gradient(6, 4, 120), gradient(6, 4, 200)}, {0.1, 0.1, 0.1}, 0);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
    };
    // The last 20 bytes include the end marker and part of the last frame's data, while the first
    // frame stays whole.
    auto cut = std::vector<std::uint8_t>(gif.begin(), gif.end() - 20);
    auto wide = gif;
    // The second image descriptor's width (after its 0x2C, left and top): far beyond the screen.
    std::size_t descriptors = 0;
    // A graphic control extension starts with 0x21 0xF9 and is 8 bytes long, so the image
    // descriptor's 0x2C follows at i + 8. After 2 bytes each for left and top, the width sits at i
    // + 13 and i + 14, low byte first; 0xFF 0x7F makes it 32767.
    for (std::size_t i = 0; i + 9 < wide.size(); ++i)
        if (wide[i] == 0x21 && wide[i + 1] == 0xF9 && ++descriptors == 2 && wide[i + 8] == 0x2C) {
            wide[i + 13] = 0xFF;
            wide[i + 14] = 0x7F;
            break;
        }
    // Guards the test itself: without a second extension the bytes would be unchanged and the case
    // would prove nothing.
    ASSERT_EQ(descriptors, 2u);
    for (const Case& c : {Case{"cut in the last frame", cut}, Case{"a frame wider than the screen", wide}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(cg::codecs::decodeGifFrames(c.data, error));
        auto source = cg::ImageSource::create(c.data);
        EXPECT_EQ(source->count(), 1u);
        ASSERT_TRUE(source->createImage(0));
        EXPECT_EQ(source->createImage(0)->packedBytes(), gradient(6, 4, 20)->packedBytes());
    }
}

TEST(GifTest, noLoopCountWritesNoLoopingBlock) {
    const auto gif = encode(cg::kUTTypeGIF, {gradient(2, 2, 1)}, {0}, std::nullopt);
    // Built from a range, the string keeps zero bytes, so the search covers the whole file.
    const std::string text(gif.begin(), gif.end());
    EXPECT_EQ(text.find("NETSCAPE2.0"), std::string::npos);
    // The 6-byte signature and two 2-byte sizes put the packed flags at offset 10, where the top
    // bit announces a global colour table.
    EXPECT_EQ(gif[10] & 0x80, 0);  // no global colour table
}

TEST(MedianCutTest, reducesToTheLimitAndKeepsFewColoursExactly) {
    struct Case {
        const char* name;
        int distinct;
        bool transparent;
    };
    const Case cases[] = {{"ten colours", 10, false}, {"256 colours", 256, false},
                          {"255 and transparent", 255, true}, {"4096 colours", 4096, false},
                          {"4096 and transparent", 4096, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> rgba;
        // All generated colours differ. Red repeats only after 256 steps because 37 is odd, and
        // green, taken from i >> 4, tells apart those with equal red.
        for (int i = 0; i < c.distinct; ++i)
            rgba.insert(rgba.end(), {std::uint8_t((i * 37) & 0xff), std::uint8_t((i >> 4) * 13), std::uint8_t(i * 7), 255});
        if (c.transparent) rgba.insert(rgba.end(), {9, 9, 9, 10});
        const std::size_t count = rgba.size() / 4;
        const auto q = cg::medianCut(rgba.data(), count);
        EXPECT_LE(q.palette.size(), 256u);
        EXPECT_EQ(q.transparentIndex.has_value(), c.transparent);
        ASSERT_EQ(q.indices.size(), count);
        // The transparent pixel uses up one of the 256 places, so 255 colours plus transparency
        // still fit exactly, while 4096 colours must be merged.
        const bool exact = c.distinct + (c.transparent ? 1 : 0) <= 256;
        int worst = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = rgba.data() + i * 4;
            // Pixels below half alpha share the transparent index. Their colour is skipped so that
            // it does not count towards the worst error.
            if (p[3] < 128) {
                EXPECT_EQ(q.indices[i], *q.transparentIndex);
                continue;
            }
            ASSERT_LT(q.indices[i], q.palette.size());
            const auto& e = q.palette[q.indices[i]];
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(e[std::size_t(k)]) - int(p[k])));
        }
        if (exact) EXPECT_EQ(worst, 0);
        else EXPECT_LT(worst, 64);
    }
}

TEST(JpegExifTest, theUserCommentReadsBackExactly) {
    struct Case {
        const char* name;
        std::optional<std::string> comment;
    };
    // A missing comment and an empty one must stay distinct: the first reads back without a
    // dictionary, the second as a present but empty string.
    const Case cases[] = {{"none", std::nullopt}, {"ascii", "hithere"}, {"empty", ""}, {"unicode", "Grüße 😀"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto destination = cg::ImageDestination::createWithData(cg::kUTTypeJPEG, 1);
        ASSERT_TRUE(destination);
        cg::FrameProperties p;
        p.exif = cg::ExifDictionary{c.comment};
        destination->addImage(gradient(8, 8, 30), p);
        ASSERT_TRUE(destination->finalize());
        auto source = cg::ImageSource::create(destination->data());
        ASSERT_EQ(source->type(), std::string(cg::kUTTypeJPEG));
        auto properties = source->properties();
        ASSERT_TRUE(properties);
        // JPEG is lossy, so the size is compared and the pixels are not.
        EXPECT_EQ(properties->pixelWidth, 8);
        if (c.comment) {
            ASSERT_TRUE(properties->exif);
            EXPECT_EQ(properties->exif->userComment, c.comment);
        } else {
            EXPECT_FALSE(properties->exif);
        }
    }
}

TEST(JpegExifTest, damagedExifSegmentsGiveNoDictionary) {
    auto segment = cg::codecs::makeExifSegment({"a comment"});
    // The intact segment is parsed first, so that the failures below can be put down to the
    // damage.
    ASSERT_TRUE(cg::codecs::parseExifSegment(segment));
    EXPECT_EQ(cg::codecs::parseExifSegment(segment)->userComment, "a comment");
    for (std::size_t cut : {std::size_t(7), std::size_t(20), segment.size() - 3}) {
        SCOPED_TRACE(cut);
        auto shorter = std::vector<std::uint8_t>(segment.begin(), segment.begin() + std::ptrdiff_t(cut));
        auto parsed = cg::codecs::parseExifSegment(shorter);
        // A dictionary without a comment is acceptable after a cut, but a shortened comment must
        // not be returned as if it were whole.
        EXPECT_TRUE(!parsed || !parsed->userComment);
    }
    auto wrongOrder = segment;
    // The length stays the same here, so the refusal has to come from the content and not from
    // running out of data.
    wrongOrder[6] = 'X';
    EXPECT_FALSE(cg::codecs::parseExifSegment(wrongOrder));
}

TEST(ImageDestinationTest, countsAndTypesAreChecked) {
    // JPEG holds a single image, an empty GIF makes no sense, and an unsupported type is refused
    // when the destination is created, before any image is added.
    EXPECT_FALSE(cg::ImageDestination::createWithData(cg::kUTTypeJPEG, 2));
    EXPECT_FALSE(cg::ImageDestination::createWithData(cg::kUTTypeGIF, 0));
    EXPECT_FALSE(cg::ImageDestination::createWithData("public.tiff", 1));
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypeGIF, 2);
    destination->addImage(gradient(2, 2, 1), cg::FrameProperties{});
    EXPECT_FALSE(destination->finalize());  // one of two images
}

}  // namespace
