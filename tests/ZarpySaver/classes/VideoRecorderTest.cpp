/*
 * Records a small four-colour texture with VideoRecorder and reads the resulting AVI file back
 * byte by byte. The frames go in between startRecording and endRecording, and the file is read
 * only after the latter. readAvi checks the outer RIFF header and lets walk descend through the
 * nested lists, gathering sizes, rates and picture chunks in AviFacts. The tests compare these
 * facts with the frame times they passed in, and one decodes a picture to check its colours and
 * orientation.
 */
#include "ZarpySaver/classes/VideoRecorder.h"

#include "TestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "coregraphics/ImageSource.h"
#include "metal/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace saver {
namespace {

constexpr int W = 64, H = 48;

// Quadrants: red top left, green top right, blue bottom left, white bottom right.
cg::PixelRGBA expectedAt(int x, int y) {
    const bool right = x >= W / 2, bottom = y >= H / 2;
    if (!right && !bottom) return {255, 0, 0, 255};
    if (right && !bottom) return {0, 255, 0, 255};
    if (!right) return {0, 0, 255, 255};
    return {255, 255, 255, 255};
}

std::shared_ptr<mtl::Texture> testTexture(const std::shared_ptr<mtl::Device>& device) {
    auto texture = device->makeTexture(mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, W, H, false));
    std::vector<std::uint8_t> bgra(std::size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto p = expectedAt(x, y);
            auto* o = &bgra[(std::size_t(y) * W + x) * 4];
            // The bgra8Unorm format stores blue first, so red and blue trade places against
            // PixelRGBA; a red pixel becomes 0, 0, 255, 255.
            o[0] = p.b, o[1] = p.g, o[2] = p.r, o[3] = 255;
        }
    texture->replaceRegion(mtl::Region::make2D(0, 0, W, H), 0, bgra.data(), std::size_t(W) * 4);
    return texture;
}

std::uint32_t u32(const std::string& s, std::size_t at) {
    // Each char goes through uint8_t first, since a signed char of 0x80 or more would spread its
    // sign over the higher bytes. The top byte is widened to 32 bits unsigned before its shift,
    // which could otherwise reach the sign bit of an int.
    return std::uint8_t(s[at]) | std::uint8_t(s[at + 1]) << 8 | std::uint8_t(s[at + 2]) << 16 |
           std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

// What a player reads of the file: the main header, the stream header and the chunks.
struct AviFacts {
    std::uint32_t frames = 0, width = 0, height = 0, microsPerFrame = 0, scale = 0, rate = 0, indexEntries = 0;
    std::vector<std::string> chunks;  // the movi list's video chunks, in order
};

// Steps over the chunks in [from, to) and calls itself for each list. The facts pile up in one
// shared object, and inMovi tells picture chunks from others. A failed ASSERT leaves only the
// current call, so the callers go on with their own range.
void walk(const std::string& file, std::size_t from, std::size_t to, AviFacts& facts, bool inMovi) {
    while (from + 8 <= to) {
        const std::string id = file.substr(from, 4);
        const std::uint32_t size = u32(file, from + 4);
        ASSERT_LE(from + 8 + size, to) << "chunk " << id << " runs past its list";
        if (id == "LIST") {
            // A list's size includes its four-letter type, so its children start 12 bytes in, and
            // its end is counted from byte 8.
            walk(file, from + 12, from + 8 + size, facts, file.substr(from + 8, 4) == "movi");
        } else if (id == "avih") {
            // The offsets count from the chunk's data, 8 bytes after its id: frame time at 0,
            // frame count at 16, width at 32, height at 36.
            facts.microsPerFrame = u32(file, from + 8);
            facts.frames = u32(file, from + 8 + 16);
            facts.width = u32(file, from + 8 + 32);
            facts.height = u32(file, from + 8 + 36);
        } else if (id == "strh") {
            EXPECT_EQ(file.substr(from + 8, 8), "vidsMJPG");
            facts.scale = u32(file, from + 8 + 20);
            facts.rate = u32(file, from + 8 + 24);
        } else if (id == "idx1") {
            // An index entry takes 16 bytes: id, flags, offset and size.
            facts.indexEntries = size / 16;
        } else if (inMovi && id == "00dc") {
            facts.chunks.push_back(file.substr(from + 8, size));
        }
        // Chunks are padded to an even length, but the size leaves the padding out: a chunk of 5
        // bytes moves on by 8 + 5 + 1 = 14. Without the last term every later id would be read one
        // byte off.
        from += 8 + size + (size & 1);
    }
}

AviFacts readAvi(const std::filesystem::path& path) {
    const std::string file = bvtest::readFile(path);
    AviFacts facts;
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_EQ(file.substr(8, 4), "AVI ");
    EXPECT_EQ(u32(file, 4) + 8, file.size());
    // The first chunk follows RIFF, the size and the form type, 12 bytes in all.
    walk(file, 12, file.size(), facts, false);
    return facts;
}

TEST(VideoRecorderTest, thirtyFramesOfATextureMakeAPlayableMotionJpegFilm) {
    auto device = savertest::gpuDevice();
    SAVERTEST_REQUIRE_GPU(device);
    bvtest::TempDir dir;
    auto recorder = VideoRecorder::make(dir / "film.avi", W, H);
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(recorder->startRecording());
    EXPECT_TRUE(recorder->isRecording);
    auto texture = testTexture(device);
    for (std::int64_t frame = 0; frame < 30; ++frame) recorder->writeFrame(*texture, {frame, 30});
    bool finished = false;
    recorder->endRecording([&] { finished = true; });
    // Nothing waits between the call and this check, so the completion has to run before
    // endRecording returns.
    EXPECT_TRUE(finished);
    EXPECT_FALSE(recorder->isRecording);

    const auto facts = readAvi(dir / "film.avi");
    EXPECT_EQ(facts.frames, 30u);
    EXPECT_EQ(facts.width, std::uint32_t(W));
    EXPECT_EQ(facts.height, std::uint32_t(H));
    EXPECT_EQ(facts.rate / facts.scale, 30u);
    // 1000000 / 30, rounded down.
    EXPECT_EQ(facts.microsPerFrame, 33333u);
    EXPECT_EQ(facts.indexEntries, 30u);
    ASSERT_EQ(facts.chunks.size(), 30u);

    const std::vector<std::uint8_t> jpeg(facts.chunks[0].begin(), facts.chunks[0].end());
    auto source = cg::ImageSource::create(jpeg);
    ASSERT_TRUE(source);
    auto image = source->createImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), W);
    ASSERT_EQ(image->height(), H);
    // Away from the quadrant edges, where JPEG blurs.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{8, 8}, {56, 8}, {8, 40}, {56, 40}}) {
        const auto got = image->pixel(x, y), want = expectedAt(x, y);
        // The three channel differences are added up, so 30 is the budget for the whole pixel, not
        // for each channel.
        EXPECT_LE(std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b), 30)
            << x << "," << y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
    }
}

TEST(VideoRecorderTest, skippedFramesStayEmptyAndOddInputIsRefused) {
    auto device = savertest::gpuDevice();
    SAVERTEST_REQUIRE_GPU(device);
    EXPECT_FALSE(VideoRecorder::make("", W, H));
    EXPECT_FALSE(VideoRecorder::make("x.avi", 0, H));
    bvtest::TempDir dir;
    // A missing folder shows only at startRecording; make still has to return a recorder here, as
    // the result is dereferenced.
    EXPECT_FALSE(VideoRecorder::make(dir / "no" / "such" / "film.avi", W, H)->startRecording());

    auto recorder = VideoRecorder::make(dir / "gaps.avi", W, H);
    ASSERT_TRUE(recorder->startRecording());
    auto texture = testTexture(device);
    auto small = device->makeTexture(mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 8, 8, false));
    recorder->writeFrame(*texture, {0, 25});
    recorder->writeFrame(*texture, {3, 25});  // frames 1 and 2 repeat the picture
    recorder->writeFrame(*texture, {3, 25});  // not forward: refused
    recorder->writeFrame(*small, {4, 25});    // wrong size: refused
    recorder->endRecording({});
    const auto facts = readAvi(dir / "gaps.avi");
    // The last accepted frame number is 3, so the film has frames 0 to 3. The two gaps count as
    // frames with chunks of size zero, which keeps frame 3 at 3/25 of a second.
    EXPECT_EQ(facts.frames, 4u);
    EXPECT_EQ(facts.rate / facts.scale, 25u);
    ASSERT_EQ(facts.chunks.size(), 4u);
    EXPECT_FALSE(facts.chunks[0].empty());
    EXPECT_TRUE(facts.chunks[1].empty());
    EXPECT_TRUE(facts.chunks[2].empty());
    EXPECT_FALSE(facts.chunks[3].empty());
}

}  // namespace
}  // namespace saver
