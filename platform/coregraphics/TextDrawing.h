// Stand-in for AppKit's attributed-string measuring and drawing (NSAttributedString
// size(), boundingRect(with:options:), draw(at:), draw(in:), draw(with:options:)),
// laid out by pango and drawn by pangocairo into a cg::Context, at 72 points per inch
// without hinting, so that one point is one pixel at scale 1 and measures do not
// depend on where text is drawn. Text is laid out from the line-fragment origin: the
// first line starts at the top of the rectangle (its maximum y in the y-up space) and
// lines run downwards. Colour emoji come from Noto Color Emoji. Also draws an emoji
// into a square image, scaled to fill it.
// Not covered: baseline-origin layout, attributes on parts of a string, kerning and
// ligature controls, underline, shadows, writing directions other than the text's own.
#pragma once

#include "coregraphics/Color.h"
#include "coregraphics/Context.h"
#include "coregraphics/Font.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"

#include <optional>
#include <string_view>

namespace ct {

// NSTextAlignment raw values.
enum class TextAlignment { left = 0, right = 1, center = 2, justified = 3, natural = 4 };
// NSLineBreakMode raw values.
enum class LineBreakMode {
    byWordWrapping = 0,
    byCharWrapping = 1,
    byClipping = 2,
    byTruncatingHead = 3,
    byTruncatingTail = 4,
    byTruncatingMiddle = 5,
};

// NSParagraphStyle: the fields the system sets. A line height of 0 means no limit.
struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;
    LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;
    cg::Float lineSpacing = 0;
    cg::Float minimumLineHeight = 0;
    cg::Float maximumLineHeight = 0;
};

// The attributes of a whole string; AppKit's defaults are Helvetica 12 in black,
// here the system font at 12.
struct TextAttributes {
    Font font = Font::systemFont(12);
    cg::Color foreground = cg::Color::black();
    std::optional<cg::Color> background;
    ParagraphStyle paragraph;
};

// NSString.DrawingOptions bits the system uses.
enum DrawingOptions : unsigned {
    usesLineFragmentOrigin = 1,
    usesFontLeading = 2,
    truncatesLastVisibleLine = 32,
};

// NSAttributedString.size(): the text on lines broken only at line feeds.
cg::Size size(std::string_view text, const TextAttributes& attributes);
// boundingRect(with:options:): the text laid out in the width (0 or less: unlimited);
// origin (0, 0), the width of the widest line and the height of all lines.
cg::Rect boundingRect(std::string_view text, const TextAttributes& attributes, cg::Size constraint,
                      unsigned options = usesLineFragmentOrigin);

// draw(at:): the text unbroken, its lowest line resting on the point's y.
void draw(cg::Context& context, std::string_view text, const TextAttributes& attributes, cg::Point point);
// draw(in:) and draw(with:options:): laid out in the rectangle's width from its top,
// clipped to it; with truncatesLastVisibleLine the last line that fits ends in "…"
// when text is left over.
void draw(cg::Context& context, std::string_view text, const TextAttributes& attributes, cg::Rect rect,
          unsigned options = usesLineFragmentOrigin);

// The emoji text in Noto Color Emoji, its drawn pixels scaled to fit a square of
// height × height and centred, on a transparent background; none for a height outside
// 1 … Image::maxDimension. Text the font cannot show draws whatever fontconfig finds.
cg::ImagePtr emojiImage(std::string_view emoji, int height);

}  // namespace ct
