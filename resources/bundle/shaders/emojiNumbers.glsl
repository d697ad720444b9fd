// Emoji numbers in the records: signed 16-bit halves of 32-bit words (the records are
// little-endian); 32767 stands for an emoji without an image.
const int noEmoji = 32767;

int lowInt16(int word) { return bitfieldExtract(word, 0, 16); }
int highInt16(int word) { return bitfieldExtract(word, 16, 16); }

// The emoji numbered p lies in texture p / emojiSlicesPerTexture of its bundle, slice
// p % emojiSlicesPerTexture (the bundle's layout).
const int emojiSlicesPerTexture = 1875;
