// Two console reports on pasteboards: the values of the platform's pasteboard
// constants, and the types, items and contents of one pasteboard.
#pragma once

#include "appkit/Pasteboard.h"

#include <string>

namespace qm {

// NSPasteboardTypeFileURL under the name code for 10.12 used.
const std::string& fileURL_backwardsCompatible10_12();

void qmPrintConstantValues();
// With hideTypes the type section is left out.
void printDebugInfoAboutTypes(const ns::Pasteboard& pasteboard, bool hideTypes);

}  // namespace qm
