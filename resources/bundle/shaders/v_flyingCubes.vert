// One flying cube: its 36 vertices placed by projection × camera × localWorldMatrix;
// face k (vertices 6k to 6k + 5) shows the emoji number of that face. A draw of one
// texture leaves out the faces it does not show.
#include "drawTexture.glsl"
#include "emojiTextureVertex.glsl"

// FlyingCubesInstanceVaryables, 80 bytes: localWorldMatrix (64), emojiNumberA to
// emojiNumberF (six Int16 at 64 to 75), 4 bytes of padding.
struct FlyingCubesInstanceVaryables {
    mat4 localWorldMatrix;
    int emojiNumbers[3];
    int padding0;
};

layout(std430, binding = MTL_VERTEX_BUFFER(1)) readonly buffer Instances { FlyingCubesInstanceVaryables instances[]; };

layout(location = 0) out vec2 uv;
layout(location = 1) flat out int emojiNumber;
layout(location = 2) flat out vec4 faceColour;

void main() {
    EmojiTextureVertex v = vertices[MTL_VERTEX_ID];
    FlyingCubesInstanceVaryables instance = instances[MTL_INSTANCE_ID];
    gl_Position = projectionMatrix * cameraMatrix * instance.localWorldMatrix * vec4(v.x, v.y, v.z, 1.0);
    uv = cornerUv(v.cornerWord);
    int face = (MTL_VERTEX_ID / 6) % 6;
    int word = instance.emojiNumbers[face / 2];
    int number = (face % 2) == 0 ? lowInt16(word) : highInt16(word);
    // Outside the clip volume: the face draws nothing.
    if (drawTexture >= 0 && drawTextureOf(number) != drawTexture) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    emojiNumber = numberInDrawTexture(number);
    faceColour = v.colour;
}
