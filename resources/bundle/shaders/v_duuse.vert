// One duck or goose: the six vertices of its quad placed by projection × camera ×
// localWorldMatrix. The instance record is read at offset 0 of buffer 1 (the canvas
// re-binds the buffer per record), or per instance when drawn instanced.
#include "emojiNumbers.glsl"
#include "emojiTextureVertex.glsl"

// DuuseInstanceVaryables, 80 bytes: localWorldMatrix (64), emojiNumber (Int16 at 64),
// padding, alpha (float at 68), 8 bytes of padding.
struct DuuseInstanceVaryables {
    mat4 localWorldMatrix;
    int emojiNumberWord;
    float alpha;
    int padding0;
    int padding1;
};

layout(std430, binding = MTL_VERTEX_BUFFER(1)) readonly buffer Instances { DuuseInstanceVaryables instances[]; };

layout(location = 0) out vec2 uv;
layout(location = 1) flat out int emojiNumber;
layout(location = 2) flat out float alpha;

void main() {
    EmojiTextureVertex v = vertices[MTL_VERTEX_ID];
    DuuseInstanceVaryables instance = instances[MTL_INSTANCE_ID];
    gl_Position = projectionMatrix * cameraMatrix * instance.localWorldMatrix * vec4(v.x, v.y, v.z, 1.0);
    uv = cornerUv(v.cornerWord);
    emojiNumber = lowInt16(instance.emojiNumberWord);
    alpha = instance.alpha;
}
