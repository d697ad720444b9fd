// The system random source for the library's draws.
#pragma once

#include <cstddef>

namespace emojis::detail {

// An index drawn uniformly below count (count > 0).
std::size_t randomIndex(std::size_t count);

}  // namespace emojis::detail
