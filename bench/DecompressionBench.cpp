// Decompression of a few megabytes of JSON text: the utility library's 4096-byte step loop
// (qm::uncompressed) against the one-shot decoder of the same stand-in for each algorithm,
// the LZFSE decoder's throughput against zlib's raw inflate of the same content, and the
// stream fed 1, 64 or 4096 bytes a step or all at once, of the text once and eight times:
// "time/byte" (per input byte) does not grow with the length of the stream for any step
// size, because each stream decodes what arrives only once. At one byte a step the cost of
// the call itself is added to every byte, which is more than LZ4 and zlib spend decoding it.
// The text is the LZFSE fixture's JSON eight times over; its LZFSE stream is the
// fixture's blocks repeated, since there is no LZFSE encoder here.
#include "QuillmarkAll/foundation/Data+Compression.h"
#include "foundation/Compression.h"
#include "foundation/DataFiles.h"
#include "tests/support/Encoders.h"
#include "tests/support/StreamedDecode.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int copies = 8;

std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(BLINKVISTA_SOURCE_DIR) / "tests/platform/foundation/lzfse" / name;
}

Bytes repeated(const Bytes& one, int times) {
    Bytes all;
    for (int k = 0; k < times; ++k) all.insert(all.end(), one.begin(), one.end());
    return all;
}

const Bytes& plainText(int times = copies) {
    static const Bytes one = ns::readData(fixture("large-json.plain"));
    static const Bytes all = repeated(one, copies);
    return times == 1 ? one : all;
}

Bytes lzfseStream(int times) {
    Bytes one = ns::readData(fixture("large-json.lzfse"));
    one.resize(one.size() - 4);  // without its end marker
    Bytes all = repeated(one, times);
    for (char c : std::string_view("bvx$")) all.push_back(std::uint8_t(c));
    return all;
}

Bytes deflateRaw(const Bytes& plain) { return bvtest::deflateRaw(plain, 6); }
using bvtest::xz;

void put32(Bytes& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(std::uint8_t(v >> (8 * k)));
}

Bytes lz4Framed(const Bytes& plain) {
    Bytes out;
    LZ4_stream_t* stream = LZ4_createStream();
    constexpr std::size_t block = 64 * 1024;
    std::vector<char> encoded(static_cast<std::size_t>(LZ4_compressBound(int(block))));
    for (std::size_t at = 0; at < plain.size(); at += block) {
        const std::size_t n = std::min(block, plain.size() - at);
        const int size = LZ4_compress_fast_continue(stream, reinterpret_cast<const char*>(plain.data() + at),
                                                    encoded.data(), int(n), int(encoded.size()), 1);
        for (char c : std::string_view("bv41")) out.push_back(std::uint8_t(c));
        put32(out, std::uint32_t(n));
        put32(out, std::uint32_t(size));
        out.insert(out.end(), encoded.begin(), encoded.begin() + size);
    }
    LZ4_freeStream(stream);
    for (char c : std::string_view("bv4$")) out.push_back(std::uint8_t(c));
    return out;
}

Bytes encode(qm::Compression c, int times) {
    switch (c) {
        case qm::Compression::lz4: return lz4Framed(plainText(times));
        case qm::Compression::zlib: return deflateRaw(plainText(times));
        case qm::Compression::lzma: return xz(plainText(times));
        case qm::Compression::lzfse: return lzfseStream(times);
    }
    return {};
}

// The text's stream, of the text once or `copies` times.
const Bytes& encoded(qm::Compression c, int times = copies) {
    static std::map<std::pair<qm::Compression, int>, Bytes> streams;
    auto& stream = streams[{c, times}];
    if (stream.empty()) stream = encode(c, times);
    return stream;
}

void check(const std::optional<Bytes>& out, benchmark::State& state, int times = copies) {
    if (!out || *out != plainText(times)) state.SkipWithError("decoded bytes differ from the text");
}

void BM_StepLoop(benchmark::State& state) {
    const auto c = qm::Compression(state.range(0));
    const Bytes& in = encoded(c);
    check(qm::uncompressed(in, c), state);
    for (auto _ : state) benchmark::DoNotOptimize(qm::uncompressed(in, c));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(plainText().size()));
}

void BM_OneShot(benchmark::State& state) {
    const auto c = qm::Compression(state.range(0));
    const Bytes& in = encoded(c);
    const auto algorithm = ns::CompressionAlgorithm(qm::algorithmIdentifier(c));
    check(ns::decompress(in, algorithm), state);
    for (auto _ : state) benchmark::DoNotOptimize(ns::decompress(in, algorithm));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(plainText().size()));
}

// The caller's loop with the source handed over `step` bytes at a time (0: all at once)
// into a 64 KiB destination.
std::optional<Bytes> streamed(const Bytes& source, ns::CompressionAlgorithm algorithm, std::size_t step) {
    return bvtest::streamDecode(source, algorithm, step == 0 ? SIZE_MAX : step, 64 * 1024);
}

void BM_Streamed(benchmark::State& state) {
    const auto c = qm::Compression(state.range(0));
    const auto step = std::size_t(state.range(1));
    const int times = int(state.range(2));
    const Bytes& in = encoded(c, times);
    const auto algorithm = ns::CompressionAlgorithm(qm::algorithmIdentifier(c));
    check(streamed(in, algorithm, step), state, times);
    for (auto _ : state) benchmark::DoNotOptimize(streamed(in, algorithm, step));
    state.counters["time/byte"] = benchmark::Counter(double(in.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}

// Arguments: the qm::Compression cases lz4, zlib, lzma, lzfse.
BENCHMARK(BM_StepLoop)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneShot)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
// Arguments: the case, the step size (0: all at once) and how many copies of the text.
BENCHMARK(BM_Streamed)->ArgsProduct({{0, 1, 2, 3}, {1, 64, 4096, 0}, {1, copies}})->Unit(benchmark::kMillisecond);

}  // namespace
