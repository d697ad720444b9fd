/*
 * Decodes four compressed formats, step by step through CompressionStream or whole through
 * decompress(). LZ4 and LZFSE share BlockStream, which collects input and calls a block decoder
 * that moves a position, appends output and says how many bytes it lacks. ZLIB and LZMA wrap their
 * library's own stream state and keep no input. decompress() runs those two through
 * decodeGrowing() and passes the block formats to the detail functions.
 */
#include "foundation/Compression.h"

#include "foundation/detail/LzfseDecoder.h"

#include <lz4.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace ns {

namespace {

using Bytes = std::span<const std::uint8_t>;

using detail::BlockDecoder;
using detail::BlockStep;

// Does no bounds check: the caller must know that four bytes are there from `at`.
std::uint32_t le32(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Packs the tag in the order le32 reads it, so the two compare as integers on a host of either
// byte order; "bv4$" becomes 0x24347662.
constexpr std::uint32_t magic(const char (&m)[5]) {
    return std::uint32_t(std::uint8_t(m[0])) | std::uint32_t(std::uint8_t(m[1])) << 8 |
           std::uint32_t(std::uint8_t(m[2])) << 16 | std::uint32_t(std::uint8_t(m[3])) << 24;
}

// One block of the platform's LZ4 framing; each compressed block may copy from the 64 KiB
// of output before it, so the output so far serves as the block's dictionary.
BlockStep decodeLz4Block(Bytes in, std::size_t& at, std::size_t limit, std::vector<std::uint8_t>& out,
                         std::size_t& wanted) {
    constexpr std::size_t window = 64 * 1024;
    const std::size_t available = in.size() - at;
    // The size asked for counts from `at`, the start of the block, and includes the header.
    // Neither `at` nor `out` has changed at that point, so the block can simply be tried again.
    auto cut = [&](std::size_t size) {
        wanted = size;
        return BlockStep::truncated;
    };
    if (available < 4) return cut(4);
    const std::uint32_t blockMagic = le32(in, at);
    if (blockMagic == magic("bv4$")) return BlockStep::end;
    if (blockMagic == magic("bv4-")) {
        if (available < 8) return cut(8);
        const std::uint32_t size = le32(in, at + 4);
        // Relies on out.size() never exceeding limit, which these checks keep true; otherwise the
        // subtraction would wrap. An oversized block is refused from its header, before its body
        // has arrived.
        if (size > limit - out.size()) return BlockStep::malformed;
        // With 50 bytes available and a size of 100, 42 is less than 100 and the block asks for
        // 108.
        if (available - 8 < size) return cut(std::size_t(8) + size);
        out.insert(out.end(), in.begin() + std::ptrdiff_t(at + 8), in.begin() + std::ptrdiff_t(at + 8 + size));
        at += 8 + std::size_t(size);
        return BlockStep::decoded;
    }
    if (blockMagic == magic("bv41")) {
        if (available < 12) return cut(12);
        const std::uint32_t decoded = le32(in, at + 4), encoded = le32(in, at + 8);
        // liblz4 takes its sizes as int, so larger values must be refused before the casts below.
        if (decoded > limit - out.size() || decoded > INT_MAX || encoded > INT_MAX) return BlockStep::malformed;
        if (available - 12 < encoded) return cut(std::size_t(12) + encoded);
        const std::size_t start = out.size();
        // Growing may move the buffer, so the pointers for the output and the dictionary are taken
        // only afterwards.
        out.resize(start + decoded);
        // The first block has no dictionary; after 100000 bytes of output it is the last 65536,
        // lying directly before the new block.
        const std::size_t dictionary = std::min(start, window);
        const int written = LZ4_decompress_safe_usingDict(
            reinterpret_cast<const char*>(in.data() + at + 12), reinterpret_cast<char*>(out.data() + start),
            int(encoded), int(decoded), reinterpret_cast<const char*>(out.data() + start - dictionary), int(dictionary));
        // A block that decodes cleanly but to fewer bytes than its header promised is refused too,
        // as the tail of `out` would be filler.
        if (written < 0 || std::uint32_t(written) != decoded) return BlockStep::malformed;
        at += 12 + std::size_t(encoded);
        return BlockStep::decoded;
    }
    return BlockStep::malformed;
}

// LZ4 and LZFSE as the bytes arrive: each block is decoded once, when its last byte is
// there, and a block that is not whole yet is not looked at again until the bytes it asked
// for have come, so the work is linear in the input whatever the step size. The input is
// kept from the stream's start because LZFSE's bit readers may read back before a block.
class BlockStream final : public CompressionStream {
public:
    explicit BlockStream(BlockDecoder decode) : decode_(decode) {}

    CompressionStatus process(Bytes& source, std::span<std::uint8_t>& destination) override {
        // An error is final: later calls fail as well and hand out nothing more.
        if (step_ == BlockStep::malformed) return CompressionStatus::error;
        if (step_ != BlockStep::end) {
            // Takes the whole source however small the destination is; output that does not fit
            // waits in output_ for later calls. Once the end was seen, further source is left
            // untouched.
            input_.insert(input_.end(), source.begin(), source.end());
            source = source.subspan(source.size());
            // If 3 bytes arrive first, the LZ4 decoder asks for 4 and is not called again until
            // the fourth is there.
            while (input_.size() - at_ >= wanted_) {
                step_ = decode_(input_, at_, decompressedSizeLimit, output_, wanted_);
                if (step_ == BlockStep::malformed) return CompressionStatus::error;
                if (step_ != BlockStep::decoded) break;
                // The next block's need is unknown, so the decoder runs at once, even with no
                // bytes left, to say what it wants.
                wanted_ = 0;
            }
            // Only output is still to be handed over, so the input can be freed now.
            if (step_ == BlockStep::end) input_ = {};
        }
        const std::size_t n = std::min(destination.size(), output_.size() - handedOut_);
        if (n > 0) std::memcpy(destination.data(), output_.data() + handedOut_, n);
        handedOut_ += n;
        destination = destination.subspan(n);
        // The end is held back until the last decoded byte was copied, so a caller that stops at
        // `end` loses nothing.
        return step_ == BlockStep::end && handedOut_ == output_.size() ? CompressionStatus::end : CompressionStatus::ok;
    }

private:
    BlockDecoder decode_;
    std::vector<std::uint8_t> input_, output_;
    // at_ is where the next block starts in input_, wanted_ the bytes needed from there before
    // another try, and handedOut_ the length of output_ already copied out.
    std::size_t at_ = 0, wanted_ = 0, handedOut_ = 0;
    BlockStep step_ = BlockStep::truncated;
};

class ZlibStream final : public CompressionStream {
public:
    // The zeroed z_ makes zlib use its default allocators. inflateEnd may run only after a
    // successful init, hence ready_.
    ZlibStream() { ready_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK; }
    ~ZlibStream() override {
        if (ready_) inflateEnd(&z_);
    }
    bool ready() const { return ready_; }

    CompressionStatus process(Bytes& source, std::span<std::uint8_t>& destination) override {
        z_.next_in = const_cast<Bytef*>(source.data());
        // zlib counts in 32 bits; of a longer span only the first UINT_MAX bytes are offered, and
        // the rest stays for the next step.
        z_.avail_in = uInt(std::min<std::size_t>(source.size(), UINT_MAX));
        z_.next_out = destination.data();
        z_.avail_out = uInt(std::min<std::size_t>(destination.size(), UINT_MAX));
        const int status = inflate(&z_, Z_NO_FLUSH);
        // zlib moved its pointers past what it used, so the distance from the old front is the
        // count to drop.
        source = source.subspan(std::size_t(z_.next_in - source.data()));
        destination = destination.subspan(std::size_t(z_.next_out - destination.data()));
        // total_out adds up over all steps, so the limit applies to the stream and not to a single
        // call.
        if (z_.total_out > decompressedSizeLimit) return CompressionStatus::error;
        if (status == Z_STREAM_END) return CompressionStatus::end;
        // Z_BUF_ERROR: no progress possible with what is there; more input may follow.
        if (status == Z_OK || status == Z_BUF_ERROR) return CompressionStatus::ok;
        return CompressionStatus::error;
    }

private:
    z_stream z_{};
    bool ready_ = false;
};

class LzmaStream final : public CompressionStream {
public:
    // Without the flag for concatenated streams, decoding ends after the first xz stream.
    LzmaStream() { ready_ = lzma_stream_decoder(&s_, UINT64_MAX, 0) == LZMA_OK; }
    // Needs no check of ready_: lzma_end accepts a stream that was only set to LZMA_STREAM_INIT.
    ~LzmaStream() override { lzma_end(&s_); }
    bool ready() const { return ready_; }

    CompressionStatus process(Bytes& source, std::span<std::uint8_t>& destination) override {
        s_.next_in = source.data();
        s_.avail_in = source.size();
        s_.next_out = destination.data();
        s_.avail_out = destination.size();
        const lzma_ret status = lzma_code(&s_, LZMA_RUN);
        source = source.subspan(std::size_t(s_.next_in - source.data()));
        destination = destination.subspan(std::size_t(s_.next_out - destination.data()));
        if (s_.total_out > decompressedSizeLimit) return CompressionStatus::error;
        if (status == LZMA_STREAM_END) return CompressionStatus::end;
        // LZMA_BUF_ERROR means repeated calls made no progress; it is not fatal, and decoding can
        // go on with more input or space.
        if (status == LZMA_OK || status == LZMA_BUF_ERROR) return CompressionStatus::ok;
        return CompressionStatus::error;
    }

private:
    lzma_stream s_ = LZMA_STREAM_INIT;
    bool ready_ = false;
};

// The one-shot form of a streaming decoder: one output buffer that grows until the stream
// ends, instead of the fixed-size steps of a caller's loop.
std::optional<std::vector<std::uint8_t>> decodeGrowing(CompressionStream& stream, Bytes source, std::size_t limit) {
    // Starts at four times the source, but at least 4096 bytes and at most the limit: 1000 bytes
    // of source give 4096, 10000 give 40000.
    std::vector<std::uint8_t> out(std::min(limit, std::max<std::size_t>(4 * source.size(), 4096)));
    std::size_t written = 0;
    while (true) {
        // Taken anew each round, because the resize below may move the buffer.
        std::span<std::uint8_t> free(out.data() + written, out.size() - written);
        const std::size_t before = free.size(), sourceBefore = source.size();
        const auto status = stream.process(source, free);
        written += before - free.size();
        if (status == CompressionStatus::end) break;
        if (status == CompressionStatus::error) return std::nullopt;
        if (free.empty()) {
            // A full buffer without the end in sight is doubled, 4096 to 8192 and so on, until the
            // limit stops it.
            if (out.size() >= limit) return std::nullopt;
            out.resize(std::min(limit, out.size() * 2));
        } else if (source.size() == sourceBefore && before == free.size()) {
            return std::nullopt;  // ran out of input before the end
        }
    }
    out.resize(written);
    return out;
}

}  // namespace

std::unique_ptr<CompressionStream> CompressionStream::make(CompressionOperation operation, int algorithm) {
    if (operation != CompressionOperation::decode) return nullptr;
    // The enum has a fixed underlying type, so casting an unknown number is well defined; it
    // matches no case and ends in the null return.
    switch (CompressionAlgorithm(algorithm)) {
        case CompressionAlgorithm::lz4: return std::make_unique<BlockStream>(decodeLz4Block);
        case CompressionAlgorithm::lzfse: return std::make_unique<BlockStream>(detail::lzfseDecodeBlock);
        case CompressionAlgorithm::zlib: {
            auto s = std::make_unique<ZlibStream>();
            if (!s->ready()) return nullptr;
            return s;
        }
        case CompressionAlgorithm::lzma: {
            auto s = std::make_unique<LzmaStream>();
            if (!s->ready()) return nullptr;
            return s;
        }
    }
    return nullptr;
}

std::optional<std::vector<std::uint8_t>> decompress(Bytes source, CompressionAlgorithm algorithm, std::size_t limit) {
    // A caller can lower the limit but not raise it above the common one.
    limit = std::min(limit, decompressedSizeLimit);
    switch (algorithm) {
        case CompressionAlgorithm::zlib:
        case CompressionAlgorithm::lzma: {
            auto stream = CompressionStream::make(CompressionOperation::decode, int(algorithm));
            if (!stream) return std::nullopt;
            return decodeGrowing(*stream, source, limit);
        }
        case CompressionAlgorithm::lz4: return detail::decodeBlocks(decodeLz4Block, source, limit);
        case CompressionAlgorithm::lzfse: return detail::lzfseDecode(source, limit);
    }
    return std::nullopt;
}

}  // namespace ns
