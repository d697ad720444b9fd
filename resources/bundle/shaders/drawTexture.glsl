// Which of the bundle's textures a draw binds (TextureRuns.h), vertex buffer 4, 8 bytes:
// the texture it binds alone at fragment texture 0, or -1 while it binds the bundle's
// textures from 0 on; then the count of emoji numbers the bundle's textures hold.
#include "emojiNumbers.glsl"

layout(std430, binding = MTL_VERTEX_BUFFER(4)) readonly buffer DrawTexture {
    int drawTexture;
    int bundleNumbers;
};

bool isImageNumber(int number) { return number >= 0 && number != noEmoji; }

// The texture whose draw shows the number: its own, or 0 for a number without an image
// in the bundle.
int drawTextureOf(int number) {
    return isImageNumber(number) && number < bundleNumbers ? number / emojiSlicesPerTexture : 0;
}

// The number as the draw's fragments find it, in the texture bound at 0.
int numberInDrawTexture(int number) {
    return isImageNumber(number) && drawTexture > 0 ? number - drawTexture * emojiSlicesPerTexture : number;
}
