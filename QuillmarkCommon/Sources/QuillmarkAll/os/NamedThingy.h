// A value with a name to show beside it, such as an emoji with its catalogue name.
#pragma once

#include <string>

namespace qm {

template <typename Thingy>
struct NamedThingy {
    std::string name;
    Thingy thingy;

    friend bool operator==(const NamedThingy&, const NamedThingy&) = default;
};

}  // namespace qm
