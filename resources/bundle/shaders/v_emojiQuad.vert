// One PerEmojiQuad: the unit square centred on the origin (corners at ±0.5).
#include "emojiNumbers.glsl"
#include "perEmojiQuad.glsl"

void main() { emitQuadCorner(unitSquareCorner(MTL_VERTEX_ID), vec2(-0.5)); }
