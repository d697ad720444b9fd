#include "foundation/Compression.h"
#include "foundation/DataFiles.h"
#include "foundation/detail/LzfseDecoder.h"

#include "../../support/Encoders.h"
#include "../../support/StreamedDecode.h"
#include "../../support/TestSupport.h"
#include "tests/ZarpySaver/support/HeapCounting.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// JSON-like text with enough repetition to compress and enough variety to need real codes.
Bytes sampleText(std::size_t size) {
    std::string s;
    for (int k = 0; s.size() < size; ++k)
        s += "{\"code\": \"bag" + std::to_string(k) + "\", \"title\": \"Emoji number " + std::to_string(k * 7919 % 1000) + "\"},\n";
    s.resize(size);
    return bytesOf(s);
}

Bytes deflateRaw(const Bytes& plain) { return bvtest::deflateRaw(plain, 9); }
using bvtest::xz;

void put32(Bytes& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(std::uint8_t(v >> (8 * k)));
}
void putMagic(Bytes& out, const char* m) {
    for (int k = 0; k < 4; ++k) out.push_back(std::uint8_t(m[k]));
}

// The platform's LZ4 framing: compressed blocks of 64 KiB that may refer to the block
// before, one stored block in the middle, the end marker.
Bytes lz4Framed(const Bytes& plain) {
    Bytes out;
    LZ4_stream_t* stream = LZ4_createStream();
    constexpr std::size_t block = 64 * 1024;
    for (std::size_t at = 0, index = 0; at < plain.size(); at += block, ++index) {
        const std::size_t n = std::min(block, plain.size() - at);
        if (index == 1) {
            putMagic(out, "bv4-");
            put32(out, std::uint32_t(n));
            out.insert(out.end(), plain.begin() + std::ptrdiff_t(at), plain.begin() + std::ptrdiff_t(at + n));
            // The decoder's window now holds the stored bytes; so must the encoder's.
            LZ4_loadDict(stream, reinterpret_cast<const char*>(plain.data() + at), int(n));
            continue;
        }
        std::vector<char> encoded(static_cast<std::size_t>(LZ4_compressBound(int(n))));
        const int size = LZ4_compress_fast_continue(stream, reinterpret_cast<const char*>(plain.data() + at), encoded.data(),
                                                    int(n), int(encoded.size()), 1);
        EXPECT_GT(size, 0);
        putMagic(out, "bv41");
        put32(out, std::uint32_t(n));
        put32(out, std::uint32_t(size));
        out.insert(out.end(), encoded.begin(), encoded.begin() + size);
    }
    LZ4_freeStream(stream);
    putMagic(out, "bv4$");
    return out;
}

std::filesystem::path fixtures() { return bvtest::sourceDir() / "tests/platform/foundation/lzfse"; }

// A small destination, so that output spans many steps; all of the source at once by default.
std::optional<Bytes> streamDecode(const Bytes& source, ns::CompressionAlgorithm algorithm,
                                  std::size_t step = SIZE_MAX) {
    return bvtest::streamDecode(source, algorithm, step, 1000);
}

struct Case {
    const char* name;
    ns::CompressionAlgorithm algorithm;
    Bytes encoded;
};

// The text as each library's own encoder gives it.
std::vector<Case> byEachLibrary(const Bytes& plain) {
    return {{"zlib", ns::CompressionAlgorithm::zlib, deflateRaw(plain)},
            {"lzma", ns::CompressionAlgorithm::lzma, xz(plain)},
            {"lz4", ns::CompressionAlgorithm::lz4, lz4Framed(plain)}};
}

TEST(CompressionTest, decodesWhatEachLibraryEncodes) {
    const Bytes plain = sampleText(300'000);
    const auto cases = byEachLibrary(plain);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.encoded.size(), plain.size() / 2);
        EXPECT_EQ(ns::decompress(c.encoded, c.algorithm), plain);
        EXPECT_EQ(streamDecode(c.encoded, c.algorithm), plain);
    }
}

// Each block comes out as soon as it is whole, before the rest of the stream arrives: the
// stream is decoded as it comes, not gathered and decoded again at every step.
TEST(CompressionTest, blocksComeOutBeforeTheStreamEnds) {
    const Bytes plain = sampleText(300'000);
    auto cases = byEachLibrary(plain);
    cases.push_back({"lzfse", ns::CompressionAlgorithm::lzfse, ns::readData(fixtures() / "large-json.lzfse")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = ns::CompressionStream::make(ns::CompressionOperation::decode, int(c.algorithm));
        std::span<const std::uint8_t> in(c.encoded.data(), c.encoded.size() * 9 / 10);
        Bytes out(1 << 20);
        std::span<std::uint8_t> free(out);
        EXPECT_EQ(stream->process(in, free), ns::CompressionStatus::ok);
        EXPECT_TRUE(in.empty());
        EXPECT_GT(out.size() - free.size(), 32'000u);
    }
}

// The same bytes and the same refusals whatever the size of the steps, one byte included.
TEST(CompressionTest, everyStepSizeGivesTheSameResult) {
    const Bytes plain = sampleText(100'000);
    const auto large = ns::readData(fixtures() / "large-json.lzfse");
    auto cases = byEachLibrary(plain);
    cases.push_back({"lzfse", ns::CompressionAlgorithm::lzfse, large});
    cases.push_back(
        {"lzfse cut", ns::CompressionAlgorithm::lzfse, ns::readData(fixtures() / "truncated-large-json.lzfse")});
    Bytes damagedLzfse = large, damagedLz4 = lz4Framed(plain);
    damagedLzfse[large.size() / 2] ^= 0x5A;
    damagedLz4[12] = damagedLz4[13] = 0xFF;
    cases.push_back({"lzfse damaged", ns::CompressionAlgorithm::lzfse, damagedLzfse});
    cases.push_back({"lz4 damaged", ns::CompressionAlgorithm::lz4, damagedLz4});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto whole = ns::decompress(c.encoded, c.algorithm);
        for (std::size_t step : {std::size_t(1), std::size_t(3), std::size_t(64), std::size_t(4096), SIZE_MAX}) {
            SCOPED_TRACE(step);
            EXPECT_TRUE(streamDecode(c.encoded, c.algorithm, step) == whole);
        }
    }
}

TEST(CompressionTest, refusesTruncatedAndDamagedStreams) {
    const Bytes plain = sampleText(50'000);
    auto cases = byEachLibrary(plain);
    cases.push_back({"lzfse", ns::CompressionAlgorithm::lzfse, ns::readData(fixtures() / "bags-json.lzfse")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes half(c.encoded.begin(), c.encoded.begin() + std::ptrdiff_t(c.encoded.size() / 2));
        EXPECT_EQ(ns::decompress(half, c.algorithm), std::nullopt);
        EXPECT_EQ(streamDecode(half, c.algorithm), std::nullopt);
        Bytes garbage = c.encoded;
        for (std::size_t k = 0; k < std::min<std::size_t>(garbage.size(), 16); ++k) garbage[k] ^= 0x5A;
        EXPECT_EQ(ns::decompress(garbage, c.algorithm), std::nullopt);
    }
}

TEST(CompressionTest, outputBeyondTheLimitIsRefused) {
    const Bytes zeros(200'000, 0);
    EXPECT_EQ(ns::decompress(deflateRaw(zeros), ns::CompressionAlgorithm::zlib, 100'000), std::nullopt);
    EXPECT_EQ(ns::decompress(xz(zeros), ns::CompressionAlgorithm::lzma, 100'000), std::nullopt);
    EXPECT_EQ(ns::decompress(lz4Framed(zeros), ns::CompressionAlgorithm::lz4, 100'000), std::nullopt);
    const auto lzfse = ns::readData(fixtures() / "zeros-1mib.lzfse");
    EXPECT_EQ(ns::decompress(lzfse, ns::CompressionAlgorithm::lzfse, 1'000'000), std::nullopt);
    EXPECT_EQ(ns::decompress(lzfse, ns::CompressionAlgorithm::lzfse, 1 << 20).value_or(Bytes{}).size(), std::size_t(1) << 20);
    // A stored block that claims more than the limit is refused before anything is copied.
    Bytes claim;
    putMagic(claim, "bvx-");
    put32(claim, 0xFFFFFFF0u);
    EXPECT_EQ(ns::decompress(claim, ns::CompressionAlgorithm::lzfse), std::nullopt);
}

TEST(CompressionTest, encodingIsNotOffered) {
    EXPECT_EQ(ns::CompressionStream::make(ns::CompressionOperation::encode, 0x205), nullptr);
    EXPECT_EQ(ns::CompressionStream::make(ns::CompressionOperation::decode, 0x999), nullptr);
}

// Streams written by the format's reference encoder (see lzfse/README.md).
TEST(LzfseDecoderTest, decodesTheReferenceStreams) {
    for (const char* name : {"one-byte", "small-json", "lzvn-json", "exactly-4096", "bags-json", "random-bytes",
                             "large-json", "zeros-1mib"}) {
        SCOPED_TRACE(name);
        const auto encoded = ns::readData(fixtures() / (std::string(name) + ".lzfse"));
        const auto plain = ns::readData(fixtures() / (std::string(name) + ".plain"));
        const auto decoded = ns::decompress(encoded, ns::CompressionAlgorithm::lzfse);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(*decoded == plain);
        for (std::size_t step : {std::size_t(1), std::size_t(5), std::size_t(777), SIZE_MAX}) {
            SCOPED_TRACE(step);
            EXPECT_TRUE(streamDecode(encoded, ns::CompressionAlgorithm::lzfse, step) == plain);
        }
    }
}

TEST(LzfseDecoderTest, refusesTheTruncatedStreamAsTruncated) {
    const auto cut = ns::readData(fixtures() / "truncated-large-json.lzfse");
    bool truncated = false;
    EXPECT_EQ(ns::detail::lzfseDecode(cut, ns::decompressedSizeLimit, &truncated), std::nullopt);
    EXPECT_TRUE(truncated);
    // Every shorter cut of a small stream ends the same way, never with output.
    const auto whole = ns::readData(fixtures() / "lzvn-json.lzfse");
    for (std::size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        std::span<const std::uint8_t> prefix(whole.data(), n);
        EXPECT_EQ(ns::detail::lzfseDecode(prefix, ns::decompressedSizeLimit), std::nullopt);
    }
}

// Each fault in a hand-made block; all must end in a refusal, not in a read outside the input.
TEST(LzfseDecoderTest, refusesMalformedBlocks) {
    auto stream = [](std::initializer_list<std::uint8_t> body) {
        Bytes b(body);
        putMagic(b, "bvx$");
        return b;
    };
    struct Case { const char* name; Bytes stream; };
    const Case cases[] = {
        {"unknown magic", stream({'b', 'v', 'x', '9', 0, 0, 0, 0})},
        {"stored block longer than the input", stream({'b', 'v', 'x', '-', 9, 0, 0, 0, 'a'})},
        // LZVN: a match before any output, a distance beyond the output, no end opcode.
        {"lzvn match into nothing", stream({'b', 'v', 'x', 'n', 3, 0, 0, 0, 10, 0, 0, 0, 0x00, 0x01, 0x06, 0, 0, 0, 0, 0, 0, 0})},
        {"lzvn distance too far", stream({'b', 'v', 'x', 'n', 5, 0, 0, 0, 11, 0, 0, 0, 0x40, 0x05, 'a', 0x06, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"lzvn without end", stream({'b', 'v', 'x', 'n', 1, 0, 0, 0, 2, 0, 0, 0, 0xE1, 'a'})},
        {"lzvn more than declared", stream({'b', 'v', 'x', 'n', 1, 0, 0, 0, 11, 0, 0, 0, 0xE2, 'a', 'b', 0x06, 0, 0, 0, 0, 0, 0, 0})},
        {"lzvn undefined opcode", stream({'b', 'v', 'x', 'n', 1, 0, 0, 0, 9, 0, 0, 0, 0x1E, 0x06, 0, 0, 0, 0, 0, 0, 0})},
        {"lzvn payload beyond input", stream({'b', 'v', 'x', 'n', 1, 0, 0, 0, 0xFF, 0, 0, 0, 0xE1, 'a'})},
        {"v2 header size below its fixed part", stream({'b', 'v', 'x', '2', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ns::decompress(c.stream, ns::CompressionAlgorithm::lzfse), std::nullopt);
        EXPECT_EQ(streamDecode(c.stream, ns::CompressionAlgorithm::lzfse, 1), std::nullopt);
    }
    // Flipping any byte of a real FSE block's header or payload is caught or decodes to
    // something; either way it stays inside the buffers (the sanitizer preset checks that).
    const auto good = ns::readData(fixtures() / "bags-json.lzfse");
    for (std::size_t k = 0; k < good.size(); k += 7) {
        Bytes bad = good;
        bad[k] ^= 0xFF;
        (void)ns::decompress(bad, ns::CompressionAlgorithm::lzfse);
    }
}

// A hostile block's literal count (see lzfse/README.md) is refused before anything is
// allocated for it: here an allocation of that size fails, as it may on a small machine.
TEST(LzfseDecoderTest, refusesALiteralCountTheBlockCannotHoldBeforeAllocating) {
    const auto hostile = ns::readData(fixtures() / "v1-huge-literal-count.lzfse");
    ASSERT_EQ(hostile.size(), 1038u);
    struct Disarm {
        ~Disarm() { savertest::failNextAllocationOnThisThread(SIZE_MAX); }
    } disarm;
    const std::size_t large = std::size_t(64) << 20;
    savertest::failNextAllocationOnThisThread(large);
    EXPECT_EQ(ns::decompress(hostile, ns::CompressionAlgorithm::lzfse), std::nullopt);
    savertest::failNextAllocationOnThisThread(large);
    EXPECT_EQ(streamDecode(hostile, ns::CompressionAlgorithm::lzfse), std::nullopt);
    savertest::failNextAllocationOnThisThread(large);
    EXPECT_EQ(streamDecode(hostile, ns::CompressionAlgorithm::lzfse, 1), std::nullopt);
}

// A block of the uncompressed-header version, rebuilt from the packed header of a
// reference stream: both versions carry the same fields.
TEST(LzfseDecoderTest, decodesTheUncompressedHeaderVersion) {
    const auto v2 = ns::readData(fixtures() / "exactly-4096.lzfse");
    const auto plain = ns::readData(fixtures() / "exactly-4096.plain");
    ASSERT_EQ(std::memcmp(v2.data(), "bvx2", 4), 0);
    auto u64 = [&](std::size_t at) {
        std::uint64_t v = 0;
        for (int k = 7; k >= 0; --k) v = v << 8 | v2[at + std::size_t(k)];
        return v;
    };
    auto field = [](std::uint64_t v, int offset, int bits) { return std::uint32_t((v >> offset) & ((1ull << bits) - 1)); };
    const std::uint64_t p0 = u64(8), p1 = u64(16), p2 = u64(24);
    const std::uint32_t headerSize = field(p2, 0, 32);
    // Frequencies: the same prefix code the decoder reads, decoded again here.
    std::vector<std::uint16_t> freq;
    std::uint32_t accum = 0;
    int count = 0;
    std::size_t at = 32;
    while (freq.size() < 360) {
        while (at < headerSize && count <= 24) {
            accum |= std::uint32_t(v2[at++]) << count;
            count += 8;
        }
        const std::uint32_t low = accum & 31;
        int n;
        std::uint16_t value;
        if ((low & 1) == 0) { n = 2; value = std::uint16_t((low >> 1) & 1 ? 1 : 0); }
        else if ((low & 3) == 1) { n = 3; value = std::uint16_t((low >> 2) & 1 ? 3 : 2); }
        else if ((low & 7) == 3) { n = 5; value = std::uint16_t(4 + ((low >> 3) & 3)); }
        else if ((low & 15) == 7) { n = 8; value = std::uint16_t(8 + ((accum >> 4) & 0xF)); }
        else { n = 14; value = std::uint16_t(24 + ((accum >> 4) & 0x3FF)); }
        freq.push_back(value);
        accum >>= n;
        count -= n;
    }
    Bytes v1;
    putMagic(v1, "bvx1");
    put32(v1, std::uint32_t(plain.size()));
    const std::uint32_t literalPayload = field(p0, 20, 20), lmdPayload = field(p1, 40, 20);
    for (std::uint32_t v : {literalPayload + lmdPayload, field(p0, 0, 20), field(p0, 40, 20), literalPayload, lmdPayload,
                            std::uint32_t(int(field(p0, 60, 3)) - 7)})
        put32(v1, v);
    auto put16 = [&](std::uint32_t v) { v1.push_back(std::uint8_t(v)); v1.push_back(std::uint8_t(v >> 8)); };
    for (int k = 0; k < 4; ++k) put16(field(p1, 10 * k, 10));
    put32(v1, std::uint32_t(int(field(p1, 60, 3)) - 7));
    put16(field(p2, 32, 10));
    put16(field(p2, 42, 10));
    put16(field(p2, 52, 10));
    for (auto f : freq) put16(f);
    v1.resize(772, 0);
    v1.insert(v1.end(), v2.begin() + headerSize, v2.end());
    EXPECT_TRUE(ns::decompress(v1, ns::CompressionAlgorithm::lzfse) == plain);
}

}  // namespace
