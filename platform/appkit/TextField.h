// Stand-in for an NSTextField used as a label: its text laid out by pango in a font and
// colour, on an optional layer background, with AppKit's flags for bezel, editing,
// background drawing and selection kept as set. The platform draws it over the drawable
// of the GPU view it sits on (contentImage); the text is laid out again only when the
// text, the font, a colour, the size or the scale changes.
// Not covered: editing, selection, bezels and the cell's own background, attributed
// text, constraints (translatesAutoresizingMaskIntoConstraints is only kept).
#pragma once

#include "appkit/View.h"
#include "coregraphics/Color.h"
#include "coregraphics/Font.h"
#include "coregraphics/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ns {

class TextField : public View {
public:
    explicit TextField(cg::Rect frame);
    static std::shared_ptr<TextField> make(cg::Rect frame = {});

    const std::string& stringValue() const { return text_; }
    void setStringValue(std::string text);
    const ct::Font& font() const { return font_; }
    void setFont(ct::Font font);
    const cg::Color& textColor() const { return textColor_; }
    void setTextColor(cg::Color color);
    // The layer's background colour; none draws no background.
    const std::optional<cg::Color>& layerBackgroundColor() const { return layerBackground_; }
    void setLayerBackgroundColor(std::optional<cg::Color> color);

    bool isBezeled = true;
    bool isEditable = true;
    bool drawsBackground = false;
    bool isSelectable = true;
    bool translatesAutoresizingMaskIntoConstraints = true;

    // The size the text needs, in whole points, laid out in at most this width (0 or
    // less: on lines broken only at line feeds).
    cg::Size fittingSize(cg::Float maxWidth = 0) const;

    void setFrameSize(cg::Size size) override;
    // The field's picture at the scale (pixels per point): the background, then the text
    // from the top left; the same image while nothing changed. None for an empty frame.
    cg::ImagePtr contentImage(double scale) const override;
    // How often the text was laid out into a picture.
    std::int64_t layoutCount() const { return layoutCount_; }

    std::string className() const override { return "ns::TextField"; }

private:
    void changed() { image_.reset(); }

    std::string text_;
    ct::Font font_;
    cg::Color textColor_;
    std::optional<cg::Color> layerBackground_;
    mutable cg::ImagePtr image_;
    mutable double imageScale_ = 0;
    mutable std::int64_t layoutCount_ = 0;
};

}  // namespace ns
