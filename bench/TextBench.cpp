// Grapheme segmentation of a large mixed text, and a canonically hashed set of every emoji
// sequence in Unicode's emoji-test.txt.
#include "QuillmarkAll/text/Hashable.h"
#include "QuillmarkAll/text/String+Scalars.h"
#include "text/Characters.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Times splitting text into characters, counting them, and building a hash set of emoji strings.
// catalogueEmoji reads the emoji list from a system file once and keeps it in a static; mixedText
// builds its text from that list, also once, and two benchmarks share it. Reading and building
// happen before the timed loops. If the file can't be opened the list is empty: the mixed text
// then repeats a single emoji, and the set benchmark runs on no items.
const std::vector<std::string>& catalogueEmoji() {
    static const std::vector<std::string> emoji = [] {
        std::vector<std::string> out;
        std::ifstream in("/usr/share/unicode/emoji/emoji-test.txt");
        for (std::string line; std::getline(in, line);) {
            const auto semicolon = line.find(';');
            if (line.empty() || line[0] == '#' || semicolon == std::string::npos) continue;
            std::string column = line.substr(0, semicolon);
            // Cuts the padding before the semicolon. For a column of spaces only, find_last_not_of
            // returns npos, and npos + 1 wraps to 0, so the whole column is erased.
            column.erase(column.find_last_not_of(' ') + 1);
            if (auto s = qm::stringFromScalarsHexString(column, "", " ")) out.push_back(*s);
        }
        return out;
    }();
    return emoji;
}

// About 1 MB of emoji between words, accented letters and line ends.
const std::string& mixedText() {
    static const std::string text = [] {
        const auto& emoji = catalogueEmoji();
        std::string out;
        // The size is checked before each round, so the text ends with a whole round, at or just
        // past 1,048,576 bytes.
        for (std::size_t i = 0; out.size() < (1u << 20); ++i) {
            out += emoji.empty() ? std::string("\U0001F600") : emoji[i % emoji.size()];
            // CR LF, and e with a combining accent, are each two code points but one grapheme, so
            // the segmentation has pairs to join outside the emoji too.
            out += (i % 3 == 0) ? " caf\u00E9 " : (i % 3 == 1 ? " word\r\n" : " e\u0301 ");
        }
        return out;
    }();
    return text;
}

void BM_CharactersOfMixedText(benchmark::State& state) {
    const std::string& text = mixedText();
    for (auto _ : state) benchmark::DoNotOptimize(text::characters(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CharactersOfMixedText)->Unit(benchmark::kMillisecond);

void BM_CharacterCountOfMixedText(benchmark::State& state) {
    const std::string& text = mixedText();
    for (auto _ : state) benchmark::DoNotOptimize(text::characterCount(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CharacterCountOfMixedText)->Unit(benchmark::kMillisecond);

void BM_CharacterCountOfAsciiText(benchmark::State& state) {
    const std::string text(1u << 20, 'a');
    for (auto _ : state) benchmark::DoNotOptimize(text::characterCount(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CharacterCountOfAsciiText)->Unit(benchmark::kMillisecond);

void BM_CanonicalSetOfCatalogueEmoji(benchmark::State& state) {
    const auto& emoji = catalogueEmoji();
    for (auto _ : state) {
        // Built anew in each iteration, so copying the strings and destroying the set are timed
        // along with the hashing.
        qm::HashSet<std::string> set(emoji.begin(), emoji.end());
        benchmark::DoNotOptimize(set.size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * emoji.size()));
}
BENCHMARK(BM_CanonicalSetOfCatalogueEmoji)->Unit(benchmark::kMicrosecond);

}  // namespace
