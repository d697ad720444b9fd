// Instanced draws of duck, goose and cube records a texture at a time. A software
// rasteriser samples every bound texture for every fragment (it runs each branch of the
// shader's texture switch), so a draw whose emojis all lie in one bundle texture binds
// only that one, at fragment texture 0, and tells the vertex functions which it is
// (vertex buffer 4, drawTexture.glsl), so that their numbers find their slices there:
// - duck and goose records that fall in a few runs of one texture each are drawn a run
//   at a time, in their order (they blend, so the order is kept);
// - cubes are drawn once per texture their faces show, each draw leaving out the faces
//   of the others (they are depth-tested and opaque, so the order does not matter).
#pragma once

#include "ZarpySaver/classes/savers/duuse/DuuseInstanceVaryables.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace mtl {
class RenderCommandEncoder;
class Texture;
}  // namespace mtl

namespace saver {

struct FlyingCubesInstanceVaryables;

// More runs than this are drawn at once: each run costs a draw.
inline constexpr std::size_t maxTextureRuns = 4;

// Tells the vertex functions that the draws bind the bundle's textures from 0 on.
void setWholeBundleDrawn(mtl::RenderCommandEncoder& encoder);

// Draws records [first, first + count) of the bound instance buffer in that order, the
// bundle's textures bound from 0 on before and after: one instanced draw, or one per
// texture run when apart and they fall in at most maxTextureRuns runs. Records without
// an image join the run they lie in; a number beyond the bundle's textures draws them at
// once. Returns the draws made.
std::size_t drawByTextureRuns(mtl::RenderCommandEncoder& encoder,
                              std::span<const std::shared_ptr<mtl::Texture>> textures,
                              std::span<const DuuseInstanceVaryables> records, std::size_t first, std::size_t count,
                              bool apart);

// Draws the cubes (36 vertices each), the bundle's textures bound from 0 on before and
// after: one instanced draw, or when apart one per texture their faces show. Faces
// without an image in the bundle are drawn with the first texture. Returns the draws made.
std::size_t drawCubesByTexture(mtl::RenderCommandEncoder& encoder,
                               std::span<const std::shared_ptr<mtl::Texture>> textures,
                               std::span<const FlyingCubesInstanceVaryables> cubes, bool apart);

}  // namespace saver
