// The scene record of the instance canvases (duck, goose, flying cubes), bound as vertex
// bytes 2: the projection, then the camera.
#pragma once

#include "metal/Simd.h"

namespace saver {

struct SceneConstants {
    simd::float4x4 projectionMatrix = simd::float4x4::identity();
    simd::float4x4 cameraMatrix = simd::float4x4::identity();
};
static_assert(sizeof(SceneConstants) == 128);

}  // namespace saver
