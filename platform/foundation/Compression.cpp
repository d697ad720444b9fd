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

enum class WholeEnd { complete, truncated, malformed };

std::uint32_t le32(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

constexpr std::uint32_t magic(const char (&m)[5]) {
    return std::uint32_t(std::uint8_t(m[0])) | std::uint32_t(std::uint8_t(m[1])) << 8 |
           std::uint32_t(std::uint8_t(m[2])) << 16 | std::uint32_t(std::uint8_t(m[3])) << 24;
}

// The platform's LZ4 block framing; each compressed block may copy from the 64 KiB of
// output before it, so the output so far serves as the block's dictionary.
WholeEnd decodeLz4Blocks(Bytes in, std::size_t limit, std::vector<std::uint8_t>& out) {
    constexpr std::size_t window = 64 * 1024;
    std::size_t at = 0;
    while (true) {
        if (in.size() - at < 4) return WholeEnd::truncated;
        const std::uint32_t blockMagic = le32(in, at);
        if (blockMagic == magic("bv4$")) return WholeEnd::complete;
        if (blockMagic == magic("bv4-")) {
            if (in.size() - at < 8) return WholeEnd::truncated;
            const std::uint32_t size = le32(in, at + 4);
            at += 8;
            if (size > limit - out.size()) return WholeEnd::malformed;
            if (in.size() - at < size) return WholeEnd::truncated;
            out.insert(out.end(), in.begin() + std::ptrdiff_t(at), in.begin() + std::ptrdiff_t(at + size));
            at += size;
        } else if (blockMagic == magic("bv41")) {
            if (in.size() - at < 12) return WholeEnd::truncated;
            const std::uint32_t decoded = le32(in, at + 4), encoded = le32(in, at + 8);
            at += 12;
            if (decoded > limit - out.size() || decoded > INT_MAX || encoded > INT_MAX) return WholeEnd::malformed;
            if (in.size() - at < encoded) return WholeEnd::truncated;
            const std::size_t start = out.size();
            out.resize(start + decoded);
            const std::size_t dictionary = std::min(start, window);
            const int written = LZ4_decompress_safe_usingDict(
                reinterpret_cast<const char*>(in.data() + at), reinterpret_cast<char*>(out.data() + start), int(encoded),
                int(decoded), reinterpret_cast<const char*>(out.data() + start - dictionary), int(dictionary));
            if (written < 0 || std::uint32_t(written) != decoded) return WholeEnd::malformed;
            at += encoded;
        } else {
            return WholeEnd::malformed;
        }
    }
}

WholeEnd decodeLzfse(Bytes in, std::size_t limit, std::vector<std::uint8_t>& out) {
    bool truncated = false;
    auto decoded = detail::lzfseDecode(in, limit, &truncated);
    if (!decoded) return truncated ? WholeEnd::truncated : WholeEnd::malformed;
    out = std::move(*decoded);
    return WholeEnd::complete;
}

using WholeDecoder = WholeEnd (*)(Bytes, std::size_t, std::vector<std::uint8_t>&);

// LZ4 and LZFSE: the input is gathered until it holds a whole stream, then decoded at once.
class WholeStream final : public CompressionStream {
public:
    explicit WholeStream(WholeDecoder decode) : decode_(decode) {}

    CompressionStatus process(Bytes& source, std::span<std::uint8_t>& destination) override {
        if (failed_) return CompressionStatus::error;
        if (!decoded_) {
            input_.insert(input_.end(), source.begin(), source.end());
            source = source.subspan(source.size());
            switch (decode_(input_, decompressedSizeLimit, output_)) {
                case WholeEnd::truncated: output_.clear(); return CompressionStatus::ok;
                case WholeEnd::malformed: failed_ = true; return CompressionStatus::error;
                case WholeEnd::complete: decoded_ = true; input_ = {}; break;
            }
        }
        const std::size_t n = std::min(destination.size(), output_.size() - handedOut_);
        if (n > 0) std::memcpy(destination.data(), output_.data() + handedOut_, n);
        handedOut_ += n;
        destination = destination.subspan(n);
        return handedOut_ == output_.size() ? CompressionStatus::end : CompressionStatus::ok;
    }

private:
    WholeDecoder decode_;
    std::vector<std::uint8_t> input_, output_;
    std::size_t handedOut_ = 0;
    bool decoded_ = false, failed_ = false;
};

class ZlibStream final : public CompressionStream {
public:
    ZlibStream() { ready_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK; }
    ~ZlibStream() override {
        if (ready_) inflateEnd(&z_);
    }
    bool ready() const { return ready_; }

    CompressionStatus process(Bytes& source, std::span<std::uint8_t>& destination) override {
        z_.next_in = const_cast<Bytef*>(source.data());
        z_.avail_in = uInt(std::min<std::size_t>(source.size(), UINT_MAX));
        z_.next_out = destination.data();
        z_.avail_out = uInt(std::min<std::size_t>(destination.size(), UINT_MAX));
        const int status = inflate(&z_, Z_NO_FLUSH);
        source = source.subspan(std::size_t(z_.next_in - source.data()));
        destination = destination.subspan(std::size_t(z_.next_out - destination.data()));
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
    LzmaStream() { ready_ = lzma_stream_decoder(&s_, UINT64_MAX, 0) == LZMA_OK; }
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
    std::vector<std::uint8_t> out(std::min(limit, std::max<std::size_t>(4 * source.size(), 4096)));
    std::size_t written = 0;
    while (true) {
        std::span<std::uint8_t> free(out.data() + written, out.size() - written);
        const std::size_t before = free.size(), sourceBefore = source.size();
        const auto status = stream.process(source, free);
        written += before - free.size();
        if (status == CompressionStatus::end) break;
        if (status == CompressionStatus::error) return std::nullopt;
        if (free.empty()) {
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
    switch (CompressionAlgorithm(algorithm)) {
        case CompressionAlgorithm::lz4: return std::make_unique<WholeStream>(decodeLz4Blocks);
        case CompressionAlgorithm::lzfse: return std::make_unique<WholeStream>(decodeLzfse);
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
    limit = std::min(limit, decompressedSizeLimit);
    std::vector<std::uint8_t> out;
    switch (algorithm) {
        case CompressionAlgorithm::zlib:
        case CompressionAlgorithm::lzma: {
            auto stream = CompressionStream::make(CompressionOperation::decode, int(algorithm));
            if (!stream) return std::nullopt;
            return decodeGrowing(*stream, source, limit);
        }
        case CompressionAlgorithm::lz4:
            if (decodeLz4Blocks(source, limit, out) != WholeEnd::complete) return std::nullopt;
            return out;
        case CompressionAlgorithm::lzfse: return detail::lzfseDecode(source, limit);
    }
    return std::nullopt;
}

}  // namespace ns
