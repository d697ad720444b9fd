// Stand-in for a Core Text frame (CTFramesetterCreateFrame over a rectangle path,
// CTFrameGetLines, CTFrameGetLineOrigins, CTFrameDraw), laid out by pango: the text
// fills the box from its top, broken to the box's width, and only lines that fit
// wholly in the box's height are kept. Line origins are baseline points relative to
// the box's lower-left corner in the y-up space, as Core Text gives them.
#pragma once

#include "coregraphics/Context.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/TextDrawing.h"

#include <string>
#include <string_view>
#include <vector>

namespace ct {

class TextFrame {
public:
    TextFrame(std::string_view text, const TextAttributes& attributes, const cg::Rect& box);

    const cg::Rect& box() const { return box_; }
    std::size_t lineCount() const { return origins_.size(); }
    const std::vector<cg::Point>& lineOrigins() const { return origins_; }

    // The kept lines at their place in the box moved by the offset.
    void draw(cg::Context& context, cg::Point offset = {0, 0}) const;

private:
    std::string text_;
    TextAttributes attributes_;
    cg::Rect box_;
    std::vector<cg::Point> origins_;
    // How far below the box's top the last kept line ends.
    cg::Float keptHeight_ = 0;
};

}  // namespace ct
