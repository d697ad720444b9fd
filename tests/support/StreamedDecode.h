// The step loop a caller of a decompression stream runs, shared by the decompression tests,
// benchmark and fuzz target: the source handed over `step` bytes at a time into a
// destination of `bufferSize` bytes, so that output spans many steps.
#pragma once

#include "foundation/Compression.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace bvtest {

// The decoded bytes, or none when the stream refuses the source, ends too early or gives
// more than `outputLimit` bytes.
inline std::optional<std::vector<std::uint8_t>> streamDecode(std::span<const std::uint8_t> source,
                                                             ns::CompressionAlgorithm algorithm, std::size_t step,
                                                             std::size_t bufferSize,
                                                             std::size_t outputLimit = SIZE_MAX) {
    auto stream = ns::CompressionStream::make(ns::CompressionOperation::decode, int(algorithm));
    if (!stream) return std::nullopt;
    std::vector<std::uint8_t> out, buffer(bufferSize);
    std::size_t given = 0;
    std::span<const std::uint8_t> in;
    while (true) {
        if (in.empty() && given < source.size()) {
            const std::size_t n = std::min(step, source.size() - given);
            in = source.subspan(given, n);
            given += n;
        }
        std::span<std::uint8_t> free(buffer);
        const std::size_t before = in.size();
        const auto status = stream->process(in, free);
        out.insert(out.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(buffer.size() - free.size()));
        if (status == ns::CompressionStatus::end) return out;
        if (status == ns::CompressionStatus::error || out.size() > outputLimit) return std::nullopt;
        // All input given and a step that moved nothing: the stream ended too early.
        if (given == source.size() && in.size() == before && free.size() == buffer.size()) return std::nullopt;
    }
}

}  // namespace bvtest
