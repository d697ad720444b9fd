// The easel texture at the fragment's place.
layout(binding = MTL_FRAGMENT_TEXTURE(0)) uniform sampler2D easel;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 colour;

void main() { colour = texture(easel, uv); }
