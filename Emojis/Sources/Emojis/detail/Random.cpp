/*
 * Draws indices from a random device kept per thread, so callers need no lock.
 */
#include "Emojis/detail/Random.h"

#include <random>

namespace emojis::detail {

std::size_t randomIndex(std::size_t count) {
    thread_local std::random_device source;
    std::uniform_int_distribution<std::size_t> draw(0, count - 1);
    return draw(source);
}

}  // namespace emojis::detail
