// JsonWriter on a tree of about 10 MB, indented and compact, against nlohmann-json's dump
// of the same content with the same indentation.
#include "QuillmarkAll/text/JsonWriter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// Builds the same records twice, as an ns::Object and as an nlohmann ordered_json, and times how
// fast JsonWriter and nlohmann turn their copy into text. The first benchmark that asks for the
// trees builds both in a function-local static, and later ones read the same pair. Each benchmark
// fetches them before its loop, so the building stays untimed, and derives its throughput from the
// length of the text it produced. The two trees must keep equal content and key order, or the
// figures no longer compare.
struct Trees {
    ns::Object object;
    nlohmann::ordered_json json;
};

// 1,000 records of 20 entries each (about 10 MB of compact text), with strings that need escaping.
const Trees& trees() {
    static const Trees shared = [] {
        Trees t;
        ns::Array records;
        nlohmann::ordered_json jsonRecords = nlohmann::ordered_json::array();
        for (int r = 0; r < 1000; ++r) {
            ns::Dictionary record;
            nlohmann::ordered_json jsonRecord = nlohmann::ordered_json::object();
            for (int k = 0; k < 20; ++k) {
                const std::string key = "key" + std::to_string(k);
                // For a three-digit r this is 206 characters, five of which JSON must escape: the
                // tab, two quotes, the backslash and the newline. Each entry holds it twice, so
                // 40,000 copies make up about 8 MB of the output.
                const std::string text = "line " + std::to_string(r) + "\t\"quoted\" \\ path/" + std::string(180, 'x') + "\n";
                ns::Array values{r, k * 0.25, text, true, ns::NSNull{}};
                record.set(key, ns::Dictionary{{"text", text}, {"values", values}});
                // nlohmann turns a braced list into an object when every element is a pair
                // starting with a string, and into an array otherwise, so the five values become
                // an array.
                jsonRecord[key] = {{"text", text}, {"values", {r, k * 0.25, text, true, nullptr}}};
            }
            records.push_back(std::move(record));
            jsonRecords.push_back(std::move(jsonRecord));
        }
        t.object = ns::Dictionary{{"records", std::move(records)}};
        t.json = {{"records", std::move(jsonRecords)}};
        return t;
    }();
    return shared;
}

void writerIndented(benchmark::State& state) {
    const auto& t = trees();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = qm::JsonWriter(std::string("  "), false, std::nullopt).string(t.object);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    // Every pass writes the same tree, so the last length times the passes is the total.
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

void writerCompact(benchmark::State& state) {
    const auto& t = trees();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = qm::JsonWriter(std::nullopt, false, std::nullopt).string(t.object);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

void nlohmannIndented(benchmark::State& state) {
    const auto& t = trees();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The count of spaces per level has to change together with the string in writerIndented.
        auto text = t.json.dump(2);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

void nlohmannCompact(benchmark::State& state) {
    const auto& t = trees();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = t.json.dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(writerIndented)->Unit(benchmark::kMillisecond);
BENCHMARK(writerCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmannIndented)->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmannCompact)->Unit(benchmark::kMillisecond);
