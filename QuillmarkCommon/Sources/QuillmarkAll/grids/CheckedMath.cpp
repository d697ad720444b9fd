#include "QuillmarkAll/grids/CheckedMath.h"

#include <cmath>

namespace qm {

Int checkedIntFromDouble(double value, std::source_location where) {
    if (!std::isfinite(value)) fatal("double value cannot be converted to Int because it is not finite", where);
    const double t = std::trunc(value);
    // 2^63 is the first double that does not fit; -2^63 fits exactly.
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0)
        fatal("double value cannot be converted to Int because the result would be out of range", where);
    return static_cast<Int>(t);
}

}  // namespace qm
