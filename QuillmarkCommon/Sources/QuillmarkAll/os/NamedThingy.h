// A value with a name to show beside it, such as an emoji with its catalogue name.
#pragma once

#include <string>
#include <utility>

namespace qm {

// Made value first (`NamedThingy(emoji, "Grinning Face")`); stored name first.
template <typename Thingy>
struct NamedThingy {
    std::string name;
    Thingy thingy;

    NamedThingy(Thingy thingy_, std::string named) : name(std::move(named)), thingy(std::move(thingy_)) {}

    friend bool operator==(const NamedThingy&, const NamedThingy&) = default;
};

}  // namespace qm
