/*
 * Builds sprites from a texture or a plain colour and places their rectangle around the anchor
 * point.
 */
#include "spritekit/SpriteNode.h"

namespace sk {

SpriteNode::SpriteNode(TexturePtr texture_, cg::Size size_) : texture(std::move(texture_)), size(size_) {}

std::shared_ptr<SpriteNode> SpriteNode::make(TexturePtr texture, cg::Size size) {
    return std::make_shared<SpriteNode>(std::move(texture), size);
}

std::shared_ptr<SpriteNode> SpriteNode::make(cg::Color color, cg::Size size) {
    auto sprite = std::make_shared<SpriteNode>(nullptr, size);
    sprite->color = color;
    return sprite;
}

// The anchor is the node's origin: a 100 x 50 sprite anchored at (0.5, 0.5) starts at (-50, -25).
cg::Rect SpriteNode::contentRect() const {
    return {-size.width * anchorPoint.x, -size.height * anchorPoint.y, size.width, size.height};
}

}  // namespace sk
