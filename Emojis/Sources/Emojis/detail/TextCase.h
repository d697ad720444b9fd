// The case-insensitive order the catalogue's comparators use.
#pragma once

#include <string_view>

namespace emojis::detail {

// a orders before b once both are lower-cased.
bool caseInsensitiveLess(std::string_view a, std::string_view b);

}  // namespace emojis::detail
