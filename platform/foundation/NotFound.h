// Foundation's NSNotFound: the index that stands for none, the largest signed integer.
#pragma once

#include <cstdint>
#include <limits>

namespace ns {

inline constexpr std::int64_t NotFound = std::numeric_limits<std::int64_t>::max();

}  // namespace ns
