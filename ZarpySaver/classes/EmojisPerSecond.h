// How many emoji a mode adds per second, with the values the configure sheet offers:
// those up to 60 divide 60, the larger ones are multiples of 60.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace saver {

struct EmojisPerSecond {
    std::int64_t value = 0;

    static constexpr std::array<std::int64_t, 20> theValidValues{1,   2,   3,   4,    5,    6,     10,    12,    15,     20,
                                                                  30,  60,  120, 300,  600,  1200,  6000,  30000, 60000, 180000};

    // The value when it is one of theValidValues, else none.
    static std::optional<EmojisPerSecond> fromValidValues(std::int64_t value);

    friend bool operator==(const EmojisPerSecond&, const EmojisPerSecond&) = default;
};

}  // namespace saver
