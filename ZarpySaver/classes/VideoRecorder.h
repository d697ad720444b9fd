// Records rendered frames into a Motion-JPEG AVI file: each texture is read back, turned
// into a JPEG and written as one video chunk; the frame rate comes from the frames'
// time pairs (frame number, frames per second), and a frame number that skips ahead
// leaves empty chunks, which players show as the previous picture.
#pragma once

#include "metal/Texture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace saver {

class VideoRecorder {
public:
    // None when the size is not positive or the URL is no file path.
    static std::unique_ptr<VideoRecorder> make(const std::filesystem::path& outputURL, int width, int height);

    bool isRecording = false;

    // Opens the file; false (with a log line) when it cannot be written.
    bool startRecording();
    // Writes the index and the header's counts, closes the file, then runs the callback.
    void endRecording(const std::function<void()>& completion);
    // A texture of the recorder's size in bgra8Unorm or rgba8Unorm; others are refused with
    // a log line, as are frame numbers that do not move forward.
    void writeFrame(const mtl::Texture& texture, std::pair<std::int64_t, std::int64_t> time);

    std::int64_t frameCount() const { return std::int64_t(index_.size()); }

private:
    VideoRecorder(std::filesystem::path outputURL, int width, int height)
        : outputURL_(std::move(outputURL)), width_(width), height_(height) {}
    void writeChunk(const std::vector<std::uint8_t>& jpeg);
    void writeHeader();

    struct IndexEntry {
        std::uint32_t offset, size;
    };
    std::filesystem::path outputURL_;
    int width_, height_;
    std::ofstream file_;
    std::int64_t fps_ = 0;
    std::int64_t nextFrame_ = 0;
    std::uint32_t largestChunk_ = 0;
    std::vector<IndexEntry> index_;
    std::vector<std::uint8_t> pixels_;  // read-back buffer, kept between frames
};

}  // namespace saver
