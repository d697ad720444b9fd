// One PerEmojiQuad: the unit square with corners (0, 0) and (1, 1).
#include "emojiNumbers.glsl"
#include "perEmojiQuad.glsl"

void main() { emitQuadCorner(unitSquareCorner(MTL_VERTEX_ID), vec2(0.0)); }
