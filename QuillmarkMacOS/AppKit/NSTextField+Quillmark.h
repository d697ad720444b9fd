// Small operations on text fields.
#pragma once

#include "appkit/TextField.h"

#include <memory>

namespace qmmac {

// No bezel, not editable, no background, yet selectable, so that the text reads as a
// label and can still be copied. Returns the same field, for chaining after creation.
const std::shared_ptr<ns::TextField>& setupAsLabel(const std::shared_ptr<ns::TextField>& field);

}  // namespace qmmac
