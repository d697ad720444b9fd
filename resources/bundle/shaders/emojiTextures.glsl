// The textures of a brand's texture bundle, bound as fragment textures 0 to 15. The
// emoji numbered p lies in texture p / 1875, slice p % 1875 (the bundle's layout). A
// texture set starts at a given unit: the brand's set at 0, the grid canvas's keycap
// set at 3.
#include "emojiNumbers.glsl"

layout(binding = MTL_FRAGMENT_TEXTURE(0)) uniform sampler2DArray emojiTextures[16];

const int emojiSlicesPerTexture = 1875;

// Texture arrays may only be indexed by a constant, so each unit has its own branch;
// the gradients are taken outside the branches, where every fragment is still active.
vec4 emojiTexel(int emojiNumber, int firstUnit, vec2 uv) {
    if (emojiNumber < 0 || emojiNumber == noEmoji) return vec4(0.0);
    int unit = firstUnit + emojiNumber / emojiSlicesPerTexture;
    vec3 at = vec3(uv, float(emojiNumber % emojiSlicesPerTexture));
    vec2 dx = dFdx(uv);
    vec2 dy = dFdy(uv);
    switch (unit) {
        case 0: return textureGrad(emojiTextures[0], at, dx, dy);
        case 1: return textureGrad(emojiTextures[1], at, dx, dy);
        case 2: return textureGrad(emojiTextures[2], at, dx, dy);
        case 3: return textureGrad(emojiTextures[3], at, dx, dy);
        case 4: return textureGrad(emojiTextures[4], at, dx, dy);
        case 5: return textureGrad(emojiTextures[5], at, dx, dy);
        case 6: return textureGrad(emojiTextures[6], at, dx, dy);
        case 7: return textureGrad(emojiTextures[7], at, dx, dy);
        case 8: return textureGrad(emojiTextures[8], at, dx, dy);
        case 9: return textureGrad(emojiTextures[9], at, dx, dy);
        case 10: return textureGrad(emojiTextures[10], at, dx, dy);
        case 11: return textureGrad(emojiTextures[11], at, dx, dy);
        case 12: return textureGrad(emojiTextures[12], at, dx, dy);
        case 13: return textureGrad(emojiTextures[13], at, dx, dy);
        case 14: return textureGrad(emojiTextures[14], at, dx, dy);
        case 15: return textureGrad(emojiTextures[15], at, dx, dy);
    }
    return vec4(0.0);
}
