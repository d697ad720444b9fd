// Builds 2D-array textures that hold one emoji image per slice: by drawing images into
// bitmaps and uploading them in chunks of slices (optionally writing the same bytes to slice
// files), or by uploading slices that such files hold. Indexes are cut into runs of at
// most 1875; each run becomes one texture whose slice 0 is the run's first index.
#pragma once

#include "Emojis/Metal/SliceBounds.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"
#include "metal/Device.h"
#include "metal/Texture.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace emojis {

using MtlTexture = std::shared_ptr<mtl::Texture>;

struct MtlTexturesTuple {
    std::vector<MtlTexture> textures;
    // Indexes whose provider gave no image, ascending.
    std::vector<std::int64_t> missing;
    // Per index, what its slice shows.
    std::vector<SliceBounds> bounds;
    // True when a slice sink was given and every run reached its file. When a file
    // cannot be made or written, the files of the call are removed and this is false.
    bool persisted = false;
};

// The bytes of one run's slices and what keeps them alive (a buffer or a mapped file).
class SliceRunBytes {
public:
    static SliceRunBytes ofData(std::vector<std::uint8_t> bytes);
    // The file mapped read-only; none (with the reason in errorText) when it cannot be,
    // is no regular file, or does not hold exactly exactSize bytes when that is given.
    static std::optional<SliceRunBytes> mapFile(const std::filesystem::path& file, std::string* errorText = nullptr,
                                                std::optional<std::uint64_t> exactSize = std::nullopt);

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // Done with these bytes for now: a mapped file's whole pages among them leave
    // resident memory (they are read again from the file if touched); a buffer keeps them.
    void releasePages(std::size_t offset, std::size_t length) const;

private:
    SliceRunBytes(std::span<const std::uint8_t> bytes, std::shared_ptr<const void> owner, bool mapped = false)
        : bytes_(bytes), owner_(std::move(owner)), mapped_(mapped) {}
    std::span<const std::uint8_t> bytes_;
    std::shared_ptr<const void> owner_;
    bool mapped_ = false;
};

namespace MetalHelper {

inline constexpr std::int64_t slicesPerTexture = 1875;
// Slices that go to the GPU in one trip.
inline constexpr std::int64_t chunkSlices = 25;

// Run index → the file that receives the run's slices.
using SliceSink = std::function<std::filesystem::path(std::int64_t run)>;
// Emoji index → its image, or none.
using ImageProvider = std::function<cg::ImagePtr(std::int64_t index)>;
// Run index → the run's slice bytes, or none.
using RunBytesProvider = std::function<std::optional<SliceRunBytes>(std::int64_t run)>;

// The half-open index ranges of the runs of a count.
std::vector<std::pair<std::int64_t, std::int64_t>> runs(std::int64_t count);

// Draws every image scaled to fill the slice with the copy blend (a missing image
// clears the slice). The size must be finite and whole pixels, the count not negative;
// a device that makes no texture stops the process. A sink file that cannot be made or
// written is logged and the call goes on without persisting. A concurrent provider is
// called on one thread per core; the slices, the files and the missing indexes are the
// same as with one thread. Otherwise it is called on the caller's thread only.
MtlTexturesTuple create2DTextureArray_cgImages(const std::shared_ptr<mtl::Device>& device, cg::Size textureSize,
                                               bool flip, const SliceSink& persistSlicedTo,
                                               std::int64_t cgImagesCount, const ImageProvider& cgImagesProvider,
                                               bool providerIsConcurrent = false);

// Uploads the runs' bytes. The provider is asked for every run first, on the caller's
// thread; the runs then upload side by side, every other one on the context beside the
// GPU thread. None (with a log line) when a run's bytes are missing or do not hold
// exactly the run's slices (before any texture is made), or the device makes no
// texture; nothing is read beyond the bytes given. A stop flag, when given and set, ends
// the upload between two chunks with none and no line. Bounds, when given, receive what
// each index's slice shows, taken from the bytes as they are uploaded.
std::optional<std::vector<MtlTexture>> create2DTextureArray_data(const std::shared_ptr<mtl::Device>& device,
                                                                 cg::Size textureSize, std::int64_t emojisCount,
                                                                 const RunBytesProvider& textureDataProvider,
                                                                 const std::atomic<bool>* stop = nullptr,
                                                                 std::vector<SliceBounds>* bounds = nullptr);

}  // namespace MetalHelper

}  // namespace emojis
