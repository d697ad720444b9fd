// The face's emoji over the face colour (the images carry premultiplied alpha).
#include "emojiTextures.glsl"

layout(location = 0) in vec2 uv;
layout(location = 1) flat in int emojiNumber;
layout(location = 2) flat in vec4 faceColour;
layout(location = 0) out vec4 colour;

void main() {
    vec4 texel = emojiTexel(emojiNumber, 0, uv);
    colour = vec4(texel.rgb + faceColour.rgb * (1.0 - texel.a), max(texel.a, faceColour.a));
}
