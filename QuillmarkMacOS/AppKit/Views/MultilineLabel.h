// A view that draws its text itself, word-wrapped and centred in its bounds.
#pragma once

#include "appkit/View.h"
#include "coregraphics/TextDrawing.h"
#include "coregraphics/appkit/Color.h"

#include <optional>
#include <string>

namespace qmmac {

// Holds the font, colour and optional text that draw needs, each changed only through its setter.
// The getters return references into the label, so a kept reference shows later changes and must
// not outlive it. An absent text stays distinct from an empty one, and drawsContent answers true
// in either case.
class MultilineLabel : public ns::View {
public:
    explicit MultilineLabel(cg::Rect frame);
    static std::shared_ptr<MultilineLabel> make(cg::Rect frame) { return std::make_shared<MultilineLabel>(frame); }

    const ct::Font& font() const { return font_; }
    void setFont(ct::Font font);
    const ns::ColorPtr& textColor() const { return textColor_; }
    void setTextColor(ns::ColorPtr color);
    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text);

    void draw(cg::Rect dirtyRect) override;
    bool drawsContent() const override { return true; }

private:
    void buildAttributes();
    void redraw();

    ct::Font font_;
    ns::ColorPtr textColor_;
    std::optional<std::string> text_;
    ct::TextAttributes attributes_;
};

}  // namespace qmmac
