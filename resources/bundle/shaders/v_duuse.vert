// One duck or goose: the six vertices of its quad placed by projection × camera ×
// localWorldMatrix. The instance record is read at offset 0 of buffer 1 (the canvas
// re-binds the buffer per record), or per instance when drawn instanced.
#include "drawTexture.glsl"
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
// Per emoji number, the part of its slice that shows anything: u0, v0, u1, v1 (v down
// from the top). A number beyond them draws its whole slice.
layout(std430, binding = MTL_VERTEX_BUFFER(3)) readonly buffer SliceBounds { vec4 sliceBounds[]; };

layout(location = 0) out vec2 uv;
layout(location = 1) flat out int emojiNumber;
layout(location = 2) flat out float alpha;

void main() {
    EmojiTextureVertex v = vertices[MTL_VERTEX_ID];
    DuuseInstanceVaryables instance = instances[MTL_INSTANCE_ID];
    int number = lowInt16(instance.emojiNumberWord);
    emojiNumber = numberInDrawTexture(number);
    // The unit quad's corner moved onto the bounds: x runs with u, y against v.
    vec2 corner = cornerUv(v.cornerWord);
    vec4 bounds = isImageNumber(number) && number < sliceBounds.length() ? sliceBounds[number] : vec4(0, 0, 1, 1);
    uv = mix(bounds.xy, bounds.zw, corner);
    vec2 shift = uv - corner;
    gl_Position = projectionMatrix * cameraMatrix * instance.localWorldMatrix *
                  vec4(v.x + shift.x, v.y - shift.y, v.z, 1.0);
    alpha = instance.alpha;
}
