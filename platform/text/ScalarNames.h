// Stands in for the platform's transform of characters to Unicode names ("Any-Name"):
// the name of a scalar in capitals, such as GRINNING FACE, from ICU's name data. Scalars
// without a name get ICU's extended label ("<control-000A>"), as the transform writes.
// Not covered: the reverse transform from names to scalars, name aliases.
#pragma once

#include <optional>
#include <string>

#include "text/Utf8.h"

namespace text {

// Nothing only when ICU has no name data or the value is no scalar.
std::optional<std::string> scalarName(Scalar scalar);

}  // namespace text
