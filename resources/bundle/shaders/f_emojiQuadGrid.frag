// The grid canvas's emoji quads: like f_emojiQuad, but the keycap set (textureNumber 1)
// starts at the unit the canvas passes in fragment buffer 0, right after the brand's own
// textures, so a brand with more than three textures keeps all of them.
#include "emojiTextures.glsl"

layout(location = 0) in vec2 uv;
layout(location = 1) flat in int emojiNumber;
layout(location = 2) flat in int textureNumber;
layout(location = 3) flat in vec4 quadColour;
layout(location = 0) out vec4 colour;

layout(std430, binding = MTL_FRAGMENT_BUFFER(0)) readonly buffer FallbackUnit { int fallbackFirstUnit; };

void main() {
    vec4 texel = emojiTexel(emojiNumber, textureNumber == 1 ? fallbackFirstUnit : 0, uv);
    colour = emojiNumber == noEmoji ? quadColour : texel;
}
