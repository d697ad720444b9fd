// The textures of a brand's texture bundle, bound as fragment textures 0 to 15. The
// emoji numbered p lies in texture p / emojiSlicesPerTexture, slice p %
// emojiSlicesPerTexture. A texture set starts at a given unit: the brand's set at 0, the
// grid canvas's keycap set at 3.
#include "emojiNumbers.glsl"

layout(binding = MTL_FRAGMENT_TEXTURE(0)) uniform sampler2DArray emojiTextures[16];

// Texture arrays may only be indexed by a constant, so each unit has its own branch;
// the gradients are taken outside the branches, where every fragment is still active.
// A software rasteriser runs every branch for every fragment, so only the units below
// MTL_FRAGMENT_TEXTURE_COUNT (one more than the highest texture the draw binds) get
// one; a unit beyond them has no texture, which samples as opaque black.
vec4 emojiTexel(int emojiNumber, int firstUnit, vec2 uv) {
    if (emojiNumber < 0 || emojiNumber == noEmoji) return vec4(0.0);
    int unit = firstUnit + emojiNumber / emojiSlicesPerTexture;
    vec3 at = vec3(uv, float(emojiNumber % emojiSlicesPerTexture));
    vec2 dx = dFdx(uv);
    vec2 dy = dFdy(uv);
#if MTL_FRAGMENT_TEXTURE_COUNT > 0
    switch (unit) {
#if MTL_FRAGMENT_TEXTURE_COUNT > 0
        case 0: return textureGrad(emojiTextures[0], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 1
        case 1: return textureGrad(emojiTextures[1], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 2
        case 2: return textureGrad(emojiTextures[2], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 3
        case 3: return textureGrad(emojiTextures[3], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 4
        case 4: return textureGrad(emojiTextures[4], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 5
        case 5: return textureGrad(emojiTextures[5], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 6
        case 6: return textureGrad(emojiTextures[6], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 7
        case 7: return textureGrad(emojiTextures[7], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 8
        case 8: return textureGrad(emojiTextures[8], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 9
        case 9: return textureGrad(emojiTextures[9], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 10
        case 10: return textureGrad(emojiTextures[10], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 11
        case 11: return textureGrad(emojiTextures[11], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 12
        case 12: return textureGrad(emojiTextures[12], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 13
        case 13: return textureGrad(emojiTextures[13], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 14
        case 14: return textureGrad(emojiTextures[14], at, dx, dy);
#endif
#if MTL_FRAGMENT_TEXTURE_COUNT > 15
        case 15: return textureGrad(emojiTextures[15], at, dx, dy);
#endif
    }
#endif
    return unit < 16 ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(0.0);
}
