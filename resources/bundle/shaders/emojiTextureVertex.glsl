// EmojiTextureVertex, 32 bytes: x, y, z, corner (UInt16 at 12, then 2 bytes of
// padding), colour (four floats at 16).
struct EmojiTextureVertex {
    float x;
    float y;
    float z;
    uint cornerWord;
    vec4 colour;
};

layout(std430, binding = MTL_VERTEX_BUFFER(0)) readonly buffer Vertices { EmojiTextureVertex vertices[]; };
// Scene constants, 128 bytes: the projection, then the camera.
layout(std430, binding = MTL_VERTEX_BUFFER(2)) readonly buffer Scene {
    mat4 projectionMatrix;
    mat4 cameraMatrix;
};

// Texture position of a quad corner: 0 top left, 1 bottom left, 2 bottom right, 3 top right.
vec2 cornerUv(uint cornerWord) {
    const vec2 uvs[4] = vec2[4](vec2(0, 0), vec2(0, 1), vec2(1, 1), vec2(1, 0));
    return uvs[(cornerWord & 0xffffu) & 3u];
}
