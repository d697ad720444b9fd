// Debugging aids for drag and drop: the names of a drag operation's flags, a dump of what
// a drop's dragging info carries, and a constructor for dragging-image components.
// The dump lines begin with 📮.
#pragma once

#include "appkit/Dragging.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qmmac {

// ".copy", ".link", ".generic", ".private", ".move", ".delete" for the bits set, then
// ".every" when all bits are; ".none" alone when none of the six is.
std::vector<std::string> qmRender(std::uint64_t dragOperation);
// "[" + the names sorted + "]", joined by ",", on standard output.
void qmDebugPrint(std::uint64_t dragOperation);

ns::DraggingImageComponent makeDraggingImageComponent(std::string key, ns::ImagePtr image, cg::Rect frame);

std::vector<std::string> qmRender(const ns::DraggingInfo& info);

}  // namespace qmmac
