// Whether an appearance is dark.
#pragma once

#include "appkit/Appearance.h"

namespace qmmac {

// The best match among dark aqua and aqua (in that order) is dark aqua; false when
// neither matches.
bool isDarkMode(const ns::Appearance& appearance);

}  // namespace qmmac
