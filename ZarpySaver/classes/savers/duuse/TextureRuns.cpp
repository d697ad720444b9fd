/*
 * Issues the instanced draws for quad and cube records, split where possible so that each draw
 * samples a single bundle texture. When splitting, both draw functions first scan the CPU-side
 * records to learn which textures their emoji numbers fall in, then bind one texture per draw, and
 * finally put the whole bundle back. The encoder keeps these bindings as state between draws: the
 * fragment textures and the record at vertex buffer 4 have to change together, or the vertex
 * functions would place slices in the wrong texture.
 */
#include "ZarpySaver/classes/savers/duuse/TextureRuns.h"

#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesModel.h"

#include "Emojis/Metal/MetalHelper.h"
#include "metal/Metal.h"

#include <array>
#include <utility>

namespace saver {

namespace {

constexpr std::int64_t slices = emojis::MetalHelper::slicesPerTexture;

// drawTexture.glsl's record.
struct DrawTexture {
    // -1, the default that setWholeBundleDrawn sends, stands for the whole bundle; bindAlone sends
    // an index from 0 up.
    std::int32_t texture = -1;
    std::int32_t bundleNumbers = 0;
};

bool isImageNumber(std::int64_t n) { return n >= 0 && n != noEmojiNumber; }

// Binds texture t alone at 0 and tells the vertex functions.
void bindAlone(mtl::RenderCommandEncoder& encoder, std::span<const std::shared_ptr<mtl::Texture>> textures,
               std::size_t t) {
    encoder.setFragmentTexture(textures[t], 0);
    // Clearing the other slots keeps earlier bindings from lingering: with three textures and t =
    // 2, slot 0 holds texture 2 while slots 1 and 2 hold none.
    for (std::size_t u = 1; u < textures.size(); ++u) encoder.setFragmentTexture(nullptr, u);
    const DrawTexture record{std::int32_t(t), std::int32_t(std::int64_t(textures.size()) * slices)};
    encoder.setVertexBytes(&record, sizeof record, 4);
}

void bindWhole(mtl::RenderCommandEncoder& encoder, std::span<const std::shared_ptr<mtl::Texture>> textures) {
    encoder.setFragmentTextures(textures, 0);
    setWholeBundleDrawn(encoder);
}

}  // namespace

void setWholeBundleDrawn(mtl::RenderCommandEncoder& encoder) {
    const DrawTexture whole;
    encoder.setVertexBytes(&whole, sizeof whole, 4);
}

std::size_t drawByTextureRuns(mtl::RenderCommandEncoder& encoder,
                              std::span<const std::shared_ptr<mtl::Texture>> textures,
                              std::span<const DuuseInstanceVaryables> records, std::size_t first, std::size_t count,
                              bool apart) {
    if (count == 0) return 0;
    // Each run: its texture and its first record; the first run starts at first.
    std::array<std::pair<std::size_t, std::size_t>, maxTextureRuns> runs{};
    std::size_t runCount = 0;
    apart = apart && textures.size() > 1;
    for (std::size_t k = first; apart && k < first + count; ++k) {
        const std::int64_t n = records[k].emojiNumber;
        if (!isImageNumber(n)) continue;
        const auto t = std::size_t(n / slices);
        if (runCount > 0 && runs[runCount - 1].first == t) continue;
        // A number past the bundle's textures, or a fifth run, gives up the split for the entire
        // range; the loop condition then ends the scan.
        if (t >= textures.size() || runCount == maxTextureRuns) {
            apart = false;
        } else {
            // The first run starts at first even when records without an image lead. With first =
            // 0 and textures none, 0, 0, none, 1 the runs are {0, 0} and {1, 4}, drawn as records
            // 0 to 3 and then record 4.
            runs[runCount] = {t, runCount == 0 ? first : k};
            ++runCount;
        }
    }
    // runCount is 0 when no record has an image; the single draw still covers them.
    if (!apart || runCount == 0) {
        encoder.drawPrimitives(mtl::PrimitiveType::triangle, 0, 6, count, first);
        return 1;
    }
    for (std::size_t i = 0; i < runCount; ++i) {
        const auto [texture, start] = runs[i];
        const std::size_t end = i + 1 < runCount ? runs[i + 1].second : first + count;
        bindAlone(encoder, textures, texture);
        encoder.drawPrimitives(mtl::PrimitiveType::triangle, 0, 6, end - start, start);
    }
    bindWhole(encoder, textures);
    return runCount;
}

std::size_t drawCubesByTexture(mtl::RenderCommandEncoder& encoder,
                               std::span<const std::shared_ptr<mtl::Texture>> textures,
                               std::span<const FlyingCubesInstanceVaryables> cubes, bool apart) {
    if (cubes.empty()) return 0;
    if (!apart || textures.size() <= 1 || textures.size() > mtl::maxFragmentTextures) {
        encoder.drawPrimitives(mtl::PrimitiveType::triangle, 0, 36, cubes.size(), 0);
        return 1;
    }
    // The textures the faces show, as drawTexture.glsl's drawTextureOf sorts them.
    const std::int64_t bundleNumbers = std::int64_t(textures.size()) * slices;
    // One bit per texture. Faces without a usable number set bit 0, so the first texture's draw is
    // made for them; faces on textures 0 and 2 give binary 101 and two draws.
    std::uint32_t shown = 0;
    for (const auto& c : cubes)
        for (const std::int64_t n : {c.emojiNumberA, c.emojiNumberB, c.emojiNumberC, c.emojiNumberD, c.emojiNumberE,
                                     c.emojiNumberF})
            shown |= std::uint32_t(1) << (isImageNumber(n) && n < bundleNumbers ? n / slices : 0);
    std::size_t draws = 0;
    for (std::size_t t = 0; t < textures.size(); ++t) {
        if (!(shown & (std::uint32_t(1) << t))) continue;
        bindAlone(encoder, textures, t);
        encoder.drawPrimitives(mtl::PrimitiveType::triangle, 0, 36, cubes.size(), 0);
        ++draws;
    }
    bindWhole(encoder, textures);
    return draws;
}

}  // namespace saver
