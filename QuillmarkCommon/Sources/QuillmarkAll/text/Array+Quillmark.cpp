#include "QuillmarkAll/text/Array+Quillmark.h"

#include <random>

namespace qm {

std::uint64_t systemRandomBelow(std::uint64_t upper) {
    // Seeded once per thread from the operating system; the program never chooses a seed.
    thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        return (std::uint64_t(device()) << 32) ^ device();
    }()};
    return std::uniform_int_distribution<std::uint64_t>(0, upper - 1)(generator);
}

}  // namespace qm
