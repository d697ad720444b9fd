/*
 * Runs the texture builders on small made-up images and checks the slices they give, the slice
 * files they write and the bounds they report. A test passes a provider that gives an image by
 * index and a sink that names the file of a run, then reads slices back through texturetest and
 * compares them with the files, a second build or expected pixels. The image makers depend on
 * nothing but their arguments, so separate builds can be compared byte for byte. The fixture's
 * SetUp puts the shared device in device_ before a test body runs. The last test lowers a limit of
 * the whole process and puts it back at its end.
 */
#include "Emojis/Metal/MetalHelper.h"

#include "TextureTestSupport.h"
#include "tests/support/TestSupport.h"

#include "coregraphics/Context.h"

#include <atomic>
#include <csignal>
#include <random>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using emojis::MetalHelper::create2DTextureArray_cgImages;
using emojis::MetalHelper::create2DTextureArray_data;

// Rows are tightly packed, four bytes to a pixel, so a 4 × 4 image takes 64 bytes.
cg::ImagePtr solid(cg::PixelRGBA colour, int width, int height) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {colour.r, colour.g, colour.b, colour.a});
    return cg::Image::make(width, height, std::move(bytes));
}

// Top half red, bottom half blue.
cg::ImagePtr twoBands(int side) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The first row of bytes is the top one: with side 8, rows 0 to 3 are red and rows 4
            // to 7 blue.
            if (y < side / 2) bytes.insert(bytes.end(), {255, 0, 0, 255});
            else bytes.insert(bytes.end(), {0, 0, 255, 255});
        }
    return cg::Image::make(side, side, std::move(bytes));
}

// The channels wrap at 256: index 1000 gives red 7000 mod 256 = 88, green 13001 mod 256 = 201 and
// blue 142. Red and green repeat after 256 indexes, but blue has then moved on by 36 or 37, so
// slices 256 apart still differ.
cg::PixelRGBA colourOf(std::int64_t i) {
    return {std::uint8_t(i * 7), std::uint8_t(i * 13 + 1), std::uint8_t(i / 7), 255};
}

using MetalHelperTest = texturetest::GpuTest;

TEST_F(MetalHelperTest, cutsIndexesIntoRunsOf1875) {
    using emojis::MetalHelper::runs;
    // No images means no run at all, not one run of length zero.
    EXPECT_TRUE(runs(0).empty());
    EXPECT_EQ(runs(1), (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 1}}));
    EXPECT_EQ(runs(1875), (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 1875}}));
    // The pairs are half open, first index and end index, so the second run starts at the 1875
    // where the first stops and holds the single image 1875.
    EXPECT_EQ(runs(1876), (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 1875}, {1875, 1876}}));
}

TEST_F(MetalHelperTest, countZeroMakesNoTextureAndNoFile) {
    bvtest::TempDir dir;
    int asked = 0;
    // The provider returns null for whatever it is asked, so a call to it would show up in
    // tuple.missing below.
    auto tuple = create2DTextureArray_cgImages(
        device_, {160, 160}, false,
        [&](std::int64_t k) {
            ++asked;
            return dir / ("t" + std::to_string(k) + ".bin");
        },
        0, [](std::int64_t) { return cg::ImagePtr(); });
    EXPECT_TRUE(tuple.textures.empty());
    EXPECT_TRUE(tuple.missing.empty());
    // A sink was given and no write failed, so the result counts as persisted although there was
    // nothing to write.
    EXPECT_TRUE(tuple.persisted);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// One call over 1876 images: two textures, two slice files of the documented sizes, and
// the files read back into textures with the same bytes.
TEST_F(MetalHelperTest, splitsAt1875AndReadsItsFilesBackIdentically) {
    bvtest::TempDir dir;
    // Keeps the run numbers the sink was asked for, so that the test can bound them without fixing
    // how often or in what order the builder asks.
    std::vector<std::int64_t> asked;
    auto sink = [&](std::int64_t k) {
        asked.push_back(k);
        return dir / ("s_texture" + std::to_string(k) + ".bin");
    };
    // A source of one colour stays one colour when it is scaled from 4 × 4 to 160 × 160, which
    // lets the probes below judge a slice by its first pixel.
    auto tuple = create2DTextureArray_cgImages(device_, {160, 160}, false, sink, 1876,
                                               [](std::int64_t i) { return solid(colourOf(i), 4, 4); });
    ASSERT_EQ(tuple.textures.size(), 2u);
    EXPECT_TRUE(tuple.persisted);
    EXPECT_TRUE(tuple.missing.empty());
    EXPECT_EQ(tuple.textures[0]->arrayLength(), 1875u);
    EXPECT_EQ(tuple.textures[1]->arrayLength(), 1u);
    EXPECT_EQ(tuple.textures[0]->textureType(), mtl::TextureType::type2DArray);
    EXPECT_EQ(tuple.textures[0]->pixelFormat(), mtl::PixelFormat::rgba8Unorm);
    // 1875 slices × 160 × 160 pixels × 4 bytes = 192,000,000. The second file has the one
    // remaining slice, 102,400 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir / "s_texture0.bin"), 192'000'000u);
    EXPECT_EQ(std::filesystem::file_size(dir / "s_texture1.bin"), 102'400u);
    EXPECT_FALSE(std::filesystem::exists(dir / "s_texture0.bin.partial"));
    for (auto k : asked) EXPECT_LE(k, 1);

    // The reader gets the total count and asks for the bytes of run k; it has to cut 1876 into the
    // same runs as the writer for the file lengths to fit.
    auto read = create2DTextureArray_data(device_, {160, 160}, 1876, [&](std::int64_t k) {
        return emojis::SliceRunBytes::mapFile(dir / ("s_texture" + std::to_string(k) + ".bin"));
    });
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 2u);
    struct Probe { std::size_t texture, slice; std::int64_t index; };
    // The probes are the first slice, one inside and the last of the first run, then image 1875,
    // which is slice 1875 − 1875 = 0 of the second texture.
    for (const auto& p : {Probe{0, 0, 0}, Probe{0, 1000, 1000}, Probe{0, 1874, 1874}, Probe{1, 0, 1875}}) {
        SCOPED_TRACE(p.index);
        const auto drawn = texturetest::sliceBytes(*tuple.textures[p.texture], p.slice);
        EXPECT_EQ(texturetest::sliceBytes(*(*read)[p.texture], p.slice), drawn);
        const auto c = colourOf(p.index);
        EXPECT_EQ(std::vector<int>(drawn.begin(), drawn.begin() + 4), (std::vector<int>{c.r, c.g, c.b, c.a}));
    }
}

// What each slice shows comes with the built textures and again with those read back
// from their files, in both runs; a missing image's slice shows nothing.
TEST_F(MetalHelperTest, sliceBoundsComeWithTheTexturesBuiltAndReadBack) {
    bvtest::TempDir dir;
    // Two images more than one texture takes, so the last index is slice 1 of a second run and
    // bounds have to be joined across runs.
    const std::int64_t count = emojis::MetalHelper::slicesPerTexture + 2;
    // An opaque patch at columns 20 to 39 and rows 50 to 59, moved along by the index.
    const auto patch = [](std::int64_t i) -> cg::ImagePtr {
        if (i == 3) return nullptr;
        std::vector<std::uint8_t> bytes(160 * 160 * 4, 0);
        // The shift is at most 49, so the patch ends at column 88 at the latest and the expected
        // bounds need no clamping at the right edge.
        const int shift = int(i % 50);
        // Sets the alpha byte alone and leaves the colour at zero, so the bounds have to come from
        // alpha.
        for (int y = 50; y < 60; ++y)
            for (int x = 20 + shift; x < 40 + shift; ++x) bytes[std::size_t(y * 160 + x) * 4 + 3] = 255;
        return cg::Image::make(160, 160, std::move(bytes));
    };
    const auto sink = [&](std::int64_t k) { return dir / ("s_texture" + std::to_string(k) + ".bin"); };
    auto built = create2DTextureArray_cgImages(device_, {160, 160}, false, sink, count, patch);
    ASSERT_TRUE(built.persisted);
    std::vector<emojis::SliceBounds> read;
    // The last argument collects the bounds of both runs in image order, which makes them
    // comparable as a whole with those of the build.
    ASSERT_TRUE(create2DTextureArray_data(
        device_, {160, 160}, count,
        [&](std::int64_t k) { return emojis::SliceRunBytes::mapFile(sink(k)); }, nullptr, &read));
    ASSERT_EQ(built.bounds.size(), std::size_t(count));
    EXPECT_EQ(read, built.bounds);
    for (const std::int64_t i : {std::int64_t(0), std::int64_t(7), count - 1}) {
        SCOPED_TRACE(i);
        const float shift = float(i % 50);
        // For index 7 the opaque columns are 27 to 46. One texel more on either side gives 26 to
        // 48 as a half-open range, thus 26/160 and 48/160; rows 50 to 59 become 49 to 61.
        const emojis::SliceBounds expected{(19 + shift) / 160, 49.0f / 160, (41 + shift) / 160, 61.0f / 160};
        EXPECT_EQ(built.bounds[std::size_t(i)], expected);
    }
    EXPECT_TRUE(built.bounds[3].isEmpty());
}

// Images that differ in size, colour and transparency, with gaps: a slice drawn after
// any other one must come out the same.
cg::ImagePtr varied(std::int64_t i) {
    // Indexes 5, 42, 79 and so on have no image.
    if (i % 37 == 5) return nullptr;
    // Sides run from 1 to 23 pixels, all smaller than the 24 × 24 slices the test below builds, so
    // these images have to be scaled.
    const int side = 1 + int(i % 23);
    std::vector<std::uint8_t> bytes;
    // Every third image is opaque. In the others alpha changes from pixel to pixel and the colour
    // may exceed it: image 1 starts with red 7 under alpha 1.
    for (int p = 0; p < side * side; ++p)
        bytes.insert(bytes.end(), {std::uint8_t(i * 7 + p), std::uint8_t(i * 13 + 3 * p), std::uint8_t(i / 7 + p),
                                   std::uint8_t(i % 3 == 0 ? 255 : (p * 41 + i) % 256)});
    return cg::Image::make(side, side, std::move(bytes));
}

// Drawn on all cores or on the caller's thread: the same slice files, textures and
// missing indexes, over two runs and many chunks.
TEST_F(MetalHelperTest, aConcurrentProviderGivesWhatOneThreadGives) {
    // The second run holds two whole chunks and 11 slices more, so the work does not end on the
    // edge of the second chunk.
    const std::int64_t count = emojis::MetalHelper::slicesPerTexture + 2 * emojis::MetalHelper::chunkSlices + 11;
    // The two builds use the same file names, so each needs a folder of its own, and that folder
    // has to last until the files are compared.
    struct Build {
        bvtest::TempDir dir;
        emojis::MtlTexturesTuple tuple;
    };
    const auto build = [&](Build& b, bool concurrent) {
        const auto caller = std::this_thread::get_id();
        // Atomic because a concurrent provider may set it from several threads at once.
        std::atomic<bool> elsewhere = false;
        b.tuple = create2DTextureArray_cgImages(
            device_, {24, 24}, true, [&](std::int64_t k) { return b.dir / ("t" + std::to_string(k) + ".bin"); },
            count,
            [&](std::int64_t i) {
                if (std::this_thread::get_id() != caller) elsewhere = true;
                return varied(i);
            },
            concurrent);
        // A provider that is not concurrent is only ever called on the caller's thread.
        if (!concurrent) {
            EXPECT_FALSE(elsewhere);
        }
    };
    Build one, all;
    build(one, false);
    build(all, true);
    EXPECT_TRUE(all.tuple.persisted);
    EXPECT_EQ(all.tuple.missing, one.tuple.missing);
    // Guards the comparison above: two empty lists would be equal too, but varied leaves gaps that
    // have to be reported.
    EXPECT_FALSE(one.tuple.missing.empty());
    for (const char* name : {"t0.bin", "t1.bin"}) {
        SCOPED_TRACE(name);
        const auto bytes = bvtest::readFile(all.dir / name);
        EXPECT_EQ(bytes.size(), std::filesystem::file_size(one.dir / name));
        // Compared inside EXPECT_TRUE, so a mismatch does not print two whole slice files.
        EXPECT_TRUE(bytes == bvtest::readFile(one.dir / name));
    }
    ASSERT_EQ(all.tuple.textures.size(), 2u);
    // Slices chunk − 1 and chunk lie on the two sides of the first chunk border, where a drawing
    // context reused or changed between chunks would show a difference.
    const auto chunk = std::size_t(emojis::MetalHelper::chunkSlices);
    for (std::size_t t = 0; t < 2; ++t)
        for (std::size_t slice : {std::size_t(0), std::size_t(chunk - 1), std::size_t(chunk),
                                  all.tuple.textures[t]->arrayLength() - 1}) {
            SCOPED_TRACE(testing::Message() << t << "/" << slice);
            EXPECT_EQ(texturetest::sliceBytes(*all.tuple.textures[t], slice),
                      texturetest::sliceBytes(*one.tuple.textures[t], slice));
        }
}

// The image drawn into a bitmap of the slice's size with the copy blend, as the builder
// has always drawn slices.
std::vector<std::uint8_t> drawnThroughBitmap(const cg::Image& image, int width, int height, bool flip) {
    auto context = cg::Context::makeBitmap(width, height);
    if (flip) {
        // The two steps together map y to height − y. With height 16 the image's edge at 0 goes to
        // 16 and its edge at 16 to 0; without the translation it would land between −16 and 0,
        // outside the bitmap.
        context->translateBy(0, cg::Float(height));
        context->scaleBy(1, -1);
    }
    // Copy replaces the destination's colour and alpha, where a normal blend would lay a
    // translucent image over what is there.
    context->setBlendMode(cg::BlendMode::copy);
    context->draw(image, {0, 0, cg::Float(width), cg::Float(height)});
    const auto drawn = context->makeImage();
    return {drawn->bytes().begin(), drawn->bytes().end()};
}

// Images of the slice's size are copied rather than drawn: their slices, in the file and
// the texture, hold what the bitmap gives, whatever the bytes (colour under zero alpha,
// values above their alpha) and rows (a cropped image), flipped or not, on any thread.
TEST_F(MetalHelperTest, anImageOfTheSliceSizeGivesWhatTheBitmapDraws) {
    // Width and height differ, so a builder that mixed them up would give other bytes.
    const int width = 24, height = 16;
    // A fixed seed gives the same images on each run, so a failure can be repeated.
    std::mt19937 random(20);
    std::vector<cg::ImagePtr> images;
    // Three kinds of image take turns: colour no higher than alpha (n = 0, 3, 6), any colour with
    // any alpha (1, 4, 7), and any colour with alpha either 0 or 255 (2, 5, 8).
    for (int n = 0; n < 9; ++n) {
        std::vector<std::uint8_t> bytes(std::size_t(width * height * 4));
        for (std::size_t p = 0; p < bytes.size(); p += 4) {
            const std::uint8_t a = n % 3 == 2 ? std::uint8_t(random() % 2 * 255) : std::uint8_t(random());
            for (std::size_t c = 0; c < 3; ++c)
                bytes[p + c] = n % 3 == 0 ? std::uint8_t(a == 0 ? 0 : random() % (a + 1u)) : std::uint8_t(random());
            bytes[p + 3] = a;
        }
        images.push_back(cg::Image::make(width, height, std::move(bytes)));
    }
    // Cut from a 33 × 21 image, this one has the slice's size but rows further apart than 24 × 4 =
    // 96 bytes, as the assertions below make sure. A copy of the bytes in one piece would pick up
    // pixels outside the crop.
    images.push_back(solid({9, 8, 7, 200}, width + 9, height + 5)->cropping({3, 2, double(width), double(height)}));
    ASSERT_EQ(images.back()->width(), width);
    ASSERT_GT(images.back()->bytesPerRow(), std::size_t(width) * 4);
    for (bool flip : {false, true})
        for (bool concurrent : {false, true}) {
            SCOPED_TRACE(testing::Message() << "flip " << flip << ", concurrent " << concurrent);
            bvtest::TempDir dir;
            auto tuple = create2DTextureArray_cgImages(
                device_, {double(width), double(height)}, flip, [&](std::int64_t) { return dir / "t0.bin"; },
                std::int64_t(images.size()), [&](std::int64_t i) { return images[std::size_t(i)]; }, concurrent);
            ASSERT_TRUE(tuple.persisted);
            const auto file = bvtest::readFile(dir / "t0.bin");
            // 24 × 16 × 4 = 1536 bytes, so slice n starts at n × 1536 and the ten slices take
            // 15,360 bytes.
            const std::size_t sliceBytes = std::size_t(width * height * 4);
            ASSERT_EQ(file.size(), images.size() * sliceBytes);
            for (std::size_t n = 0; n < images.size(); ++n) {
                SCOPED_TRACE(n);
                const auto expected = drawnThroughBitmap(*images[n], width, height, flip);
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(),
                                       reinterpret_cast<const std::uint8_t*>(file.data()) + n * sliceBytes));
                EXPECT_EQ(texturetest::sliceBytes(*tuple.textures[0], n), expected);
            }
        }
}

// A provider that throws on another thread throws on the caller's, and leaves no file.
TEST_F(MetalHelperTest, aFailingConcurrentProviderThrowsOnTheCallersThread) {
    bvtest::TempDir dir;
    // One failing call among 400 has to end the whole build, although the provider gives an image
    // for each other index.
    EXPECT_THROW(create2DTextureArray_cgImages(
                     device_, {8, 8}, false, [&](std::int64_t) { return dir / "t0.bin"; }, 400,
                     [](std::int64_t i) -> cg::ImagePtr {
                         if (i == 200) throw std::runtime_error("unreadable");
                         return solid(colourOf(i), 2, 2);
                     },
                     true),
                 std::runtime_error);
    // A file left here could be taken for the finished run by a later read.
    EXPECT_FALSE(std::filesystem::exists(dir / "t0.bin"));
}

TEST_F(MetalHelperTest, missingImageLeavesItsSliceTransparent) {
    auto tuple = create2DTextureArray_cgImages(device_, {160, 160}, false, nullptr, 8, [](std::int64_t i) {
        return i == 5 || i == 7 ? cg::ImagePtr() : solid({10, 20, 30, 255}, 160, 160);
    });
    // The null images still take up slices: the eight indexes give one texture, and positions do
    // not close up around a gap.
    ASSERT_EQ(tuple.textures.size(), 1u);
    EXPECT_EQ(tuple.missing, (std::vector<std::int64_t>{5, 7}));
    // With no sink there is nowhere to write, so the result is not persisted although the texture
    // is complete.
    EXPECT_FALSE(tuple.persisted);
    EXPECT_TRUE(texturetest::sliceImage(*tuple.textures[0], 5)->isFullyTransparent());
    // Slices 4 and 6 on either side of the gap show that the clear slice is at the missing image's
    // own index.
    EXPECT_FALSE(texturetest::sliceImage(*tuple.textures[0], 4)->isFullyTransparent());
    EXPECT_FALSE(texturetest::sliceImage(*tuple.textures[0], 6)->isFullyTransparent());
}

TEST_F(MetalHelperTest, scalesImagesToFillTheSlice) {
    auto tuple = create2DTextureArray_cgImages(device_, {160, 160}, false, nullptr, 1,
                                               [](std::int64_t) { return twoBands(8); });
    const auto image = texturetest::sliceImage(*tuple.textures[0], 0);
    // The 8 × 8 source grows twentyfold. Opposite corners are checked because they lie far from
    // the middle, where scaling may blend red into blue.
    EXPECT_EQ(image->pixel(0, 0), (cg::PixelRGBA{255, 0, 0, 255}));
    EXPECT_EQ(image->pixel(159, 159), (cg::PixelRGBA{0, 0, 255, 255}));
}

TEST_F(MetalHelperTest, flipPutsTheBottomRowFirst) {
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        auto tuple = create2DTextureArray_cgImages(device_, {160, 160}, flip, nullptr, 1,
                                                   [](std::int64_t) { return twoBands(160); });
        const auto bytes = texturetest::sliceBytes(*tuple.textures[0], 0);
        // The first four bytes are the first pixel of the slice's first row: red from the top
        // band, or blue from the bottom band when flipped.
        const std::vector<int> first(bytes.begin(), bytes.begin() + 4);
        EXPECT_EQ(first, flip ? (std::vector<int>{0, 0, 255, 255}) : (std::vector<int>{255, 0, 0, 255}));
    }
}

TEST_F(MetalHelperTest, dataBuilderRefusesRunsOfTheWrongLength) {
    const std::size_t slice = 160 * 160 * 4;
    struct Case { const char* name; std::optional<std::size_t> bytes; };
    // Three slices take 307,200 bytes. The cases are no run at all, one byte too few, one pixel
    // too many and a run of length zero.
    const Case cases[] = {{"missing", std::nullopt}, {"short", 3 * slice - 1}, {"long", 3 * slice + 4}, {"empty", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto textures = create2DTextureArray_data(device_, {160, 160}, 3, [&](std::int64_t) {
            return c.bytes ? std::optional(emojis::SliceRunBytes::ofData(std::vector<std::uint8_t>(*c.bytes)))
                           : std::nullopt;
        });
        EXPECT_FALSE(textures.has_value());
    }
    auto exact = create2DTextureArray_data(device_, {160, 160}, 3, [&](std::int64_t) {
        return emojis::SliceRunBytes::ofData(std::vector<std::uint8_t>(3 * slice, 7));
    });
    ASSERT_TRUE(exact.has_value());
    // Slice 2 is the last of the three, so its bytes show that the run was read to its end.
    EXPECT_EQ(texturetest::sliceBytes(*exact->front(), 2), std::vector<std::uint8_t>(slice, 7));
}

TEST_F(MetalHelperTest, unwritableSinkBuildsWithoutPersisting) {
    bvtest::TempDir dir;
    // A regular file stands where the sink's path needs a folder, so the run file cannot be
    // created and its folder cannot be made.
    bvtest::writeFile(dir / "blocker", "a file where a folder should be");
    auto tuple = create2DTextureArray_cgImages(
        device_, {160, 160}, false, [&](std::int64_t k) { return dir / "blocker" / ("t" + std::to_string(k) + ".bin"); },
        2, [](std::int64_t) { return solid({1, 2, 3, 255}, 4, 4); });
    EXPECT_FALSE(tuple.persisted);
    ASSERT_EQ(tuple.textures.size(), 1u);
    EXPECT_EQ(texturetest::sliceImage(*tuple.textures[0], 1)->pixel(3, 3), (cg::PixelRGBA{1, 2, 3, 255}));
}

TEST_F(MetalHelperTest, mappedFileGivesItsBytesAndFailsForNoFile) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "a.bin", "abc");
    auto mapped = emojis::SliceRunBytes::mapFile(dir / "a.bin");
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(std::string(mapped->bytes().begin(), mapped->bytes().end()), "abc");
    std::string error;
    EXPECT_FALSE(emojis::SliceRunBytes::mapFile(dir / "none.bin", &error).has_value());
    EXPECT_NE(error.find("open"), std::string::npos);
    // A folder is a path that exists but has no bytes to map, so it fails like a file that is not
    // there.
    EXPECT_FALSE(emojis::SliceRunBytes::mapFile(dir.path()).has_value());
}

// Released pages of a mapped file read back from the file; a buffer keeps its bytes.
TEST_F(MetalHelperTest, releasedPagesStillHoldTheirBytes) {
    bvtest::TempDir dir;
    // 12,388 bytes, which is three pages of 4096 and 100 bytes of a fourth, so the last page is
    // only partly used.
    std::string text(3 * 4096 + 100, ' ');
    // The alphabet does not divide a page evenly (4096 mod 26 = 14), so bytes that came back from
    // the wrong page would not match.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
    bvtest::writeFile(dir / "a.bin", text);
    auto mapped = emojis::SliceRunBytes::mapFile(dir / "a.bin");
    ASSERT_TRUE(mapped.has_value());
    auto buffer = emojis::SliceRunBytes::ofData(std::vector<std::uint8_t>(text.begin(), text.end()));
    for (const auto* bytes : {&*mapped, &buffer}) {
        // The ranges ignore page borders, the second reaches past the 12,388 bytes and the third
        // starts beyond them. The content has to survive all three calls.
        bytes->releasePages(10, 5000);
        bytes->releasePages(9000, 1 << 20);
        bytes->releasePages(1 << 20, 10);
        EXPECT_EQ(std::string(bytes->bytes().begin(), bytes->bytes().end()), text);
    }
}

}  // namespace

namespace {

// A run file that cannot take the run's length (here a file size limit) is neither
// reserved nor written: the slices still reach the texture, nothing stays on disk, and
// the call says it did not persist.
TEST_F(MetalHelperTest, aRunFileThatCannotGrowLeavesNoFileAndTheTextureWhole) {
    const std::size_t slice = 16 * 16 * 4;
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the builder can handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Copied from the old limit so that the hard limit stays as it is, since a lowered hard limit
    // could not be raised again without privileges.
    struct rlimit limited = old;
    // 3 × 1024 + 100 = 3172 bytes, while the eight slices need 8192, so the file would break off
    // within its fourth slice.
    limited.rlim_cur = 3 * slice + 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    for (bool concurrent : {false, true}) {
        SCOPED_TRACE(concurrent);
        bvtest::TempDir dir;
        auto tuple = create2DTextureArray_cgImages(
            device_, {16, 16}, false, [&](std::int64_t) { return dir / "t0.bin"; }, 8,
            [](std::int64_t i) { return solid(colourOf(i), 16, 16); }, concurrent);
        EXPECT_FALSE(tuple.persisted);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
        ASSERT_EQ(tuple.textures.size(), 1u);
        // Slice 0 would fit under the limit and slice 7 would not; both have to be in the texture.
        for (int i : {0, 7}) {
            const auto c = colourOf(i);
            EXPECT_EQ(texturetest::sliceImage(*tuple.textures[0], std::size_t(i))->pixel(15, 15), c);
        }
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The limit and the signal's handling belong to the whole process, and other tests write files
    // far larger than 3172 bytes.
    std::signal(SIGXFSZ, previous);
}

}  // namespace
