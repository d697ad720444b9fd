// Instanced draws of duck and goose records a texture at a time. A software rasteriser
// samples every bound texture for every fragment (it runs each branch of the shader's
// texture switch), so records whose emojis lie in a few runs of one bundle texture each
// are drawn a run at a time, in their order, with only the run's texture bound, at
// fragment texture 0, and v_duuse told the run's first emoji number (vertex buffer 4).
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

// More runs than this are drawn at once: each run costs a draw.
inline constexpr std::size_t maxTextureRuns = 4;

// Binds 0 as the first emoji number of the draws' textures, as for the whole bundle
// bound from fragment texture 0 on.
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

}  // namespace saver
