// How each Metal pixel format is stored and transferred in OpenGL.
#pragma once

#include "metal/Types.h"

#include <epoxy/gl.h>

namespace mtl::detail {

struct GlFormat {
    GLenum internalFormat = 0;  // storage
    GLenum format = 0;          // transfer layout
    GLenum type = 0;            // transfer component type
};

// bgra8Unorm moves its bytes as BGRA, so processor memory holds B, G, R, A like Metal's.
// Its storage format is the unsized GL_RGBA, made with a BGRA hint (Device::makeTexture):
// Mesa then stores it in that order too, and transfers are plain copies.
inline GlFormat glFormat(PixelFormat format) {
    switch (format) {
        case PixelFormat::r8Unorm: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        case PixelFormat::rgba8Unorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        case PixelFormat::bgra8Unorm: return {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE};
        case PixelFormat::depth32Float: return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT};
        case PixelFormat::invalid: break;
    }
    return {};
}

}  // namespace mtl::detail
