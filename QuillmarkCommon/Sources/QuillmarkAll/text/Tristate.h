// A truth value that may be unknown. Only the cases live here; their text forms belong
// with the other value helpers.
#pragma once

namespace qm {

enum class Tristate : int { yes = 0, no = 1, unknown = 2 };

}  // namespace qm
