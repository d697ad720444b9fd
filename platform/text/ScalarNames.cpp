#include "text/ScalarNames.h"

#include <unicode/uchar.h>

namespace text {

std::optional<std::string> scalarName(Scalar scalar) {
    if (!isScalar(scalar)) return std::nullopt;
    char buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length =
        u_charName(static_cast<UChar32>(scalar), U_EXTENDED_CHAR_NAME, buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || length <= 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace text
