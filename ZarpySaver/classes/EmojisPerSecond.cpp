/*
 * Accepts a rate only on an exact match: 60 passes, while 0 and 61 give none.
 */
#include "ZarpySaver/classes/EmojisPerSecond.h"

#include <algorithm>

namespace saver {

std::optional<EmojisPerSecond> EmojisPerSecond::fromValidValues(std::int64_t value) {
    if (std::find(theValidValues.begin(), theValidValues.end(), value) == theValidValues.end()) return std::nullopt;
    return EmojisPerSecond{value};
}

}  // namespace saver
