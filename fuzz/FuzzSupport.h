// What the parser fuzz targets share: quiet logging, a scratch folder for readers that
// take a file, and a cap on declared image sizes that keeps a run on parser faults rather
// than on allocating canvases the decoders accept (up to 8192 x 8192 pixels).
#pragma once

#include "foundation/OSLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzing {

// Every refusal writes a line; only a fault would be news. BLINKVISTA_FUZZ_LOGS=1 keeps
// them, to see why a seed is refused.
inline void quietLogs() {
    if (!std::getenv("BLINKVISTA_FUZZ_LOGS")) oslog::setMinimumLevel(oslog::Level::fault);
}

// A folder of this process's own under the temporary folder, made once.
inline const std::filesystem::path& scratchFolder() {
    // Never destroyed, so that the exit handler below can still read it.
    static const auto* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "blinkvista-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* made = new std::filesystem::path(pattern);
        // Removed when the run ends normally; a crash leaves it for the inputs to be seen.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return made;
    }();
    return *folder;
}

inline void writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> data) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f) != data.size()) std::abort();
    std::fclose(f);
}


// Images declaring more pixels than this are skipped: the decoders allocate the whole
// canvas before reading data, which measures memory and time, not parsing.
inline constexpr std::uint64_t maximumFuzzedPixels = std::uint64_t(1) << 22;

inline std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline std::uint16_t be16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }
inline std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Whether every frame size a PNG declares (IHDR, fcTL) stays under the cap.
inline bool pngSizesAreModest(std::span<const std::uint8_t> data) {
    std::size_t at = 8;
    while (at + 8 <= data.size()) {
        const std::uint32_t length = be32(&data[at]);
        const std::string_view type(reinterpret_cast<const char*>(&data[at + 4]), 4);
        const std::size_t body = at + 8;
        if (type == "IHDR" && body + 8 <= data.size()) {
            if (std::uint64_t(be32(&data[body])) * be32(&data[body + 4]) > maximumFuzzedPixels) return false;
        } else if (type == "fcTL" && body + 12 <= data.size()) {
            if (std::uint64_t(be32(&data[body + 4])) * be32(&data[body + 8]) > maximumFuzzedPixels) return false;
        }
        if (length > data.size()) break;
        at = body + std::size_t(length) + 4;
    }
    return true;
}

// Whether the frame sizes of a JPEG (every SOFn) stay under the cap.
inline bool jpegSizesAreModest(std::span<const std::uint8_t> data) {
    for (std::size_t at = 0; at + 9 <= data.size(); ++at) {
        if (data[at] != 0xFF) continue;
        const std::uint8_t marker = data[at + 1];
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof && std::uint64_t(be16(&data[at + 5])) * be16(&data[at + 7]) > maximumFuzzedPixels) return false;
    }
    return true;
}

// Whether the screen of a GIF and every image descriptor, found by walking the blocks as
// the decoder does, stay under the cap (each image widens the canvas it is composed on).
inline bool gifSizesAreModest(std::span<const std::uint8_t> data) {
    if (data.size() < 13) return true;
    if (std::uint64_t(le16(&data[6])) * le16(&data[8]) > maximumFuzzedPixels) return false;
    const auto colourTable = [](std::uint8_t flags) { return flags & 0x80 ? std::size_t(3) << ((flags & 7) + 1) : 0; };
    std::size_t at = 13 + colourTable(data[10]);
    const auto skipSubBlocks = [&] {
        while (at < data.size() && data[at] != 0) at += std::size_t(data[at]) + 1;
        ++at;
    };
    while (at < data.size()) {
        if (data[at] == 0x21) {
            at += 2;
            skipSubBlocks();
        } else if (data[at] == 0x2C) {
            if (at + 10 > data.size()) return true;
            const std::uint64_t right = std::uint64_t(le16(&data[at + 1])) + le16(&data[at + 5]);
            const std::uint64_t bottom = std::uint64_t(le16(&data[at + 3])) + le16(&data[at + 7]);
            if (right * bottom > maximumFuzzedPixels) return false;
            at += 10 + colourTable(data[at + 9]) + 1;
            skipSubBlocks();
        } else {
            return true;
        }
    }
    return true;
}

}  // namespace fuzzing
