#include "ZarpySaver/classes/savers/duuse/TextureRuns.h"

#include "Emojis/Metal/MetalHelper.h"
#include "metal/Metal.h"

#include <array>
#include <utility>

namespace saver {

namespace {

void setDrawTextureFirstNumber(mtl::RenderCommandEncoder& encoder, std::int32_t first) {
    encoder.setVertexBytes(&first, sizeof first, 4);
}

}  // namespace

void setWholeBundleDrawn(mtl::RenderCommandEncoder& encoder) { setDrawTextureFirstNumber(encoder, 0); }

std::size_t drawByTextureRuns(mtl::RenderCommandEncoder& encoder,
                              std::span<const std::shared_ptr<mtl::Texture>> textures,
                              std::span<const DuuseInstanceVaryables> records, std::size_t first, std::size_t count,
                              bool apart) {
    if (count == 0) return 0;
    constexpr std::size_t anyTexture = ~std::size_t(0);
    const auto textureOf = [](const DuuseInstanceVaryables& r) {
        const std::int64_t n = r.emojiNumber;
        return n < 0 || n == noEmojiNumber ? anyTexture : std::size_t(n / emojis::MetalHelper::slicesPerTexture);
    };
    // Each run: its texture and its first record; the first run starts at first.
    std::array<std::pair<std::size_t, std::size_t>, maxTextureRuns> runs{};
    std::size_t runCount = 0;
    apart = apart && textures.size() > 1;
    for (std::size_t k = first; apart && k < first + count; ++k) {
        const std::size_t t = textureOf(records[k]);
        if (t == anyTexture || (runCount > 0 && runs[runCount - 1].first == t)) continue;
        if (t >= textures.size() || runCount == maxTextureRuns) {
            apart = false;
        } else {
            runs[runCount] = {t, runCount == 0 ? first : k};
            ++runCount;
        }
    }
    if (!apart || runCount == 0) {
        encoder.drawPrimitives(mtl::PrimitiveType::triangle, 0, 6, count, first);
        return 1;
    }
    for (std::size_t i = 0; i < runCount; ++i) {
        const auto [texture, start] = runs[i];
        const std::size_t end = i + 1 < runCount ? runs[i + 1].second : first + count;
        encoder.setFragmentTexture(textures[texture], 0);
        for (std::size_t u = 1; u < textures.size(); ++u) encoder.setFragmentTexture(nullptr, u);
        setDrawTextureFirstNumber(encoder, std::int32_t(std::int64_t(texture) * emojis::MetalHelper::slicesPerTexture));
        encoder.drawPrimitives(mtl::PrimitiveType::triangle, 0, 6, end - start, start);
    }
    encoder.setFragmentTextures(textures, 0);
    setWholeBundleDrawn(encoder);
    return runCount;
}

}  // namespace saver
