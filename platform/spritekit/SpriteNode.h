// Stand-in for SKSpriteNode: a textured rectangle of a size around its anchor point
// (0.5, 0.5 by default), tinted by nothing; a sprite without a texture is a rectangle
// of its colour. Not covered: colour blending factors, centre rects, normal maps,
// lighting, shaders.
#pragma once

#include "coregraphics/Color.h"
#include "spritekit/Node.h"
#include "spritekit/Texture.h"

namespace sk {

class SpriteNode : public Node {
public:
    SpriteNode(TexturePtr texture, cg::Size size);
    // init(texture:size:)
    static std::shared_ptr<SpriteNode> make(TexturePtr texture, cg::Size size);
    // init(color:size:)
    static std::shared_ptr<SpriteNode> make(cg::Color color, cg::Size size);

    TexturePtr texture;
    cg::Size size;
    cg::Point anchorPoint{0.5, 0.5};
    // The colour of a sprite without a texture.
    cg::Color color = cg::Color::white();

    cg::Rect contentRect() const override;
};

}  // namespace sk
