// libFuzzer target: any bytes as an LZFSE stream, and the same bytes as a stream of the
// platform's LZ4 block framing. Malformed input must end in a refusal (none), never in a
// crash, a sanitizer report, an endless loop or output beyond the given limit. A stream
// the one-shot decoder takes is also fed to the step interface a few bytes at a time
// (the step size from the input's length) and must give the same bytes.
#include "foundation/Compression.h"
#include "foundation/detail/LzfseDecoder.h"
#include "tests/support/StreamedDecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

namespace {

// Enough for every fixture (1 MiB), small enough to keep runs fast.
constexpr std::size_t outputLimit = std::size_t(4) << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    bool truncated = false;
    const auto decoded = ns::detail::lzfseDecode(input, outputLimit, &truncated);
    if (decoded && (decoded->size() > outputLimit || truncated)) std::abort();
    const auto lz4 = ns::decompress(input, ns::CompressionAlgorithm::lz4, outputLimit);
    if (lz4 && lz4->size() > outputLimit) std::abort();
    const auto stepwise = [&](ns::CompressionAlgorithm algorithm) {
        return bvtest::streamDecode(input, algorithm, 1 + size % 61, 4096, outputLimit);
    };
    if (decoded && stepwise(ns::CompressionAlgorithm::lzfse) != decoded) std::abort();
    if (lz4 && stepwise(ns::CompressionAlgorithm::lz4) != lz4) std::abort();
    return 0;
}
