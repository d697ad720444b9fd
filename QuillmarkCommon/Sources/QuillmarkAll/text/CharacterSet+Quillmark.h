// The library's fixed character sets, each built once on first use and read-only after.
#pragma once

#include "text/CharacterSet.h"

namespace qm {

// ( ) : / \ % | " < > ? + &
const text::CharacterSet& qmInvalidForFilesystem();
// : / \ | " < > ? +
const text::CharacterSet& qmInvalidForFilesystem_weaker();
// a-z, A-Z and 2-7
const text::CharacterSet& base32();

}  // namespace qm
