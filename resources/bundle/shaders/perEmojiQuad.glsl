// PerEmojiQuad, 96 bytes: transform (64), emojiNumber and textureNumber (two Int16 at
// 64 and 66), 12 bytes of padding, colour (four floats at 80).
struct PerEmojiQuad {
    mat4 transform;
    int numbers;
    int padding0;
    int padding1;
    int padding2;
    vec4 colour;
};

layout(std430, binding = MTL_VERTEX_BUFFER(1)) readonly buffer Quads { PerEmojiQuad quads[]; };
layout(std430, binding = MTL_VERTEX_BUFFER(2)) readonly buffer Projection { mat4 projection; };

layout(location = 0) out vec2 uv;
layout(location = 1) flat out int emojiNumber;
layout(location = 2) flat out int textureNumber;
layout(location = 3) flat out vec4 quadColour;

// The unit square as two triangles, counter-clockwise, corners (0, 0) to (1, 1).
vec2 unitSquareCorner(int vertex) {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(1, 1), vec2(0, 1), vec2(0, 0));
    return corners[vertex % 6];
}

// Places one corner of the record: position from the transform and the projection,
// texture coordinates with v = 0 at the top of the image (y points up on the quad).
void emitQuadCorner(vec2 corner, vec2 offset) {
    int word = quads[MTL_INSTANCE_ID].numbers;
    gl_Position = projection * quads[MTL_INSTANCE_ID].transform * vec4(corner + offset, 0.0, 1.0);
    uv = vec2(corner.x, 1.0 - corner.y);
    emojiNumber = lowInt16(word);
    textureNumber = highInt16(word);
    quadColour = quads[MTL_INSTANCE_ID].colour;
}
