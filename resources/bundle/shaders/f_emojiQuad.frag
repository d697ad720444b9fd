// The emoji of the quad from the texture set its textureNumber chooses (0: from
// fragment texture 0, 1: from fragment texture 3), or its flat colour for 32767.
#include "emojiTextures.glsl"

layout(location = 0) in vec2 uv;
layout(location = 1) flat in int emojiNumber;
layout(location = 2) flat in int textureNumber;
layout(location = 3) flat in vec4 quadColour;
layout(location = 0) out vec4 colour;

void main() {
    vec4 texel = emojiTexel(emojiNumber, textureNumber == 1 ? 3 : 0, uv);
    colour = emojiNumber == noEmoji ? quadColour : texel;
}
