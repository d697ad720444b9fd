// Stand-in for AppKit's NSButtonCell as a view draws with it: a title through pango in the
// cell's font with its alignment, the bezel of one of four styles (rounded, textured
// rounded, round rect, and none when not bordered), a background colour under it, the
// darker shade of the on state and the faded look of a disabled cell. drawWithFrame
// draws into the current graphics context (cairo), in the control view's coordinates.
// Not covered: images, key equivalents, mouse tracking, the other bezel styles (drawn
// as rounded), focus rings, highlight while pressed.
#pragma once

#include "appkit/Button.h"
#include "coregraphics/Font.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/appkit/Color.h"

#include <string>

namespace ns {

// NSButton.BezelStyle raw values.
namespace BezelStyle {
inline constexpr long rounded = 1;
inline constexpr long regularSquare = 2;
inline constexpr long shadowlessSquare = 6;
inline constexpr long circular = 7;
inline constexpr long texturedSquare = 8;
inline constexpr long helpButton = 9;
inline constexpr long smallSquare = 10;
inline constexpr long texturedRounded = 11;
inline constexpr long roundRect = 12;
inline constexpr long recessed = 13;
inline constexpr long roundedDisclosure = 14;
inline constexpr long inline_ = 15;
}  // namespace BezelStyle

class ButtonCell {
public:
    // NSButtonCell(textCell:) with an empty title, then setButtonType.
    explicit ButtonCell(long buttonType = ButtonType::momentaryPushIn);

    std::string title;
    TextAlignment alignment = TextAlignment::center;
    long state = ControlState::off;
    bool isEnabled = true;
    bool isBordered = true;
    long bezelStyle = BezelStyle::rounded;
    long buttonType = ButtonType::momentaryPushIn;
    // The system font at 13 points unless set.
    ct::Font font;
    // Painted under the bezel; none paints nothing.
    ColorPtr backgroundColor;

    // Draws bezel and title in the frame, a rectangle of the control view, into the current
    // graphics context; nothing without one.
    void drawWithFrame(cg::Rect frame, const View& controlView) const;
    // The rectangle the title is laid out in.
    cg::Rect titleRectForBounds(cg::Rect frame) const;
};

}  // namespace ns
