// Stands in for Foundation's IndexPath (a list of indexes; section and item are the
// first two, as table and collection views use them) and IndexSet (a set of
// non-negative integers, iterated in ascending order).
// Not covered: IndexSet's range views and shifting operations.
#pragma once

#include "foundation/Fatal.h"

#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

namespace ns {

class IndexPath {
public:
    IndexPath() = default;
    IndexPath(std::int64_t section, std::int64_t item) : indexes_{section, item} {}
    explicit IndexPath(std::vector<std::int64_t> indexes) : indexes_(std::move(indexes)) {}

    // Reading section or item of a path with fewer indexes stops, as the platform does.
    std::int64_t section() const { return at(0); }
    std::int64_t item() const { return at(1); }
    const std::vector<std::int64_t>& indexes() const { return indexes_; }
    std::size_t count() const { return indexes_.size(); }

    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;

private:
    std::int64_t at(std::size_t i) const {
        if (i >= indexes_.size()) qm::fatal("Invalid index path for use with UITableView or NSCollectionView");
        return indexes_[i];
    }
    std::vector<std::int64_t> indexes_;
};

class IndexSet {
public:
    IndexSet() = default;
    IndexSet(std::initializer_list<std::int64_t> indexes) {
        for (auto i : indexes) insert(i);
    }

    // A negative index stops, as the platform does.
    void insert(std::int64_t index) {
        if (index < 0) qm::fatal("IndexSet: an index must not be negative");
        members_.insert(index);
    }
    void remove(std::int64_t index) { members_.erase(index); }
    bool contains(std::int64_t index) const { return members_.contains(index); }
    std::size_t count() const { return members_.size(); }
    bool isEmpty() const { return members_.empty(); }
    auto begin() const { return members_.begin(); }
    auto end() const { return members_.end(); }

    friend bool operator==(const IndexSet&, const IndexSet&) = default;

private:
    std::set<std::int64_t> members_;
};

}  // namespace ns
