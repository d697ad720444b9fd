// Stand-in for libcompression's stream interface (compression_stream_init, _process,
// _destroy), decoding only: the system never encodes. The formats are the ones the
// platform writes for each algorithm:
// - ZLIB: raw DEFLATE without zlib header or checksum (zlib's inflate, negative window bits);
// - LZMA: the xz container (liblzma);
// - LZ4: the platform's block framing, "bv41" + decoded size + encoded size + an LZ4 block
//   (which may refer to the 64 KiB before it), "bv4-" + size + stored bytes, "bv4$" at the
//   end (liblz4's block decoder; not the LZ4 frame format);
// - LZFSE: decoded here (detail/LzfseDecoder.h).
// Every stream decodes as the bytes arrive, in time linear in its input for any step size:
// ZLIB and LZMA through their libraries' streaming decoders, LZ4 and LZFSE block by block
// as each block becomes whole. No stream decodes to more than `decompressedSizeLimit`
// bytes: beyond it the step reports an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ns {

// The platform's algorithm identifiers.
enum class CompressionAlgorithm : int { lz4 = 0x100, zlib = 0x205, lzma = 0x306, lzfse = 0x801 };
enum class CompressionOperation { encode, decode };
enum class CompressionStatus : int { ok = 0, end = 1, error = -1 };

// 256 MiB: far above any resource the system reads, far below what would exhaust memory.
inline constexpr std::size_t decompressedSizeLimit = std::size_t(256) << 20;

class CompressionStream {
public:
    // None for the encode direction and for an unknown identifier (the init error).
    static std::unique_ptr<CompressionStream> make(CompressionOperation operation, int algorithm);
    virtual ~CompressionStream() = default;

    // One step: reads from the front of `source` and writes to the front of `destination`,
    // advancing both past what it used. `end` once the stream is complete and all its bytes
    // were written; `ok` when more steps are needed; `error` for a malformed stream.
    virtual CompressionStatus process(std::span<const std::uint8_t>& source, std::span<std::uint8_t>& destination) = 0;
};

// The whole source decoded in one call with the algorithm's own one-shot decoder; none when
// it is malformed, truncated or larger than the limit.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> source, CompressionAlgorithm algorithm,
                                                    std::size_t limit = decompressedSizeLimit);

}  // namespace ns
