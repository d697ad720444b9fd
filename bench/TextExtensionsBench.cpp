// The sorted-collection search on a million elements (it should stay near 20 predicate
// calls), and escaping and entity decoding of a 64 KiB text.
#include "QuillmarkAll/text/RandomAccessCollection+Quillmark.h"
#include "QuillmarkAll/text/String+Escaping.h"
#include "QuillmarkAll/text/String+HTML.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

// Times the search for an insertion index in a sorted vector, and JSON escaping and HTML decoding
// of one sample text. The vector holds 0 to 1,048,575, so each searched value sits at the index
// equal to itself. The text benchmarks build their sample before the timed loop and report
// throughput in input bytes.
void BM_insertionIndexOf(benchmark::State& state) {
    std::vector<int> sorted(1 << 20);
    std::iota(sorted.begin(), sorted.end(), 0);
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::insertionIndexOf(sorted, value));
        // The mask wraps the value into the vector's range: 1,045,308 + 7,919 = 1,053,227 becomes
        // 4,651. As the step is odd and the range a power of two, every value comes up before one
        // repeats.
        value = (value + 7919) & ((1 << 20) - 1);
    }
}
BENCHMARK(BM_insertionIndexOf);

std::string sample() {
    std::string text;
    while (text.size() < 65536) text += "a \"quoted\" <b>bold</b> &amp; caf\xC3\xA9 line\r\n\t&#x1F600; ";
    return text;
}

void BM_stringEncodedForJson(benchmark::State& state) {
    const std::string text = sample();
    for (auto _ : state) benchmark::DoNotOptimize(qm::stringEncodedForJson(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_stringEncodedForJson);

void BM_decodeHTML(benchmark::State& state) {
    const std::string text = sample();
    for (auto _ : state) benchmark::DoNotOptimize(qm::decodeHTML(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_decodeHTML);

}  // namespace
