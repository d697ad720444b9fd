// Diagnostics of the responder chain.
#pragma once

#include "appkit/Responder.h"

namespace qmmac {

// One "chain NSResponder <description>)" line per responder, from this one to the end.
void qmPrintAll(const ns::Responder& responder);

}  // namespace qmmac
