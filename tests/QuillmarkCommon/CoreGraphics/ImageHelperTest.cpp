/*
 * Builds animations and grid images from small one-coloured tiles and checks them by decoding the
 * result or by looking at its bytes. The frame order is checked first as plain indices, then again
 * in an encoded PNG. The GIF tests cover the delay fields and the patching step, which inserts a
 * looping block behind the global colour table and returns unsuitable data unchanged. Hand-made
 * GIFs supply colour table layouts chosen by the test.
 */
#include "QuillmarkAll/CoreGraphics/ImageHelper.h"

#include "coregraphics/ImageSource.h"
#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qm::ImageHelper;

// A 4 × 4 image of one opaque colour, told apart by its red value.
cg::ImagePtr tile(std::uint8_t red, int size = 4) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < size * size; ++i) bytes.insert(bytes.end(), {red, 10, 20, 255});
    return cg::Image::make(size, size, std::move(bytes));
}

// Red grows by 40 per tile, 0, 40, 80, 120, 160, so a decoded frame or grid cell can be matched to
// its source. Beyond seven tiles the cast wraps, 280 becoming 24.
std::vector<cg::ImagePtr> tiles(int n) {
    std::vector<cg::ImagePtr> v;
    for (int i = 0; i < n; ++i) v.push_back(tile(std::uint8_t(40 * i)));
    return v;
}

std::size_t occurrences(const std::vector<std::uint8_t>& data, const std::string& needle) {
    const std::string text(data.begin(), data.end());
    std::size_t n = 0;
    // The search goes on one byte behind the last hit, so overlapping matches count as well.
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(ImageHelperTest, bounceRunsForwardAndBackWithoutRepeatingTheEnds) {
    struct Case {
        std::size_t n;
        bool bounce;
        std::vector<std::size_t> order;
        std::size_t declared;
    };
    // With bounce, n frames give 2n − 2 steps here: four frames run 0 1 2 3 and back 2 1. The 0 is
    // left out at the end because the next round starts with it, and two frames gain nothing. The
    // declared count must equal the length of the order, as a mismatch would announce frames that
    // are not there.
    const Case cases[] = {{4, true, {0, 1, 2, 3, 2, 1}, 6},
                          {3, true, {0, 1, 2, 1}, 4},
                          {2, true, {0, 1}, 2},
                          {4, false, {0, 1, 2, 3}, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ImageHelper::frameOrder(c.n, c.bounce), c.order);
        EXPECT_EQ(ImageHelper::declaredFrameCount(c.n, c.bounce), c.declared);
    }
}

TEST(ImageHelperTest, animatedPngReadsBackFrameByFrameInBounceOrder) {
    const auto frames = tiles(4);
    const auto png = ImageHelper::createAnimatedPng(frames, 25, true);
    auto source = cg::ImageSource::create(png);
    ASSERT_EQ(source->count(), 6u);
    const std::size_t order[] = {0, 1, 2, 3, 2, 1};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(source->createImage(i)->packedBytes(), frames[order[i]]->packedBytes());
        // 25 frames a second make 1 / 25 = 0.04 seconds for each frame.
        EXPECT_DOUBLE_EQ(*source->properties(i)->delayTime, 0.04);
        // A loop count of 0 means that the animation repeats without end.
        EXPECT_EQ(source->properties(i)->loopCount, 0);
    }
}

TEST(ImageHelperTest, gifFramesAtTenFramesASecondCarryTenHundredths) {
    const auto frames = tiles(3);
    // GIF stores delays in hundredths of a second, so 10 frames a second become 100 / 10 = 10.
    const auto gif = ImageHelper::createAnimatedGif(frames, 10, false, false);
    // The graphic control blocks: 21 F9 04, packed fields, then the delay, little-endian.
    const std::string text(gif.begin(), gif.end());
    std::size_t blocks = 0;
    for (auto at = text.find("\x21\xF9\x04"); at != std::string::npos; at = text.find("\x21\xF9\x04", at + 1)) {
        // The casts to unsigned come first because char may be signed, and a byte from 0x80 up
        // would otherwise spoil the combined value.
        EXPECT_EQ(std::uint8_t(text[at + 4]) | (std::uint8_t(text[at + 5]) << 8), 10);
        ++blocks;
    }
    EXPECT_EQ(blocks, 3u);
    auto source = cg::ImageSource::create(gif);
    ASSERT_EQ(source->count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // One-coloured frames fit into a GIF palette without loss, so exact comparison works here.
        // Tiles with many colours could not be compared this way.
        EXPECT_EQ(source->createImage(i)->packedBytes(), frames[i]->packedBytes());
        EXPECT_DOUBLE_EQ(*source->properties(i)->delayTime, 0.1);
    }
}

TEST(ImageHelperTest, patchedGifHasExactlyOneLoopingBlock) {
    const auto gif = ImageHelper::createAnimatedGif(tiles(3), 10, true, true);
    EXPECT_EQ(occurrences(gif, "NETSCAPE2.0"), 1u);
    // Three tiles with bounce become 0 1 2 1, four frames.
    EXPECT_EQ(cg::ImageSource::create(gif)->count(), 4u);
    // Patching is idempotent: a GIF that already has the block comes back unchanged instead of
    // getting a second one.
    EXPECT_EQ(ImageHelper::patchAnimGif(gif), gif);
}

// A GIF header and screen descriptor with the packed fields, a colour table of the
// size they declare when the flag is set, and one 1 × 1 image.
std::vector<std::uint8_t> handMadeGif(std::uint8_t packed) {
    std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, packed, 0, 0};
    const qm::GifHeaderAndLsd header = *qm::GifHeaderAndLsd::read(gif);
    // The table length is taken from the header parser under test, so the offsets in the test
    // using this are written out as numbers to check it independently.
    gif.resize(gif.size() + header.globalColorTableSize(), 0);
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x80, 0, 0, 0, 255, 255, 255, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
    return gif;
}

TEST(ImageHelperTest, theLoopingBlockGoesBehindTheGlobalColourTable) {
    struct Case {
        const char* name;
        std::uint8_t packed;
        std::size_t offset;
    };
    // Header and screen descriptor take 13 bytes. The low three bits b of the packed byte declare
    // 3 · 2^(b + 1) table bytes: 0x87 gives 3 · 256 = 768, and 0x80 gives 6, so the block starts
    // at 19. In 0x07 the table flag is clear, so its size bits must be ignored.
    const Case cases[] = {{"table of 256", 0x87, 13 + 768}, {"table of 2", 0x80, 19}, {"no table, size bits 7", 0x07, 13},
                          {"no table", 0x00, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gif = handMadeGif(c.packed);
        const auto patched = ImageHelper::patchAnimGif(gif);
        // The inserted block has 19 bytes. The comparison below covers the first 14, up to the end
        // of the name; the loop count read back at the end covers the value that follows.
        ASSERT_EQ(patched.size(), gif.size() + 19);
        EXPECT_EQ(std::string(patched.begin() + std::ptrdiff_t(c.offset), patched.begin() + std::ptrdiff_t(c.offset) + 14),
                  std::string("\x21\xFF\x0BNETSCAPE2.0", 14));
        EXPECT_EQ(ImageHelper::patchAnimGif(patched), patched);
        auto source = cg::ImageSource::create(patched);
        ASSERT_TRUE(source->createImage());
        EXPECT_EQ(source->properties()->loopCount, 0);
    }
}

TEST(ImageHelperTest, dataThatIsNoGifOrTooShortStaysAsItIs) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
    };
    auto truncated = handMadeGif(0x87);
    // The declared table would reach to byte 13 + 768 = 781, so a cut at 100 leaves no place
    // behind it for the block.
    truncated.resize(100);
    // The PNG case has 14 bytes, more than the 13 needed for header and descriptor, so it is
    // refused for its signature and not for its length.
    const Case cases[] = {{"png", {0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          {"empty", {}},
                          {"header only", {'G', 'I', 'F', '8', '9', 'a'}},
                          {"cut in the colour table", truncated}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture in each pass keeps the record of one case out of the count of the next.
        oslog::Capture log;
        EXPECT_EQ(ImageHelper::patchAnimGif(c.data), c.data);
        EXPECT_EQ(log.records().size(), 1u);
    }
}

TEST(ImageHelperTest, gridImageLaysOutFromTheTopLeft) {
    const auto images = tiles(5);
    const cg::Color background(0, 0, 1, 1);
    const auto [grid, size] = ImageHelper::createGridImage(images, 2, background);
    // Five images in two columns need three rows, the last one half empty. With 4 × 4 tiles that
    // makes 8 × 12 pixels.
    EXPECT_EQ(size, qm::MatrixSize(2, 3));
    ASSERT_EQ(grid->width(), 8);
    ASSERT_EQ(grid->height(), 12);
    // Samples a pixel inside the cell, two in from its left and top edges, so an error of one
    // pixel at the border does not show here.
    auto cell = [&](int column, int row) { return grid->pixel(column * 4 + 2, row * 4 + 2); };
    EXPECT_EQ(cell(0, 0), (cg::PixelRGBA{0, 10, 20, 255}));     // image 0, top left
    EXPECT_EQ(cell(1, 0), (cg::PixelRGBA{40, 10, 20, 255}));    // image 1
    EXPECT_EQ(cell(0, 2), (cg::PixelRGBA{160, 10, 20, 255}));   // image 4, bottom left
    EXPECT_EQ(cell(1, 2), (cg::PixelRGBA{0, 0, 255, 255}));     // the background
    const auto [bare, bareSize] = ImageHelper::createGridImage(images, 2, std::nullopt);
    // Pixel (6, 10) lies in the same empty cell as cell(1, 2): 1 · 4 + 2 and 2 · 4 + 2. With no
    // background it stays transparent.
    EXPECT_EQ(bare->pixel(6, 10).a, 0);
}

TEST(ImageHelperDeathTest, anEmptyListStops) {
    EXPECT_DEATH(ImageHelper::createGridImage({}, 2, std::nullopt), "no images to createSpriteMap");
    // The GIF path has no message of its own for an empty list; the stop comes when no destination
    // can be made.
    EXPECT_DEATH(ImageHelper::createAnimatedGif({}, 10, false, false), "CGImageDestinationCreateWithData returned nil");
}

TEST(ImageHelperTest, persistedAnimationsAreFilesOfTheirKind) {
    bvtest::TempDir dir;
    // The return value is dropped on purpose: the check reads the written file.
    ImageHelper::createAnimatedPng(tiles(2), 5, false, dir / "a.png");
    ImageHelper::createAnimatedGif(tiles(2), 5, false, dir / "a.gif");
    EXPECT_EQ(cg::ImageSource::create(dir / "a.png")->count(), 2u);
    EXPECT_EQ(cg::ImageSource::create(dir / "a.gif")->type(), std::string(cg::kUTTypeGIF));
}

}  // namespace
