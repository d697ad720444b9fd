// Batch changes of a Kerray followed by a sorted view and a filtered set view, against
// the same changes on a plain std::vector with an std::unordered_map beside it.
//
// Where the quadratic scans show: the list `update` and the sequence `remove` find each
// element's position by a linear scan of the Kerray, and the sorted view locates each
// updated or removed element by another linear scan of its own array; `removeAtIndexes`
// and the multiple move erase position by position, shifting the tail each time. Doubling
// the list length (the arguments below, the Kerray holding twice as many elements)
// therefore roughly quadruples BM_KerrayUpdate, BM_KerrayRemoveAtIndexes and
// BM_KerrayMoveMultiple, while the plain baselines grow about linearly. The block append
// is linear for the Kerray; its sorted view pays a binary search and a shift per element.
#include "QuillmarkAll/collections/Kerray.h"
#include "QuillmarkAll/collections/OptionallyFilteredOptionallySortedArray_BasedOnKerray.h"
#include "QuillmarkAll/collections/OptionallyFilteredSet_BasedOnKerray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

struct Item : qm::HashableKeyedElement<Item> {
    using KeyType = int;
    int id = 0;
    int value = 0;
    Item() = default;
    Item(int i, int v) : id(i), value(v) {}
    int key() const { return id; }
};

std::vector<Item> items(int count, int firstKey = 0) {
    std::mt19937 random(7);
    std::vector<Item> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.emplace_back(firstKey + i, static_cast<int>(random() % 1000));
    return out;
}

// A Kerray with the two views the benchmark keeps attached.
struct Followed {
    std::shared_ptr<qm::Kerray<Item>> kerray;
    std::shared_ptr<qm::OptionallyFilteredOptionallySortedArray_BasedOnKerray<Item>> sorted;
    std::shared_ptr<qm::OptionallyFilteredSet_BasedOnKerray<Item>> filtered;

    explicit Followed(const std::vector<Item>& start) : kerray(std::make_shared<qm::Kerray<Item>>(start)) {
        sorted = qm::OptionallyFilteredOptionallySortedArray_BasedOnKerray<Item>::create(
            kerray, {}, qm::NamedSortBlock<Item>("byValue", std::nullopt, false,
                                                 [](const Item& a, const Item& b) { return a.value < b.value; }));
        filtered = qm::OptionallyFilteredSet_BasedOnKerray<Item>::create(kerray, [](const Item& i) { return i.value % 2 == 0; });
    }
};

// The baseline: elements in a vector, their positions by key in a map.
struct Plain {
    std::vector<Item> array;
    std::unordered_map<int, std::size_t> positions;

    explicit Plain(const std::vector<Item>& start) : array(start) { reindex(); }
    void reindex() {
        positions.clear();
        for (std::size_t i = 0; i < array.size(); ++i) positions[array[i].id] = i;
    }
};

std::vector<qm::Int> spreadPositions(int count, int size) {
    std::vector<qm::Int> out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<qm::Int>(i) * size / count);
    return out;
}

// The first k of 2k items, each with a changed value.
std::vector<Item> changedItems(int k) {
    auto changes = items(2 * k);
    for (auto& item : changes) item.value = (item.value * 7 + 3) % 1000;
    changes.resize(static_cast<std::size_t>(k));
    return changes;
}

// Times `body` alone on a fresh Fixture of `startCount` items, built outside the timing.
template <typename Fixture, typename Body>
void timeOnFresh(benchmark::State& state, int startCount, Body body) {
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fixture(items(startCount));
        state.ResumeTiming();
        body(fixture);
    }
}

void BM_KerrayAppendMultiple(benchmark::State& state) {
    const auto batch = items(100'000, 1'000'000);
    timeOnFresh<Followed>(state, 1'000, [&](Followed& followed) {
        followed.kerray->appendMultiple(batch);
        benchmark::DoNotOptimize(followed.sorted->count());
    });
}
BENCHMARK(BM_KerrayAppendMultiple)->Unit(benchmark::kMillisecond);

void BM_PlainAppendMultiple(benchmark::State& state) {
    const auto batch = items(100'000, 1'000'000);
    timeOnFresh<Plain>(state, 1'000, [&](Plain& plain) {
        for (const auto& item : batch)
            if (plain.positions.emplace(item.id, plain.array.size()).second) plain.array.push_back(item);
        benchmark::DoNotOptimize(plain.array.data());
    });
}
BENCHMARK(BM_PlainAppendMultiple)->Unit(benchmark::kMillisecond);

void BM_KerrayUpdate(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const auto changes = changedItems(k);
    timeOnFresh<Followed>(state, 2 * k, [&](Followed& followed) {
        benchmark::DoNotOptimize(followed.kerray->update(changes));
    });
}
BENCHMARK(BM_KerrayUpdate)->Arg(2'500)->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_PlainUpdate(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const auto changes = changedItems(k);
    timeOnFresh<Plain>(state, 2 * k, [&](Plain& plain) {
        for (const auto& item : changes) plain.array[plain.positions.at(item.id)] = item;
        benchmark::DoNotOptimize(plain.array.data());
    });
}
BENCHMARK(BM_PlainUpdate)->Arg(2'500)->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_KerrayRemoveAtIndexes(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const auto positions = spreadPositions(k, 2 * k);
    timeOnFresh<Followed>(state, 2 * k, [&](Followed& followed) {
        benchmark::DoNotOptimize(followed.kerray->removeAtIndexes(positions));
    });
}
BENCHMARK(BM_KerrayRemoveAtIndexes)->Arg(2'500)->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_PlainRemoveAtIndexes(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const auto positions = spreadPositions(k, 2 * k);
    timeOnFresh<Plain>(state, 2 * k, [&](Plain& plain) {
        std::vector<bool> gone(plain.array.size(), false);
        for (const auto p : positions) gone[static_cast<std::size_t>(p)] = true;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < plain.array.size(); ++i)
            if (!gone[i]) plain.array[kept++] = plain.array[i];
        plain.array.resize(kept);
        plain.reindex();
        benchmark::DoNotOptimize(plain.array.data());
    });
}
BENCHMARK(BM_PlainRemoveAtIndexes)->Arg(2'500)->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_KerrayMoveMultiple(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const auto from = spreadPositions(k, 2 * k);
    timeOnFresh<Followed>(state, 2 * k, [&](Followed& followed) {
        followed.kerray->move(from, k / 2);
        benchmark::DoNotOptimize(followed.filtered->count());
    });
}
BENCHMARK(BM_KerrayMoveMultiple)->Arg(2'500)->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_PlainMoveMultiple(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const auto from = spreadPositions(k, 2 * k);
    timeOnFresh<Plain>(state, 2 * k, [&](Plain& plain) {
        std::vector<bool> picked(plain.array.size(), false);
        for (const auto p : from) picked[static_cast<std::size_t>(p)] = true;
        std::vector<Item> moved, rest;
        for (std::size_t i = 0; i < plain.array.size(); ++i) (picked[i] ? moved : rest).push_back(plain.array[i]);
        rest.insert(rest.begin() + k / 2, moved.begin(), moved.end());
        plain.array = std::move(rest);
        plain.reindex();
        benchmark::DoNotOptimize(plain.array.data());
    });
}
BENCHMARK(BM_PlainMoveMultiple)->Arg(2'500)->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
