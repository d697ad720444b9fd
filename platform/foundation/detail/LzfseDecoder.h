// Decoder of LZFSE streams, the platform compression library's own format: a sequence of
// blocks, each opened by a four-byte magic, "bvx-" stored bytes, "bvxn" LZVN, "bvx1" and
// "bvx2" LZ77 with finite-state entropy coding (uncompressed and packed table header), and
// "bvx$" at the end. The input comes from files, so every length, offset, distance, state
// and table size is checked against its buffer; a fault anywhere refuses the whole stream.
// Matches may reach back into earlier blocks, as the format allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ns::detail {

// One step of a decoder that takes a stream block by block.
enum class BlockStep {
    decoded,    // one block appended to the output, `at` moved past it
    end,        // the end marker is at `at`
    truncated,  // the block is not whole yet: `wanted` bytes from `at` are the least it needs
    malformed,
};

// Decodes the block that starts at `at`. Blocks may copy from the output of earlier ones,
// and the bit readers may read back into the input before a block, so `input` is the
// stream from its start and `output` everything decoded so far. A truncated block gives
// the same step again until `wanted` bytes are there; decoding a stream whole or block by
// block as it arrives gives the same bytes and the same refusals.
BlockStep lzfseDecodeBlock(std::span<const std::uint8_t> input, std::size_t& at, std::size_t outputLimit,
                           std::vector<std::uint8_t>& output, std::size_t& wanted);

// A decoder of one block, as lzfseDecodeBlock; the platform's LZ4 framing has one too.
using BlockDecoder = BlockStep (*)(std::span<const std::uint8_t> input, std::size_t& at, std::size_t outputLimit,
                                   std::vector<std::uint8_t>& output, std::size_t& wanted);

// A whole stream through a block decoder: the decoded bytes, or none when a block is
// malformed or the stream ends before its end marker (`truncated`, when given, tells which).
std::optional<std::vector<std::uint8_t>> decodeBlocks(BlockDecoder decode, std::span<const std::uint8_t> input,
                                                      std::size_t outputLimit, bool* truncated = nullptr);

// The decoded bytes, or none for a malformed or truncated stream and for one that would
// decode to more than `outputLimit` bytes. `truncated`, when given, tells whether the
// stream was well-formed as far as it went and only ended too early.
std::optional<std::vector<std::uint8_t>> lzfseDecode(std::span<const std::uint8_t> input, std::size_t outputLimit,
                                                     bool* truncated = nullptr);

// One LZVN payload appended to `output`; false when it is malformed, does not end with its
// end-of-stream opcode or does not produce exactly `rawSize` bytes.
bool lzvnDecode(std::span<const std::uint8_t> payload, std::size_t rawSize, std::vector<std::uint8_t>& output);

}  // namespace ns::detail
