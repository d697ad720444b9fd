// Four corners of a triangle strip over the whole drawable, from the vertex number
// alone; texture coordinates start at the top left as in Metal.
layout(location = 0) out vec2 uv;

void main() {
    vec2 corner = vec2(float(MTL_VERTEX_ID & 1), float((MTL_VERTEX_ID >> 1) & 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
    uv = vec2(corner.x, 1.0 - corner.y);
}
