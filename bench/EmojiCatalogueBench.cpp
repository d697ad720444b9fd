// The start-up decode of the embedded emoji catalogue, step by step and as a whole:
// base64 → message → entries → manager.
#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"

#include <benchmark/benchmark.h>

namespace {

// DoNotOptimize makes the result count as used, so the compiler cannot drop the decode.
void base64ToBytes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(emojis::base64Decode(emojis::base64EmojiProtoBuff));
}
BENCHMARK(base64ToBytes)->Unit(benchmark::kMillisecond);

void bytesToMessage(benchmark::State& state) {
    // Decoded once outside the loop, so the base64 step is not part of this time.
    const auto bytes = emojis::base64Decode(emojis::base64EmojiProtoBuff);
    for (auto _ : state) benchmark::DoNotOptimize(emojis::decodeJovuEmojiInfos3Array(bytes));
}
BENCHMARK(bytesToMessage)->Unit(benchmark::kMillisecond);

void messageToEntries(benchmark::State& state) {
    const auto array = emojis::decodeJovuEmojiInfos3Array(emojis::base64Decode(emojis::base64EmojiProtoBuff));
    for (auto _ : state) {
        // Created inside the loop, so allocating and freeing the entries is timed along with
        // converting the rows.
        std::vector<emojis::EmojiInfo3> entries;
        // One allocation up front; without it the repeated growth of the vector would be measured
        // too.
        entries.reserve(std::size_t(array.emojiinfos3_size()));
        for (const auto& row : array.emojiinfos3()) entries.push_back(emojis::emojiInfo(row));
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(messageToEntries)->Unit(benchmark::kMillisecond);

void entriesToManager(benchmark::State& state) {
    // Kept const and passed as an lvalue, so every iteration starts from the same entries.
    const auto entries = emojis::decodeCatalogue(emojis::base64EmojiProtoBuff);
    for (auto _ : state) {
        // The manager is also destroyed within the iteration, so its teardown is part of the time.
        emojis::EmojiInfoManager manager(entries);
        benchmark::DoNotOptimize(manager.all().data());
    }
}
BENCHMARK(entriesToManager)->Unit(benchmark::kMillisecond);

void wholeStartUpDecode(benchmark::State& state) {
    for (auto _ : state) {
        // The decoded entries go in as a temporary, unlike in entriesToManager, so this time need
        // not equal the sum of the steps.
        emojis::EmojiInfoManager manager(emojis::decodeCatalogue(emojis::base64EmojiProtoBuff));
        benchmark::DoNotOptimize(manager.all().data());
    }
}
BENCHMARK(wholeStartUpDecode)->Unit(benchmark::kMillisecond);

}  // namespace
