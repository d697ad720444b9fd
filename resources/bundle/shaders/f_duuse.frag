// The emoji's image with its alpha multiplied by the instance's alpha.
#include "emojiTextures.glsl"

layout(location = 0) in vec2 uv;
layout(location = 1) flat in int emojiNumber;
layout(location = 2) flat in float alpha;
layout(location = 0) out vec4 colour;

void main() {
    vec4 texel = emojiTexel(emojiNumber, 0, uv);
    colour = vec4(texel.rgb, texel.a * alpha);
}
