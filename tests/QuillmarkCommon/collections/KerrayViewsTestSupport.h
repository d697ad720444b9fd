// Keyed tiles for the Kerray view tests: equal by key, with a value to sort by and a
// flag to filter on.
#pragma once

#include <algorithm>
#include <random>
#include <set>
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

// Positions as "[0,2,5]".
inline std::string positions(const std::vector<qm::Int>& list) {
    std::string out;
    for (const auto p : list) out += (out.empty() ? "" : ",") + std::to_string(p);
    return "[" + out + "]";
}

// Seeded tiles and changes for the tests that drive a base through many random steps;
// one seed always gives the same run.
class RandomTiles {
public:
    explicit RandomTiles(unsigned seed) : random_(seed) {}

    qm::Int below(qm::Int n) { return n <= 0 ? qm::Int{0} : static_cast<qm::Int>(random_() % n); }
    // A tile of a key not used before.
    Tile fresh() { return Tile(nextKey_++, static_cast<int>(below(20)), below(2) == 1); }
    // One to four fresh tiles.
    std::vector<Tile> block() {
        std::vector<Tile> tiles;
        for (qm::Int i = below(4); i >= 0; --i) tiles.push_back(fresh());
        return tiles;
    }
    // The same key, with its value or flag or both perhaps changed.
    Tile changed(Tile t) {
        if (below(2)) t.value = static_cast<int>(below(20));
        if (below(2)) t.flag = !t.flag;
        return t;
    }
    // min(k, n) distinct positions below n, ascending.
    std::vector<qm::Int> distinct(qm::Int k, qm::Int n) {
        std::set<qm::Int> picked;
        while (static_cast<qm::Int>(picked.size()) < std::min(k, n)) picked.insert(below(n));
        return {picked.begin(), picked.end()};
    }
    // Once in `oneIn` steps: mostly new content for the base, now and then none at all.
    template <typename Base>
    void sometimesReplaceContent(Base& base, qm::Int oneIn) {
        if (below(oneIn)) return;
        std::vector<Tile> content;
        for (qm::Int i = below(10); i > 0; --i) content.push_back(fresh());
        if (below(5) == 0) base.removeAll();
        else base.replaceContent(content);
    }

private:
    std::mt19937 random_;
    int nextKey_ = 0;
};

}  // namespace viewtest
