// A hashable element for the set tests: equal by name, with a version that `update`
// can change.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace settest {

struct Item {
    std::string name;
    int version = 0;
    Item(const char* n) : name(n) {}
    Item(std::string n, int v) : name(std::move(n)), version(v) {}
    friend bool operator==(const Item& a, const Item& b) { return a.name == b.name; }
    std::string description() const { return name; }
};

}  // namespace settest

template <>
struct std::hash<settest::Item> {
    std::size_t operator()(const settest::Item& i) const { return std::hash<std::string>{}(i.name); }
};

namespace settest {

// The names in a set, sorted, as "{abc}".
inline std::string sorted(const std::unordered_set<Item>& set) {
    std::vector<std::string> names;
    for (const auto& i : set) names.push_back(i.name);
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += n;
    return "{" + out + "}";
}

}  // namespace settest
