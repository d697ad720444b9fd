// Uploads and read-backs of 2D and 2D-array textures, and their bounds.
#include "GpuFixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <numeric>

namespace gputest {
namespace {

// Drives textures by writing byte patterns whose values depend on slice, level or pixel, reading
// them back and comparing, so data that lands in the wrong place shows up as a wrong number.
// Direct uploads go through the texture itself, while blits are recorded with queue_, committed
// and waited for before their results are read. Bad input is answered in two ways that the tests
// keep apart: a descriptor that cannot be met yields a null texture, while a bad slice, region,
// stride or buffer range ends the process with a message.
class TextureTest : public GpuTest {};

TEST_F(TextureTest, arraySlicesKeepTheirOwnBytes) {
    mtl::TextureDescriptor d;
    d.textureType = mtl::TextureType::type2DArray;
    d.pixelFormat = mtl::PixelFormat::rgba8Unorm;
    d.width = 5;
    d.height = 3;
    d.arrayLength = 4;
    auto texture = device_->makeTexture(d);
    ASSERT_NE(texture, nullptr);
    // All four slices are written before any is read, so an upload that spilled into another slice
    // would be caught below.
    for (std::size_t slice = 0; slice < 4; ++slice) {
        std::vector<std::uint8_t> bytes(5 * 3 * 4);
        // The largest value is 3 * 50 + 59 = 209, so nothing wraps, and the same byte differs by
        // 50 from one slice to the next.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(slice * 50 + i);
        texture->replaceRegion(mtl::Region::make2D(0, 0, 5, 3), 0, slice, bytes.data(), 20, 60);
    }
    for (std::size_t slice = 0; slice < 4; ++slice) {
        SCOPED_TRACE(slice);
        auto bytes = readBytes(*texture, slice);
        EXPECT_EQ(bytes[0], slice * 50);
        EXPECT_EQ(bytes[59], std::uint8_t(slice * 50 + 59));
    }
}

// bgra8 storage is made level by level: every level of a mipmapped texture, 2D or array,
// has its own size and keeps its own bytes.
TEST_F(TextureTest, everyMipmapLevelOfABgraTextureKeepsItsBytes) {
    for (const auto type : {mtl::TextureType::type2D, mtl::TextureType::type2DArray}) {
        SCOPED_TRACE(type == mtl::TextureType::type2D ? "2D" : "2D array");
        auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 5, 3, true);
        d.textureType = type;
        // A plain 2D descriptor must keep a length of 1; refusesImpossibleDescriptors expects null
        // for 2D with two slices.
        d.arrayLength = type == mtl::TextureType::type2D ? 1 : 2;
        auto texture = device_->makeTexture(d);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->mipmapLevelCount(), 3u);
        // Each level halves the one before, rounding down but never below 1: 5 x 3, then 2 x 1,
        // then 1 x 1.
        const std::size_t sizes[][2] = {{5, 3}, {2, 1}, {1, 1}};
        auto pattern = [](std::size_t level, std::size_t slice, std::size_t count) {
            std::vector<std::uint8_t> bytes(count);
            // First bytes are 0 and 30 at level 0, 70 and 100 at level 1, 140 and 170 at level 2,
            // so no two level and slice pairs start alike. The highest value, 140 + 30 + 3 = 173,
            // still fits a byte.
            for (std::size_t i = 0; i < count; ++i) bytes[i] = std::uint8_t(level * 70 + slice * 30 + i);
            return bytes;
        };
        // Every level of every slice is uploaded before the first read, which exposes levels that
        // share storage.
        for (std::size_t level = 0; level < 3; ++level)
            for (std::size_t slice = 0; slice < d.arrayLength; ++slice) {
                const auto [w, h] = sizes[level];
                const auto bytes = pattern(level, slice, w * h * 4);
                texture->replaceRegion(mtl::Region::make2D(0, 0, w, h), level, slice, bytes.data(), w * 4, w * h * 4);
            }
        for (std::size_t level = 0; level < 3; ++level)
            for (std::size_t slice = 0; slice < d.arrayLength; ++slice) {
                // Level and slice in one number: 21 in a failure means level 2, slice 1.
                SCOPED_TRACE(level * 10 + slice);
                const auto [w, h] = sizes[level];
                std::vector<std::uint8_t> read(w * h * 4);
                texture->getBytes(read.data(), w * 4, w * h * 4, mtl::Region::make2D(0, 0, w, h), level, slice);
                EXPECT_EQ(read, pattern(level, slice, w * h * 4));
            }
    }
}

// Slices 1 to 3 of five in one upload, from images padded by a row each; slices 0 and 4
// keep what they had.
TEST_F(TextureTest, aRunOfSlicesLandsInOneUpload) {
    mtl::TextureDescriptor d;
    d.textureType = mtl::TextureType::type2DArray;
    d.pixelFormat = mtl::PixelFormat::rgba8Unorm;
    d.width = 3;
    d.height = 2;
    d.arrayLength = 5;
    auto texture = device_->makeTexture(d);
    ASSERT_NE(texture, nullptr);
    const std::vector<std::uint8_t> seven(3 * 2 * 4, 7);
    for (std::size_t slice = 0; slice < 5; ++slice)
        texture->replaceRegion(mtl::Region::make2D(0, 0, 3, 2), 0, slice, seven.data(), 12, 24);
    // Three rows of 12 bytes for a region two rows high, so the last 12 bytes of each 36-byte
    // image are padding that must not be uploaded.
    const std::size_t image = 3 * 12;
    std::vector<std::uint8_t> run(3 * image);
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = std::uint8_t(i);
    texture->replaceSlices(mtl::Region::make2D(0, 0, 3, 2), 0, 1, 3, run.data(), 12, image);
    for (std::size_t slice = 0; slice < 5; ++slice) {
        SCOPED_TRACE(slice);
        auto bytes = readBytes(*texture, slice);
        if (slice == 0 || slice == 4) {
            EXPECT_EQ(bytes, seven);
            continue;
        }
        // Slice 2 is the second image of the run: it starts at byte 36 and holds 36 to 59. Had the
        // padding been ignored, it would start at 24.
        const std::vector<std::uint8_t> expected(run.begin() + std::ptrdiff_t((slice - 1) * image),
                                                 run.begin() + std::ptrdiff_t((slice - 1) * image + 24));
        EXPECT_EQ(bytes, expected);
    }
    // 72 bytes are enough for three tight images of 24, so the only thing wrong in the first call
    // is its last slice, 3 + 3 - 1 = 5. In the second, 12 bytes per image cannot hold two rows of
    // 12.
    std::vector<std::uint8_t> bytes(image * 2);
    EXPECT_DEATH(texture->replaceSlices(mtl::Region::make2D(0, 0, 3, 2), 0, 3, 3, bytes.data(), 12, 24),
                 "slice 5 out of range");
    EXPECT_DEATH(texture->replaceSlices(mtl::Region::make2D(0, 0, 3, 2), 0, 0, 2, bytes.data(), 12, 12),
                 "bytesPerImage too small");
}

// A texture made and filled beside the GPU thread, while that thread is held by other
// work, holds the bytes when the GPU thread reads it afterwards.
TEST_F(TextureTest, aTextureMadeAndFilledBesideTheGpuThreadIsSeenByIt) {
    mtl::TextureDescriptor d;
    d.textureType = mtl::TextureType::type2DArray;
    d.pixelFormat = mtl::PixelFormat::rgba8Unorm;
    d.width = 3;
    d.height = 2;
    d.arrayLength = 4;
    const std::size_t image = 3 * 2 * 4;
    std::vector<std::uint8_t> run(4 * image);
    // Counting from 9 keeps every byte nonzero (9 to 104), so a slice left at zero cannot pass.
    std::iota(run.begin(), run.end(), std::uint8_t(9));

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Atomic because the GPU thread writes it and the test thread reads it.
    std::atomic<bool> gpuThreadWaitedInVain = false;
    // Far longer than the work beside takes: it runs out only if that work queued behind it.
    device_->gpu().post([released, &gpuThreadWaitedInVain] {
        gpuThreadWaitedInVain = released.wait_for(std::chrono::seconds(20)) == std::future_status::timeout;
    });
    auto texture = device_->makeTextureBeside(d);
    ASSERT_NE(texture, nullptr);
    texture->replaceSlicesBeside(mtl::Region::make2D(0, 0, 3, 2), 0, 0, 4, run.data(), 12, image);
    // The gate must open before the next job is queued, or that job would sit behind it until the
    // timeout.
    release.set_value();
    // Queued behind the gate, this empty job lets the gate store its result before the flag is
    // read.
    device_->gpu().run([] {});
    EXPECT_FALSE(gpuThreadWaitedInVain);
    for (std::size_t slice = 0; slice < 4; ++slice) {
        SCOPED_TRACE(slice);
        const std::vector<std::uint8_t> expected(run.begin() + std::ptrdiff_t(slice * image),
                                                 run.begin() + std::ptrdiff_t((slice + 1) * image));
        EXPECT_EQ(readBytes(*texture, slice), expected);
    }
}

TEST_F(TextureTest, partialRegionsWithPaddedRowsLandInPlace) {
    auto texture = device_->makeTexture(
        mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 4, 4, false));
    // A 2 x 2 patch at (1, 2) from rows of 12 bytes (one pixel of padding each).
    std::vector<std::uint8_t> patch(24, 0);
    // Pixels count 1 to 4 across the patch and hold ten times that plus the channel, so the last
    // one is 40 to 43. Bytes 8 to 11 of each row stay 0 as padding.
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c) patch[row * 12 + x * 4 + c] = std::uint8_t(10 * (row * 2 + x + 1) + c);
    texture->replaceRegion(mtl::Region::make2D(1, 2, 2, 2), 0, patch.data(), 12);
    auto bytes = readBytes(*texture);
    EXPECT_EQ(pixel(bytes, 4, 1, 2), (std::vector<int>{10, 11, 12, 13}));
    // Texture pixel (2, 3) is patch pixel (1, 1), at byte 16. With rows taken as 8 bytes apart it
    // would come from byte 12 and read 30.
    EXPECT_EQ(pixel(bytes, 4, 2, 3), (std::vector<int>{40, 41, 42, 43}));

    std::vector<std::uint8_t> part(2 * 4);
    // One row starting at (2, 2), which is patch pixel (1, 0), hence 20.
    texture->getBytes(part.data(), 8, mtl::Region::make2D(2, 2, 2, 1), 0);
    EXPECT_EQ(part[0], 20);
}

TEST_F(TextureTest, refusesImpossibleDescriptors) {
    struct Case {
        const char* name;
        mtl::TextureDescriptor descriptor;
    };
    // A valid descriptor; each case below changes one field of it, so a null result has a single
    // cause.
    auto base = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 4, 4, false);
    auto zero = base;
    zero.width = 0;
    auto huge = base;
    huge.width = 1 << 20;
    auto slices = base;
    slices.arrayLength = 2;
    auto noFormat = base;
    noFormat.pixelFormat = mtl::PixelFormat::invalid;
    for (const auto& c : {Case{"zero width", zero}, Case{"too wide", huge}, Case{"2D with slices", slices},
                          Case{"no format", noFormat}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(device_->makeTexture(c.descriptor), nullptr);
    }
}

TEST_F(TextureTest, regionsOutsideTheTextureStop) {
    auto texture = device_->makeTexture(
        mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 4, 4, false));
    // Room for the full 4 x 4 image of 64 bytes, so each call breaks just the rule its message
    // names: columns 2 to 5 of a texture 4 wide, slice 1 of a single-slice texture, and rows of 8
    // bytes where 16 are needed.
    std::vector<std::uint8_t> bytes(64);
    EXPECT_DEATH(texture->replaceRegion(mtl::Region::make2D(2, 0, 4, 4), 0, bytes.data(), 16),
                 "outside the texture");
    EXPECT_DEATH(texture->getBytes(bytes.data(), 16, 0, mtl::Region::make2D(0, 0, 4, 4), 0, 1),
                 "slice 1 out of range");
    EXPECT_DEATH(texture->getBytes(bytes.data(), 8, mtl::Region::make2D(0, 0, 4, 4), 0), "bytesPerRow too small");
}

TEST_F(TextureTest, blitCopiesATextureIntoABufferRowByRow) {
    auto texture = device_->makeTexture(
        mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 3, 2, false));
    std::vector<std::uint8_t> bytes(24);
    std::iota(bytes.begin(), bytes.end(), 0);
    texture->replaceRegion(mtl::Region::make2D(0, 0, 3, 2), 0, bytes.data(), 12);
    // Rows are 16 bytes apart but carry 12 bytes of pixels, leaving 4 bytes of padding after each.
    auto buffer = device_->makeBuffer(2 * 16, mtl::storageModeManaged);
    auto commands = queue_->makeCommandBuffer();
    auto blit = commands->makeBlitCommandEncoder();
    blit->copyFromTexture(texture, 0, 0, {0, 0, 0}, {3, 2, 1}, buffer, 0, 16, 0);
    // In managed storage, GPU writes reach the CPU's copy only through this step, so it must
    // follow the copy and come before contents() is read.
    blit->synchronize(buffer);
    blit->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    const auto* out = static_cast<const std::uint8_t*>(buffer->contents());
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[11], 11);
    EXPECT_EQ(out[12], 0);  // the row's padding stays untouched
    // The second row starts at the buffer's stride, byte 16, with source byte 12, and ends at byte
    // 27 with source byte 23.
    EXPECT_EQ(out[16], 12);
    EXPECT_EQ(out[27], 23);
    // At offset 8 the second row ends at 8 + 16 + 12 = 36, past the buffer's 32 bytes; at offset 0
    // it ended at 28.
    EXPECT_DEATH(
        {
            auto c = queue_->makeCommandBuffer();
            c->makeBlitCommandEncoder()->copyFromTexture(texture, 0, 0, {0, 0, 0}, {3, 2, 1}, buffer, 8, 16, 0);
        },
        "does not fit in the buffer");
}

TEST_F(TextureTest, blitCopiesBetweenTexturesAndFromBuffers) {
    auto a = device_->makeTexture(mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 2, 2, false));
    mtl::TextureDescriptor ad;
    ad.textureType = mtl::TextureType::type2DArray;
    ad.pixelFormat = mtl::PixelFormat::bgra8Unorm;
    ad.width = ad.height = 2;
    ad.arrayLength = 3;
    auto b = device_->makeTexture(ad);
    std::vector<std::uint8_t> bytes(16);
    std::iota(bytes.begin(), bytes.end(), 100);
    auto buffer = device_->makeBuffer(bytes.data(), bytes.size(), mtl::storageModeManaged);
    auto commands = queue_->makeCommandBuffer();
    auto blit = commands->makeBlitCommandEncoder();
    blit->copyFromBuffer(buffer, 0, 8, 16, {2, 2, 1}, a, 0, 0, {0, 0, 0});
    // Reads what the copy above has just put into a, so the two must stay in this order. The bytes
    // 100 to 115 travel from the buffer through a to slice 2 of b.
    blit->copyFromTexture(a, 0, 0, {0, 0, 0}, {2, 2, 1}, b, 2, 0, {0, 0, 0});
    blit->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    EXPECT_EQ(readBytes(*b, 2), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // Slice 1 was never written and is expected to be all zeros, which also shows that the copy
    // stayed within slice 2 on that side.
    EXPECT_EQ(readBytes(*b, 1), std::vector<std::uint8_t>(16, 0));
}

}  // namespace
}  // namespace gputest
