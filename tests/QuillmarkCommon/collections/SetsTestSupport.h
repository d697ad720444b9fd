// A hashable element for the set tests: equal by name, with a version that `update`
// can change.
#pragma once

#include <functional>
#include <string>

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
