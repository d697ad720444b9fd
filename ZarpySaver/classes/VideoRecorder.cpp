/*
 * Writes textures into an AVI file as a film of JPEG pictures. startRecording() puts down a
 * provisional header, writeFrame() appends one chunk per frame number and notes its place in
 * index_, and endRecording() appends the index and overwrites the header with the final counts and
 * sizes. The header has the same length both times, which is what allows it to be replaced in
 * place. Chunk offsets come from the file's write position, so that position must stay at the end
 * of the data between calls.
 */
#include "ZarpySaver/classes/VideoRecorder.h"

#include "coregraphics/Image.h"
#include "coregraphics/ImageDestination.h"
#include "coregraphics/ImageProperties.h"
#include "foundation/OSLog.h"

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "VideoRecorder");
    return l;
}

// The header's size is fixed: RIFF, hdrl (avih, strl with strh and strf), the movi list head.
constexpr std::uint32_t avihSize = 56, strhSize = 56, strfSize = 40;
// 4 bytes for the list's type tag, then each chunk with its 8 bytes of tag and length: 4 + 64 + 48
// = 116. By the same count hdrlSize is 192 and moviStart 212. A field added to writeHeader() must
// be added to these sizes too.
constexpr std::uint32_t strlSize = 4 + (8 + strhSize) + (8 + strfSize);
constexpr std::uint32_t hdrlSize = 4 + (8 + avihSize) + (8 + strlSize);
constexpr std::uint32_t moviStart = 12 + 8 + hdrlSize;  // where the "LIST" of movi begins
// The same bit serves twice: in the main header it says that the file has an index, and in an
// index entry it marks a key frame. Each JPEG picture stands alone, so every entry carries it.
constexpr std::uint32_t keyFrame = 0x10;

// AVI numbers are little-endian, so the lowest byte goes first whatever the machine's own order:
// 0x12345678 becomes 78 56 34 12.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::unique_ptr<VideoRecorder> VideoRecorder::make(const std::filesystem::path& outputURL, int width, int height) {
    if (width <= 0 || height <= 0 || width > cg::Image::maxDimension || height > cg::Image::maxDimension ||
        outputURL.empty()) {
        logger().error("☢️ No video recorder for %{public}s at %{public}ldx%{public}ld", outputURL.string(), long(width),
                       long(height));
        return nullptr;
    }
    return std::unique_ptr<VideoRecorder>(new VideoRecorder(outputURL, width, height));
}

bool VideoRecorder::startRecording() {
    if (isRecording) return false;
    file_.open(outputURL_, std::ios::binary | std::ios::trunc);
    if (!file_) {
        logger().error("☢️ The video file %{public}s cannot be written", outputURL_.string());
        return false;
    }
    // State of an earlier recording is dropped, so numbering starts at 0 again and the first frame
    // may set a new rate.
    index_.clear();
    nextFrame_ = 0;
    fps_ = 0;
    largestChunk_ = 0;
    writeHeader();  // counts follow at the end
    isRecording = true;
    return true;
}

// Runs at the start with an empty index, and at the end when the index chunk is already in the
// file. The write position is read first, because at the end it tells the file's full length.
void VideoRecorder::writeHeader() {
    const std::uint32_t frames = std::uint32_t(index_.size());
    // No frame has set a rate yet when the header is first written; 30 stands in and keeps the
    // division below from dividing by zero.
    const std::uint32_t fps = std::uint32_t(fps_ > 0 ? fps_ : 30);
    const auto end = file_.tellp();
    std::vector<std::uint8_t> h;
    putTag(h, "RIFF");
    // A RIFF length leaves out its own tag and length field, hence the 8. The floor of 224 bytes
    // is the header itself, for the first call, when the position is still 0.
    put32(h, std::uint32_t(std::max<std::streamoff>(end, moviStart + 12)) - 8);
    putTag(h, "AVI ");
    putTag(h, "LIST");
    put32(h, hdrlSize);
    putTag(h, "hdrl");
    putTag(h, "avih");
    put32(h, avihSize);
    put32(h, 1000000 / fps);                     // microseconds per frame
    put32(h, largestChunk_ * fps);               // maximum bytes per second
    put32(h, 0);                                 // padding granularity
    put32(h, keyFrame);                          // AVIF_HASINDEX
    put32(h, frames);
    put32(h, 0);                                 // initial frames
    put32(h, 1);                                 // streams
    put32(h, largestChunk_);                     // suggested buffer size
    put32(h, std::uint32_t(width_));
    put32(h, std::uint32_t(height_));
    for (int i = 0; i < 4; ++i) put32(h, 0);
    putTag(h, "LIST");
    put32(h, strlSize);
    putTag(h, "strl");
    putTag(h, "strh");
    put32(h, strhSize);
    putTag(h, "vids");
    putTag(h, "MJPG");
    put32(h, 0);                                 // flags
    put16(h, 0);                                 // priority
    put16(h, 0);                                 // language
    put32(h, 0);                                 // initial frames
    put32(h, 1);                                 // scale
    put32(h, fps);                               // rate: rate ÷ scale frames a second
    put32(h, 0);                                 // start
    put32(h, frames);                            // length
    put32(h, largestChunk_);
    put32(h, 0xFFFFFFFFu);                       // quality: default
    put32(h, 0);                                 // sample size: varies
    put16(h, 0);
    put16(h, 0);
    put16(h, std::uint16_t(width_));
    put16(h, std::uint16_t(height_));
    putTag(h, "strf");
    put32(h, strfSize);
    // The size appears twice on purpose: first as the chunk's length, then as the first field of
    // the bitmap header inside it.
    put32(h, strfSize);
    put32(h, std::uint32_t(width_));
    put32(h, std::uint32_t(height_));
    put16(h, 1);                                 // planes
    put16(h, 24);                                // bits per pixel
    putTag(h, "MJPG");
    put32(h, std::uint32_t(width_) * std::uint32_t(height_) * 3);
    for (int i = 0; i < 4; ++i) put32(h, 0);
    putTag(h, "LIST");
    const std::uint32_t moviEnd = std::uint32_t(std::max<std::streamoff>(end, moviStart + 12));
    const std::uint32_t indexBytes = index_.empty() ? 0 : 8 + 16 * frames;
    // The list's length covers the movi tag and the frame chunks, but not the index behind them.
    // One picture of 1001 bytes takes 1010 with head and padding, so the file ends at 224 + 1010 +
    // 24 = 1258, and 1258 - 24 - 212 - 8 gives 1014, which is 4 + 1010.
    put32(h, moviEnd - indexBytes - moviStart - 8);
    putTag(h, "movi");
    file_.seekp(0);
    file_.write(reinterpret_cast<const char*>(h.data()), std::streamsize(h.size()));
    // Goes back behind the data after the final rewrite. On the first call the write already
    // leaves the position at 224, where the first chunk belongs.
    if (end > std::streamoff(h.size())) file_.seekp(end);
}

void VideoRecorder::writeChunk(const std::vector<std::uint8_t>& jpeg) {
    const std::uint32_t size = std::uint32_t(jpeg.size());
    // Index offsets count from the movi tag, not from the start of the file: the first chunk, at
    // byte 224, gets 224 - 220 = 4.
    const std::uint32_t offset = std::uint32_t(std::streamoff(file_.tellp()) - (moviStart + 8));
    std::vector<std::uint8_t> head;
    putTag(head, "00dc");
    put32(head, size);
    file_.write(reinterpret_cast<const char*>(head.data()), 8);
    file_.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(size));
    // RIFF chunks start on even bytes. The padding byte is not counted in the chunk's size,
    // neither in its head nor in the index.
    if (size & 1) file_.put(0);
    index_.push_back({offset, size});
    largestChunk_ = std::max(largestChunk_, size);
}

void VideoRecorder::writeFrame(const mtl::Texture& texture, std::pair<std::int64_t, std::int64_t> time) {
    if (!isRecording) return;
    const auto [frame, fps] = time;
    // Chunks can only be appended, so a frame number already written, or passed over, is refused.
    if (fps <= 0 || frame < nextFrame_) {
        logger().error("☢️ Video frame %{public}ld at %{public}ld fps refused", long(frame), long(fps));
        return;
    }
    // The first frame to get this far sets the rate for the whole film; a later frame with another
    // rate is logged but still written under its own number.
    if (fps_ == 0) fps_ = fps;
    else if (fps != fps_) logger().info("Video frame at %{public}ld fps in a film of %{public}ld", long(fps), long(fps_));
    const bool bgra = texture.pixelFormat() == mtl::PixelFormat::bgra8Unorm;
    if ((!bgra && texture.pixelFormat() != mtl::PixelFormat::rgba8Unorm) || texture.width() != std::size_t(width_) ||
        texture.height() != std::size_t(height_)) {
        logger().error("☢️ A texture of %{public}ldx%{public}ld does not fit the film", long(texture.width()),
                       long(texture.height()));
        return;
    }
    // Frames that were skipped stay empty: the previous picture holds.
    while (nextFrame_ < frame) {
        writeChunk({});
        ++nextFrame_;
    }
    const std::size_t rowBytes = std::size_t(width_) * 4;
    pixels_.resize(rowBytes * std::size_t(height_));
    texture.getBytes(pixels_.data(), rowBytes, mtl::Region::make2D(0, 0, std::size_t(width_), std::size_t(height_)), 0);
    std::vector<std::uint8_t> rgba(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        // Red and blue trade places for a BGRA texture, where red is byte 2 and blue byte 0; green
        // is byte 1 in both formats.
        rgba[i] = pixels_[i + (bgra ? 2 : 0)];
        rgba[i + 1] = pixels_[i + 1];
        rgba[i + 2] = pixels_[i + (bgra ? 0 : 2)];
        rgba[i + 3] = 255;  // films are opaque
    }
    auto image = cg::Image::make(width_, height_, std::move(rgba));
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypeJPEG, 1);
    // Leaves nextFrame_ at this number, so the slot is still open for another call.
    if (!image || !destination) return;
    cg::FrameProperties properties;
    properties.compressionQuality = 0.9;
    destination->addImage(image, properties);
    if (!destination->finalize()) {
        logger().error("☢️ Video frame %{public}ld could not be encoded", long(frame));
        // An empty chunk keeps the slot filled, so later frames stay at their right time.
        writeChunk({});
    } else {
        writeChunk(destination->data());
    }
    ++nextFrame_;
}

void VideoRecorder::endRecording(const std::function<void()>& completion) {
    if (isRecording) {
        std::vector<std::uint8_t> idx;
        putTag(idx, "idx1");
        put32(idx, std::uint32_t(16 * index_.size()));
        for (const auto& e : index_) {
            putTag(idx, "00dc");
            put32(idx, keyFrame);
            put32(idx, e.offset);
            put32(idx, e.size);
        }
        // The index must be in the file before the header is rewritten, since writeHeader()
        // subtracts its length from the position it finds.
        file_.write(reinterpret_cast<const char*>(idx.data()), std::streamsize(idx.size()));
        writeHeader();
        file_.close();
        isRecording = false;
    }
    // Called before this method returns, and also when no recording was running, so a caller
    // waiting on it is not left hanging.
    if (completion) completion();
}

}  // namespace saver
