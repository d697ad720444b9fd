// Keyed tiles for the Kerray view tests: equal by key, with a value to sort by and a
// flag to filter on.
#pragma once

#include <string>
#include <vector>

#include "QuillmarkAll/collections/KeyedElement.h"
#include "QuillmarkAll/collections/NamedSortBlock.h"

namespace viewtest {

struct Tile : qm::HashableKeyedElement<Tile> {
    using KeyType = int;
    int id = 0;
    int value = 0;
    bool flag = false;
    Tile() = default;
    Tile(int i, int v, bool f) : id(i), value(v), flag(f) {}
    int key() const { return id; }
    std::string description() const { return std::to_string(id); }
    // The whole content, for comparing what equality by key does not see.
    std::string full() const { return std::to_string(id) + ":" + std::to_string(value) + (flag ? "+" : "-"); }
};

inline std::string full(const std::vector<Tile>& tiles) {
    std::string out;
    for (const auto& t : tiles) out += t.full() + " ";
    return out;
}

inline std::string keys(const std::vector<Tile>& tiles) {
    std::string out;
    for (const auto& t : tiles) out += (out.empty() ? "" : ",") + std::to_string(t.id);
    return out;
}

// By value, ties by key: a total order, so incremental placement and a fresh sort agree.
inline qm::NamedSortBlock<Tile> byValue() {
    return qm::NamedSortBlock<Tile>("byValue", std::nullopt, false,
                                    [](const Tile& a, const Tile& b) { return a.value != b.value ? a.value < b.value : a.id < b.id; });
}

inline bool flagged(const Tile& t) { return t.flag; }

}  // namespace viewtest
