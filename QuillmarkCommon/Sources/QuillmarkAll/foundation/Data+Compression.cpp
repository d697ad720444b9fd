/*
 * Runs bytes through a compression stream in buffer-sized steps and looks up JSON resources stored
 * plain or compressed. jsonData walks the folders in order, reads the first file that exists and
 * sends a .jzip file through uncompressed, which drives the shared stream loop. Failures come back
 * as nullopt, and only a failed read is logged.
 */
#include "QuillmarkAll/foundation/Data+Compression.h"

#include "foundation/Compression.h"
#include "foundation/DataFiles.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"

#include <array>

namespace qm {

namespace {

enum class Operation { encode, decode };

oslog::Logger& logger() {
    static oslog::Logger log("eu.quillmark.common", "Compression");
    return log;
}

std::optional<std::vector<std::uint8_t>> data(std::span<const std::uint8_t> source, Compression compression,
                                              Operation operation) {
    if (source.empty()) return std::nullopt;
    auto stream = ns::CompressionStream::make(
        operation == Operation::decode ? ns::CompressionOperation::decode : ns::CompressionOperation::encode,
        algorithmIdentifier(compression));
    if (!stream) return std::nullopt;
    std::array<std::uint8_t, 4096> buffer;
    std::span<std::uint8_t> free(buffer);
    std::vector<std::uint8_t> output;
    while (true) {
        const std::size_t sourceBefore = source.size(), freeBefore = free.size();
        // process shortens source by what it consumed and free by what it filled, so the buffer's
        // fill level is its size minus what is left of free.
        const auto status = stream->process(source, free);
        if (status == ns::CompressionStatus::error) return std::nullopt;
        const std::size_t written = buffer.size() - free.size();
        // Tested before the progress check, since the closing step may neither read nor write. An
        // output of 10000 bytes is collected as two full buffers of 4096 and a last part of 1808.
        if (status == ns::CompressionStatus::end) {
            output.insert(output.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(written));
            return output;
        }
        // A step without any progress would repeat forever: the stream ended too early.
        if (source.size() == sourceBefore && free.size() == freeBefore) return std::nullopt;
        // A partly filled buffer is kept, and the next step continues behind its contents.
        if (free.empty()) {
            output.insert(output.end(), buffer.begin(), buffer.end());
            // Keeps a small input that unpacks to a huge output from filling memory; the output
            // passes the limit by one buffer at most before it is refused. Encoding is held to the
            // same limit.
            if (output.size() > ns::decompressedSizeLimit) return std::nullopt;
            free = std::span<std::uint8_t>(buffer);
        }
    }
}

}  // namespace

int algorithmIdentifier(Compression compression) {
    switch (compression) {
        case Compression::lz4: return int(ns::CompressionAlgorithm::lz4);
        case Compression::zlib: return int(ns::CompressionAlgorithm::zlib);
        case Compression::lzma: return int(ns::CompressionAlgorithm::lzma);
        case Compression::lzfse: return int(ns::CompressionAlgorithm::lzfse);
    }
    return 0;
}

std::optional<std::vector<std::uint8_t>> uncompressed(std::span<const std::uint8_t> source, Compression compression) {
    return data(source, compression, Operation::decode);
}

std::optional<std::vector<std::uint8_t>> jsonData(const std::string& name, const std::vector<std::filesystem::path>& folders) {
    const auto& fm = ns::FileManager::defaultManager();
    for (const auto& folder : folders) {
        // Both extensions are tried before the next folder, so a .jzip in the first folder wins
        // over a .json in the second.
        for (const char* extension : {".json", ".jzip"}) {
            const auto file = folder / (name + extension);
            if (!fm.fileExists(file)) continue;
            std::vector<std::uint8_t> bytes;
            try {
                bytes = ns::readData(file);
            } catch (const std::exception& e) {
                logger().error("JSON resource %{public}s cannot be read: %{public}s", file.string(), e.what());
                // The first existing file decides: if it cannot be read or unpacked, the search
                // ends and later folders are not tried.
                return std::nullopt;
            }
            // Comparing through string_view compares the characters; two plain pointers would
            // compare addresses.
            if (extension == std::string_view(".json")) return bytes;
            return uncompressed(bytes, Compression::lzfse);
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> jsonData(const std::string& name, const std::vector<Pascription>& folders) {
    std::vector<std::filesystem::path> urls;
    urls.reserve(folders.size());
    // The order of the folders is kept, as it sets which file wins.
    for (const auto& folder : folders) urls.push_back(folder.vendUrl(&ns::FileManager::defaultManager(), false, false));
    return jsonData(name, urls);
}

}  // namespace qm
