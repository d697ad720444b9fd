// Stand-in for SKLabelNode: one line of text in a named font, size and colour, centred
// horizontally on the node's position with its baseline at it (the platform's default
// alignments). The text is laid out and drawn by the Core Graphics layer (pango) into an
// image, made again only when the text, font, size, colour or the view's scale change.
// The font "GillSans" is Gill Sans where fontconfig has it, else Gillius ADF, else the
// system font; one log line names the face used. Not covered: other alignments,
// attributed text, several lines, line breaks.
#pragma once

#include "coregraphics/Color.h"
#include "spritekit/Node.h"
#include "spritekit/Texture.h"

#include <string>

namespace sk {

class LabelNode : public Node {
public:
    explicit LabelNode(std::string fontNamed);
    // init(fontNamed:)
    static std::shared_ptr<LabelNode> make(std::string fontNamed);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    cg::Color fontColor() const { return fontColor_; }
    void setFontColor(cg::Color color);

    cg::Rect contentRect() const override;

    // The drawing pass: the text's picture at the scale (pixels per point) and the
    // rectangle it covers in the node's coordinates; nullptr for an empty text.
    const TexturePtr& texture(double scale, cg::Rect& rect);

    // The family fontconfig is asked for under a font name.
    static std::string familyFor(const std::string& fontName);

private:
    void measure() const;

    std::string text_;
    std::string fontName_;
    double fontSize_ = 32;
    cg::Color fontColor_ = cg::Color::white();
    TexturePtr texture_;
    double textureScale_ = 0;
    mutable bool measured_ = false;
    mutable cg::Rect rect_;
};

}  // namespace sk
