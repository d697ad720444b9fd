// A text hash that is the same in every run and on every machine (the first eight bytes
// of the SHA-512 digest of the UTF-8 text, least significant first), identifiers made of
// two such hashes, and the greatest common divisor and least common multiple.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "QuillmarkAll/text/TextForm.h"
#include "foundation/UUID.h"

namespace qm {

std::int64_t hashValue_qm(std::string_view text);

// The identifier whose big-endian upper half is the hash of `type` (or `type` itself) and
// whose lower half is the hash of `value`.
ns::UUID makeHashUuid(std::string_view type, std::string_view value);
ns::UUID makeHashUuid(std::uint64_t type, std::string_view value);

class QuillmarkMath {
public:
    // Euclid with the truncating remainder: the sign follows the last divisor, so
    // gcd(4, -6) is -2. A second argument of 0 stops.
    static Int gcd(Int a, Int b);
    // a * b / gcd(a, b); an overflowing product stops.
    static Int lcm(Int a, Int b);
};

}  // namespace qm
