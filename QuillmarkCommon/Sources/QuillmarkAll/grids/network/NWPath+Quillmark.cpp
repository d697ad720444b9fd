/*
 * Turns a network path into six key=value strings in a fixed order, spelling flags as true or
 * false and leaving status and interfaces to nw::description.
 */
#include "QuillmarkAll/grids/network/NWPath+Quillmark.h"

namespace qm {

std::vector<std::string> qmStateDescription(const nw::Path& path) {
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    return {
        "status=" + nw::description(path.status),
        "isExpensive=" + flag(path.isExpensive),
        "supportsDNS=" + flag(path.supportsDNS),
        "supportsIPv4=" + flag(path.supportsIPv4),
        "supportsIPv6=" + flag(path.supportsIPv6),
        "availableInterfaces=" + nw::description(path.availableInterfaces),
    };
}

}  // namespace qm
