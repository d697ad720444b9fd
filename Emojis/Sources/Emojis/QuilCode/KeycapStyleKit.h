// One keycap tile drawn as vectors into the current graphics context: a rounded key in
// a main colour, a shadow band along its right and bottom edges, a flare near its
// top-left corner and one centred text, all laid out in a 160 × 160 design square
// (y up) that is fitted into the target rectangle.
#pragma once

#include "coregraphics/Color.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/appkit/Image.h"

#include <optional>
#include <string>

namespace emojis {

class KeycapStyleKit {
public:
    KeycapStyleKit() = delete;

    // How the design square is fitted into a target; raw values 0 … 3.
    enum class ResizingBehavior : int { aspectFit = 0, aspectFill = 1, stretch = 2, center = 3 };
    static std::optional<ResizingBehavior> resizingBehavior(int rawValue);
    static cg::Rect apply(ResizingBehavior behavior, const cg::Rect& rect, const cg::Rect& target);

    // The design square is 160 units wide.
    static constexpr cg::Float designSide = 160;
    // Stands in for "HelveticaNeue-Bold": the metric-compatible bold sans face.
    static constexpr const char* fontFamily = "Liberation Sans";
    static constexpr cg::Float fontSize = 113;

    // Draws into the current graphics context (nothing without one); a positive yOffset
    // moves the text down, in design units. The context's state is as before afterwards.
    static void drawKeycap(const cg::Rect& frame, ResizingBehavior resizing, const cg::Color& keycapMainColor,
                           const cg::Color& keycapShadowColor, const cg::Color& keycapFlareColor,
                           const cg::Color& keycapTextColor, const std::string& keycapText, cg::Float yOffset);

    // A 160 × 160 image drawn anew each time it is rendered (aspectFit, no offset).
    static ns::ImagePtr imageOfKeycap(const cg::Color& keycapMainColor, const cg::Color& keycapShadowColor,
                                      const cg::Color& keycapFlareColor, const cg::Color& keycapTextColor,
                                      const std::string& keycapText);
};

}  // namespace emojis
