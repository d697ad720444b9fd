// The library's palette of named colours (NSColor.infoBlue, NSColor.danger, …), the
// thirty "iOS7" colours, and QuillmarkNiceColors: the hundred palette colours with
// their names, sorted by name. Every call makes a new opaque RGB colour.
#pragma once

#include "coregraphics/appkit/Color.h"

#include <string>
#include <vector>

namespace qm {

// One entry of QuillmarkNiceColors. The list is made once and handed out by reference, so its
// readers see the same entries.
struct NamedColor {
    // The sort key of the list: the property's name with "Color" added, so infoBlue() appears as
    // "infoBlueColor".
    std::string name;
    // A separate object from the one the palette function of the same name returns, since each of
    // those calls makes a new colour. Compare the colours themselves, not the pointers.
    ns::ColorPtr color;
};

// The properties of NSColor, in the palette's order.
namespace palette {

// From here to dust() stand the hundred colours that QuillmarkNiceColors also lists, so a colour
// added, renamed or removed here needs the same change in that list and its sorted place there.
ns::ColorPtr infoBlue();
ns::ColorPtr success();
ns::ColorPtr warning();
ns::ColorPtr danger();
ns::ColorPtr antiqueWhite();
ns::ColorPtr oldLace();
ns::ColorPtr ivory();
ns::ColorPtr seashell();
ns::ColorPtr ghostWhite();
ns::ColorPtr snow();
ns::ColorPtr linen();
ns::ColorPtr black25Percent();
ns::ColorPtr black50Percent();
ns::ColorPtr black75Percent();
ns::ColorPtr warmGray();
ns::ColorPtr coolGray();
ns::ColorPtr charcoal();
ns::ColorPtr teal();
ns::ColorPtr steelBlue();
ns::ColorPtr robinEgg();
ns::ColorPtr pastelBlue();
ns::ColorPtr turquoise();
ns::ColorPtr skyBlue();
ns::ColorPtr indigo();
ns::ColorPtr denim();
ns::ColorPtr blueberry();
ns::ColorPtr cornflower();
ns::ColorPtr babyBlue();
ns::ColorPtr midnightBlue();
ns::ColorPtr fadedBlue();
ns::ColorPtr iceberg();
ns::ColorPtr wave();
ns::ColorPtr emerald();
ns::ColorPtr grass();
ns::ColorPtr pastelGreen();
ns::ColorPtr seafoam();
ns::ColorPtr paleGreen();
ns::ColorPtr cactusGreen();
ns::ColorPtr chartreuse();
ns::ColorPtr hollyGreen();
ns::ColorPtr olive();
ns::ColorPtr oliveDrab();
ns::ColorPtr moneyGreen();
ns::ColorPtr honeydew();
ns::ColorPtr lime();
ns::ColorPtr cardTable();
ns::ColorPtr salmon();
ns::ColorPtr brickRed();
ns::ColorPtr easterPink();
ns::ColorPtr grapefruit();
ns::ColorPtr pink();
ns::ColorPtr indianRed();
ns::ColorPtr strawberry();
ns::ColorPtr coral();
ns::ColorPtr maroon();
ns::ColorPtr watermelon();
ns::ColorPtr tomato();
ns::ColorPtr pinkLipstick();
ns::ColorPtr paleRose();
ns::ColorPtr crimson();
ns::ColorPtr eggplant();
ns::ColorPtr pastelPurple();
ns::ColorPtr palePurple();
ns::ColorPtr coolPurple();
ns::ColorPtr violet();
ns::ColorPtr plum();
ns::ColorPtr lavender();
ns::ColorPtr raspberry();
ns::ColorPtr fuschia();
ns::ColorPtr grape();
ns::ColorPtr periwinkle();
ns::ColorPtr orchid();
// The one entry whose listed name is the bare property name; a lookup that adds "Color" to every
// property name misses it.
ns::ColorPtr amber();
ns::ColorPtr goldenrod();
ns::ColorPtr yellowGreen();
ns::ColorPtr banana();
ns::ColorPtr mustard();
ns::ColorPtr buttermilk();
ns::ColorPtr gold();
ns::ColorPtr cream();
ns::ColorPtr lightCream();
ns::ColorPtr wheat();
ns::ColorPtr beige();
ns::ColorPtr peach();
ns::ColorPtr burntOrange();
ns::ColorPtr pastelOrange();
ns::ColorPtr cantaloupe();
ns::ColorPtr carrot();
ns::ColorPtr mandarin();
ns::ColorPtr chiliPowder();
ns::ColorPtr burntSienna();
ns::ColorPtr chocolate();
ns::ColorPtr coffee();
ns::ColorPtr cinnamon();
// Near the end here but first in QuillmarkNiceColors, where "almondColor" sorts before "amber" and
// "antiqueWhiteColor"; a position in one order says nothing about the other.
ns::ColorPtr almond();
ns::ColorPtr eggshell();
ns::ColorPtr sand();
ns::ColorPtr mud();
ns::ColorPtr sienna();
ns::ColorPtr dust();

// The "iOS7" family, components as fractions.
ns::ColorPtr iOS7red();
// The iOS7 colours stay out of QuillmarkNiceColors, so code that walks that list does not meet
// them.
ns::ColorPtr iOS7orange();
ns::ColorPtr iOS7yellow();
ns::ColorPtr iOS7green();
ns::ColorPtr iOS7lightBlue();
ns::ColorPtr iOS7darkBlue();
ns::ColorPtr iOS7purple();
ns::ColorPtr iOS7pink();
ns::ColorPtr iOS7darkGray();
ns::ColorPtr iOS7lightGray();
// From here the colours come as start and end pairs, ten gradients in all; the caller fetches both
// ends and builds the gradient. Red, orange, yellow and green also exist as plain iOS7 colours
// under the same word, while teal, blue, violet, magenta, black and silver exist under those words
// only as pairs.
ns::ColorPtr iOS7redGradientStart();
ns::ColorPtr iOS7redGradientEnd();
ns::ColorPtr iOS7orangeGradientStart();
ns::ColorPtr iOS7orangeGradientEnd();
ns::ColorPtr iOS7yellowGradientStart();
ns::ColorPtr iOS7yellowGradientEnd();
ns::ColorPtr iOS7greenGradientStart();
ns::ColorPtr iOS7greenGradientEnd();
ns::ColorPtr iOS7tealGradientStart();
ns::ColorPtr iOS7tealGradientEnd();
ns::ColorPtr iOS7blueGradientStart();
ns::ColorPtr iOS7blueGradientEnd();
ns::ColorPtr iOS7violetGradientStart();
ns::ColorPtr iOS7violetGradientEnd();
ns::ColorPtr iOS7magentaGradientStart();
ns::ColorPtr iOS7magentaGradientEnd();
ns::ColorPtr iOS7blackGradientStart();
ns::ColorPtr iOS7blackGradientEnd();
ns::ColorPtr iOS7silverGradientStart();
ns::ColorPtr iOS7silverGradientEnd();

}  // namespace palette

// The hundred palette colours named after their property and "Color" ("amber" has no
// suffix), in ascending order of their names; made once.
const std::vector<NamedColor>& QuillmarkNiceColors();

}  // namespace qm
