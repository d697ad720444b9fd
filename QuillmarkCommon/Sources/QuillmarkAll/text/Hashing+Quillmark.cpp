/*
 * Reduces text to 64 bits of its SHA-512 digest and uses that number as a signed hash or as half
 * of an identifier. The arithmetic at the end stops the process on division by zero or overflow
 * instead of running into undefined behaviour.
 */
#include "QuillmarkAll/text/Hashing+Quillmark.h"

#include "QuillmarkAll/text/UUID+Quillmark.h"

#include "foundation/Crypto.h"
#include "foundation/Fatal.h"

#include <limits>

namespace qm {

namespace {

std::uint64_t digestLow64(std::string_view text) {
    const auto digest = crypto::sha512(text);
    std::uint64_t v = 0;
    // Starts at byte 7 so that byte 0 ends up lowest: a digest beginning 01 02 followed by six
    // zero bytes gives 0x0201. Built by shifts, the result doesn't depend on the machine's byte
    // order.
    for (int i = 7; i >= 0; --i) v = (v << 8) | digest[static_cast<std::size_t>(i)];
    return v;
}

Int remainder(Int a, Int b) {
    if (b == 0) fatal("division by zero in remainder operation");
    // The quotient of the minimum and -1 doesn't fit in Int, which makes even the remainder
    // undefined in C++.
    if (a == std::numeric_limits<Int>::min() && b == -1) fatal("arithmetic overflow");
    return a % b;
}

}  // namespace

std::int64_t hashValue_qm(std::string_view text) { return static_cast<std::int64_t>(digestLow64(text)); }

ns::UUID makeHashUuid(std::uint64_t type, std::string_view value) {
    ns::UUID uuid = uuidZero();
    setUpper(uuid, type);
    setLower(uuid, digestLow64(value));
    return uuid;
}

ns::UUID makeHashUuid(std::string_view type, std::string_view value) { return makeHashUuid(digestLow64(type), value); }

// For (4, -6) the remainders are 4, -2 and 0, so the answer is -2.
Int QuillmarkMath::gcd(Int a, Int b) {
    while (true) {
        const Int r = remainder(a, b);
        if (r == 0) return b;
        a = b;
        b = r;
    }
}

// For (4, -6) the product -24 over the divisor -2 gives 12. A zero b stops inside gcd, while a
// zero a with a non-zero b gives 0.
Int QuillmarkMath::lcm(Int a, Int b) {
    Int product = 0;
    if (__builtin_mul_overflow(a, b, &product)) fatal("arithmetic overflow");
    const Int divisor = gcd(a, b);
    if (product == std::numeric_limits<Int>::min() && divisor == -1) fatal("arithmetic overflow");
    return product / divisor;
}

}  // namespace qm
