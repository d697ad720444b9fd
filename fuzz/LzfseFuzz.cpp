// libFuzzer target: any bytes as an LZFSE stream, and the same bytes as a stream of the
// platform's LZ4 block framing. Malformed input must end in a refusal (none), never in a
// crash, a sanitizer report, an endless loop or output beyond the given limit. A stream
// the one-shot decoder takes is also fed to the step interface a few bytes at a time
// (the step size from the input's length) and must give the same bytes.
#include "foundation/Compression.h"
#include "foundation/detail/LzfseDecoder.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

namespace {

// Enough for every fixture (1 MiB), small enough to keep runs fast.
constexpr std::size_t outputLimit = std::size_t(4) << 20;

std::optional<std::vector<std::uint8_t>> streamed(std::span<const std::uint8_t> source, ns::CompressionAlgorithm algorithm,
                                                  std::size_t step) {
    auto stream = ns::CompressionStream::make(ns::CompressionOperation::decode, int(algorithm));
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 4096> buffer;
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
        if (given == source.size() && in.size() == before && free.size() == buffer.size()) return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    bool truncated = false;
    const auto decoded = ns::detail::lzfseDecode(input, outputLimit, &truncated);
    if (decoded && (decoded->size() > outputLimit || truncated)) std::abort();
    const auto lz4 = ns::decompress(input, ns::CompressionAlgorithm::lz4, outputLimit);
    if (lz4 && lz4->size() > outputLimit) std::abort();
    const std::size_t step = 1 + size % 61;
    if (decoded && streamed(input, ns::CompressionAlgorithm::lzfse, step) != decoded) std::abort();
    if (lz4 && streamed(input, ns::CompressionAlgorithm::lz4, step) != lz4) std::abort();
    return 0;
}
