/*
 * Tells a pixel format's size in bytes, whether it holds depth, and its name for messages.
 */
#include "metal/Types.h"

namespace mtl {

std::size_t bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::r8Unorm: return 1;
        case PixelFormat::rgba8Unorm:
        case PixelFormat::bgra8Unorm:
        case PixelFormat::depth32Float: return 4;
        case PixelFormat::invalid: break;
    }
    // Code that divides by the size has to rule out 0 first.
    return 0;
}

bool isDepthFormat(PixelFormat format) { return format == PixelFormat::depth32Float; }

std::string description(PixelFormat format) {
    switch (format) {
        case PixelFormat::invalid: return "invalid";
        case PixelFormat::r8Unorm: return "r8Unorm";
        case PixelFormat::rgba8Unorm: return "rgba8Unorm";
        case PixelFormat::bgra8Unorm: return "bgra8Unorm";
        case PixelFormat::depth32Float: return "depth32Float";
    }
    // The enumeration can hold a number without a name: 81 gives "PixelFormat(81)".
    return "PixelFormat(" + std::to_string(static_cast<std::uint32_t>(format)) + ")";
}

}  // namespace mtl
